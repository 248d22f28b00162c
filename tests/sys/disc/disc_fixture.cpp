// Recorders for the calls the disc reader makes into audio, rumble and drawing.
#include "tests/sys/disc/disc_fixture.h"

#include <cstdarg>

#include "platform/include/host.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "platform/include/vi.h"

// Stands in for engine functions through the linker's wrap naming, where a call to a mangled
// symbol lands in its __wrap_ twin. The twins write their arguments to discCalls or answer from
// fields a test sets beforehand. SetUp empties that shared record, so each test starts from the
// header's defaults.
DiscCalls discCalls;

void DiscTest::SetUp() {
  SysTest::SetUp();
  // Reset before the two init calls below, so whatever they log belongs to this test and they see
  // no stream playing.
  discCalls = DiscCalls{};
  testSceneNextMode = 0;
  ASSERT_TRUE(hostDiscSetRoot(DISC_FIXTURE_DIR));
  dvdromSysInit();
  ecdExSysInit();
}

void DiscTest::retrace(int n) {
  for (int i = 0; i < n; ++i) VIWaitForRetrace();
}

std::string DiscTest::fixture(const char* name) { return std::string(DISC_FIXTURE_DIR) + "/" + name; }

namespace {
void note(const std::string& s) { discCalls.log.push_back(s); }
}  // namespace

extern "C" {
void __wrap__Z11vibrateStopi(s32 pnum) { note("vibrateStop " + std::to_string(pnum)); }
s32 __wrap__Z16apAudStreamCheckv() { return discCalls.streamCheck; }
void __wrap__Z18apAudMusicPauseSetii(s32 slot, s32 pause) {
  note("musicPause " + std::to_string(slot) + " " + std::to_string(pause));
}
void __wrap__Z16apAudSeVolumeSetii(s32 id, s32 vol) {
  note("seVolume " + std::to_string(id) + " " + std::to_string(vol));
}
void __wrap__Z15apAudStreamStopv() { note("streamStop"); }
void __wrap__Z18gpView2DScreenFillhhhh(u8 r, u8 g, u8 b, u8 a) {
  note("fill " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(a));
}
s32 __wrap__Z13dbgFontPrintfiiiPKcz(s32 x, s32 y, s32, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // The format is not expanded: the first variadic argument is taken as the finished line, so a
  // caller must pass a C string there.
  const char* line = va_arg(ap, const char*);
  va_end(ap);
  discCalls.text.push_back(std::to_string(x) + " " + std::to_string(y) + " " + line);
  return 0;
}
s32 __wrap__Z17dbgFontStrSizeGetPKcz(const char*, ...) { return discCalls.textWidth; }

// The progressive-scan question is asked with the cable and either the setting or B held.
s32 __wrap__Z14gpSysViProgChki(s32 bHeld) { return discCalls.progCable && (discCalls.progSaved || bHeld) ? 1 : 0; }
void __wrap__Z14gpSysViProgSeti(s32 mode) { note("progSet " + std::to_string(mode)); }
MsgCb* __real__Z17msgCtrlSetDataNumifff(s32, f32, f32, f32);
MsgCb* __wrap__Z17msgCtrlSetDataNumifff(s32 datNum, f32 x, f32 y, f32 z) {
  note("msg " + std::to_string(datNum));
  // Recorded and then carried out, so the caller gets a real MsgCb.
  return __real__Z17msgCtrlSetDataNumifff(datNum, x, y, z);
}

// Called by the test scene modules.
__attribute__((visibility("default"))) unsigned testSceneNextMode = 0;
__attribute__((visibility("default"))) void testSceneMark(const char* what) { discCalls.scene.push_back(what); }
}
