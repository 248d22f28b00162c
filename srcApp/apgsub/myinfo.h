// Avatars: records and their display slots.
#pragma once

void uMyInfoAllInit();
void uMyModelcbAllInit();
