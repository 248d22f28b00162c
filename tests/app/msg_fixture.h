// Display objects, text slots and the message pool for message window tests.
#pragma once

#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/sys_fixture.h"

class MsgFixture : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objcbAlloc(1, 320);
    objcbAllInit();
    fntcgSysInit(320);
    msgCtrlEntry();
  }
  void TearDown() override {
    msgCtrlExit();
    fntcgSysExit();
    objcbFree();
    SysTest::TearDown();
  }
};
