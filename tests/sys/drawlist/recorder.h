// Records the draw routines, model-system calls and 2D view switches that the draw list
// and the display objects make, as short event strings.
#pragma once

#include <string>
#include <vector>

struct GimEntryPrm;

extern std::vector<std::string> drawEvents;
// Model instances whose display is off (gimDispOnOffGet answers 1 for them).
extern std::vector<GimEntryPrm*> hiddenModels;
// A name for an event's object: the tests register their objects and models by name.
void nameOf(const void* p, const std::string& name);
