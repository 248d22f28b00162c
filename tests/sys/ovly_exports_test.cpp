// The program keeps every operation that scene modules call: a module referring to all
// of them links through OSLink.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/syssub/ovly.h"
#include "srcSys/syssub/ovlyexports.h"

namespace {
int reported = -1;
}

extern "C" __attribute__((visibility("default"))) void exportsModuleReport(int linked) { reported = linked; }

TEST(OvlyExports, ModuleReferringToEveryKeptOperationLinks) {
  hostReset();
  ovlyDummyFuncCall(0);
  std::ifstream in(std::string(TEST_BINARY_DIR) + "/tests/modules/exports_module.rel", std::ios::binary);
  std::vector<u8> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(image.size(), OS_MODULE_HEADER_SIZE);
  ASSERT_TRUE(OSLink(image.data(), static_cast<u32>(image.size()), nullptr));
  OSModuleProlog(image.data())();
  EXPECT_EQ(reported, OVLY_MODULE_FUNC_COUNT);
  EXPECT_TRUE(OSUnlink(image.data()));
  hostReset();
}
