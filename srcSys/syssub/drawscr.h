// Render screens and the scene draw over them.
#pragma once

void gpDrawscrInit();
void gpDrawscrCont();
