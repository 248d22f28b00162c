// gim model system.
#pragma once

void gimInitSystem();
