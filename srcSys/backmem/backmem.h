// Memory-card save service.
#pragma once

void bmInitialize();
