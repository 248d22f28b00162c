// Voice system glue between the game and the speech API.
#pragma once

void vrsSysInit();
void vrsSysContBefore();
void vrsSysContAfter();
void vrsSysReset();
