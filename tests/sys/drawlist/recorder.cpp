// The link-time stand-ins for the draw list's callees.
#include "tests/sys/drawlist/recorder.h"

#include <algorithm>
#include <map>

#include "common/types.h"
#include "srcSys/syssub/gpview.h"

// Events are appended in call order, as "what:name" for calls on an object or model and as a bare
// word for the opaque/translucent and 2D view switches. Nothing here empties the list, so a test
// has to clear it before counting on its contents.
std::vector<std::string> drawEvents;
std::vector<GimEntryPrm*> hiddenModels;

namespace {
// Held as a function-local static, so the map exists at the first registration or lookup whatever
// order static objects are constructed in.
std::map<const void*, std::string>& names() {
  static std::map<const void*, std::string> n;
  return n;
}
// An unregistered address yields "?" and, because find is used, adds no entry to the map.
std::string name(const void* p) {
  auto it = names().find(p);
  return it == names().end() ? "?" : it->second;
}
void log(const char* what, const void* p) { drawEvents.push_back(std::string(what) + ":" + name(p)); }
}  // namespace

void nameOf(const void* p, const std::string& n) { names()[p] = n; }

struct ObjCb;
extern "C" {
// With the linker's --wrap option, calls to a symbol go to "__wrap_" plus its mangled name. These
// must therefore be extern "C", or the names would be mangled a second time. The slot number is
// dropped from the event.
void __wrap__Z9boxfcgSetP5ObjCbi(ObjCb* c, s32) { log("box", c); }
void __wrap__Z7spcgSetP5ObjCbi(ObjCb* c, s32) { log("sp", c); }
void __wrap__Z11dtsScrcgSetP5ObjCbi(ObjCb* c, s32) { log("scr", c); }
void __wrap__Z11dtsAnmcgSetP5ObjCbi(ObjCb* c, s32) { log("anm", c); }
void __wrap__Z8fntcgSetP5ObjCbi(ObjCb* c, s32) { log("fnt", c); }
void __wrap__Z12gimDispEntryP11GimEntryPrm(GimEntryPrm* e) { log("disp", e); }
void __wrap__Z14gimMatrixEntryP11GimEntryPrm(GimEntryPrm* e) { log("matrix", e); }
void __wrap__Z14gimMotionEntryP11GimEntryPrm(GimEntryPrm* e) { log("motion", e); }
void __wrap__Z14gimTexanmEntryP11GimEntryPrm(GimEntryPrm* e) { log("texanm", e); }
void __wrap__Z18gimInitObjectClearP11GimEntryPrm(GimEntryPrm* e) { log("modelclear", e); }
s32 __wrap__Z15gimDispOnOffGetP11GimEntryPrm(GimEntryPrm* e) {
  return std::find(hiddenModels.begin(), hiddenModels.end(), e) != hiddenModels.end() ? 1 : 0;
}
void __wrap__Z22gimGlobalDispOpaXluSeti(s32 opaxlu) { drawEvents.push_back(opaxlu == 1 ? "opa" : "xlu"); }
void __wrap__Z12gpView2DInitv() { drawEvents.push_back("2d"); }
void __wrap__Z12gpView2DExitv() { drawEvents.push_back("/2d"); }
}
