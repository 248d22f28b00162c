// Shared test fixtures.
#include "tests/support/sys_fixture.h"

#include <csetjmp>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"

// Resets the host around each system test, and turns a panic into a returned string by jumping out
// of the running function.
void SysTest::SetUp() {
  hostReset();
  OSInit();
  memHeapAlloc();
  taskcbInit();
}

void SysTest::TearDown() { hostReset(); }

void objPoolUp(int num) {
  objcbSysInit();
  objcbAlloc(1, num);
  objcbAllInit();
}

namespace {
std::jmp_buf* panicJump = nullptr;
std::string panicMessage;

void onPanic(const char* message) {
  panicMessage = message;
  std::longjmp(*panicJump, 1);
}
}  // namespace

std::string catchPanic(void (*fn)(void*), void* arg) {
  std::jmp_buf here;
  panicJump = &here;
  panicMessage.clear();
  hostOsSetPanicHandler(onPanic);
  // A panic comes back here with 1 and skips the rest of fn without unwinding, so fn must hold no
  // locals that need destructors.
  if (setjmp(here) == 0) fn(arg);
  hostOsSetPanicHandler(nullptr);
  panicJump = nullptr;
  return panicMessage;
}
