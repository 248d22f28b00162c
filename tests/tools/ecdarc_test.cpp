// ecdarc: the archive it writes has the data-group layout; list and extract read it back;
// a malformed archive is refused with a clear message.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/byteorder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(TEST_BINARY_DIR) + "/tools/ecdarc/ecdarc";

struct ToolRun {
  int status;
  std::string out;
};
// The redirect folds the tool's error output into `out`, so a test can match its messages there.
// `status` is what pclose returns, a wait status and not a plain exit code, so compare it only
// with 0.
ToolRun run(const std::string& args) {
  ToolRun r{};
  FILE* p = popen((kTool + " " + args + " 2>&1").c_str(), "r");
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EcdarcTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // Each test works in a directory named after itself, so tests running at once don't touch each
    // other's files; clearing it first drops what an aborted run left.
    dir = fs::path(TEST_BINARY_DIR) / "tmp" /
          (std::string("ecdarc_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const char* name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
};

TEST_F(EcdarcTest, WritesTheLayoutAndReadsItBack) {
  // The sizes probe the rounding to 32 bytes: 33 spills into a second block and takes 64, 0 takes
  // nothing, and 32 fits exactly.
  put("a", std::string(33, 'a'));
  put("b", "");
  put("c", std::string(32, 'c'));
  // The list has a comment line and a name with blanks around it. Its names are bare, unlike the
  // full path given for `a`.
  std::ofstream(dir / "list.txt") << "# items\nb\n  c  \n";
  ASSERT_EQ(run("create " + (dir / "x.bin").string() + " " + (dir / "a").string() + " @" + (dir / "list.txt").string())
                .status,
            0);
  const std::string a = readAll(dir / "x.bin");
  ASSERT_EQ(a.size(), 32u + 64 + 0 + 32 + 32);
  // Item a starts at 32, after the table, and b at 32 + 64 = 96. As b is empty, c starts at 96
  // too, and the marker follows at 128.
  const u32 want[8] = {32, 96, 96, 128, 0, 0, 0, 0};  // 3 items, end marker, zero padding
  for (int i = 0; i < 8; ++i) EXPECT_EQ(be32(a.data() + 4 * i), want[i]) << i;
  EXPECT_EQ(a.substr(32, 33), std::string(33, 'a'));
  EXPECT_EQ(a.substr(65, 31), std::string(31, '\0'));
  EXPECT_EQ(a.substr(128, 4), "end\x1A");
  EXPECT_EQ(a.substr(132), std::string(28, '\0'));

  const ToolRun list = run("list " + (dir / "x.bin").string());
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("3 items"), std::string::npos) << list.out;
  ASSERT_EQ(run("extract " + (dir / "x.bin").string() + " 2 " + (dir / "out").string()).status, 0);
  EXPECT_EQ(readAll(dir / "out"), std::string(32, 'c'));
  // Items count from 0, so index 3 is the end marker's entry, which must not extract as an item.
  EXPECT_NE(run("extract " + (dir / "x.bin").string() + " 3 " + (dir / "out").string()).status, 0);
}

TEST_F(EcdarcTest, AMalformedArchiveIsRefusedWithAClearError) {
  const struct {
    const char* name;
    std::vector<u32> entries;
    const char* why;
  } cases[] = {
      {"table", {40}, "multiple of 32"},
      {"down", {32, 96, 64}, "below entry"},
      {"past", {32, 4096}, "past the end"},
      {"marker", {32, 32}, "no end marker"},
  };
  for (const auto& c : cases) {
    // All zeros beyond the entries set below, so the `marker` case finds no "end" text at offset
    // 32.
    std::string b(128, '\0');
    for (size_t i = 0; i < c.entries.size(); ++i) putBe32(b.data() + 4 * i, c.entries[i]);
    put(c.name, b);
    const ToolRun r = run("list " + (dir / c.name).string());
    EXPECT_NE(r.status, 0) << c.name;
    EXPECT_NE(r.out.find("is not a data-group archive"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
  }
}

}  // namespace
