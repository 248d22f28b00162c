// Movie player.
#pragma once

void mvVekSysInit();
