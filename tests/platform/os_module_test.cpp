// Scene modules: packing, linking from memory, prolog/epilog, refusal of bad images.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "common/module_digest.h"
#include "platform/include/host.h"
#include "modpack.h"
#include "platform/include/os.h"

namespace {
// Calls from the module's prolog and epilog, in order, as text such as "prolog 1". SetUp empties
// it, so each OsModule test sees only its own calls.
std::vector<std::string> marks;
}

// Called by the test module.
extern "C" __attribute__((visibility("default"))) void testModuleMark(const char* what, int value) {
  // Builds an owned string, so the mark stays readable after the module that passed the text is
  // unlinked.
  marks.push_back(std::string(what) + " " + std::to_string(value));
}

namespace {

// A file that cannot be opened gives an empty vector, not an error; the size check in SetUp then
// stops the test.
std::vector<u8> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string kModule = std::string(TEST_BINARY_DIR) + "/tests/modules/marker_module.rel";

class OsModule : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    marks.clear();
    image = readFile(kModule);
    ASSERT_GT(image.size(), OS_MODULE_HEADER_SIZE);
  }
  void TearDown() override { hostReset(); }
  // The tests name a linked module by this buffer's address, so it must not be resized or replaced
  // between OSLink and OSUnlink.
  std::vector<u8> image;
};

TEST_F(OsModule, LinksRunsPrologEpilogAndUnlinks) {
  const u32 bssSize = OSModuleBssSize(image.data(), static_cast<u32>(image.size()));
  // 1024 ints of 4 bytes make 4096; the module may need more than that.
  EXPECT_GE(bssSize, 4096u);  // the module's own uninitialised array
  // Filled with a non-zero byte so that the zero read after OSLink can only come from the link.
  std::vector<u8> bss(bssSize, 0xCC);
  ASSERT_TRUE(OSLink(image.data(), static_cast<u32>(image.size()), bss.data()));
  EXPECT_EQ(bss[0], 0);  // handed over zeroed
  ASSERT_NE(OSModuleProlog(image.data()), nullptr);
  OSModuleProlog(image.data())();
  // The counter lives on between calls: it goes 1, then 2, and the epilog reports 2 without adding
  // to it.
  OSModuleProlog(image.data())();
  OSModuleEpilog(image.data())();
  EXPECT_EQ(marks, (std::vector<std::string>{"prolog 1", "prolog 2", "epilog 2"}));
  EXPECT_FALSE(OSLink(image.data(), static_cast<u32>(image.size()), nullptr));  // already linked
  EXPECT_TRUE(OSUnlink(image.data()));
  EXPECT_EQ(OSModuleProlog(image.data()), nullptr);
  EXPECT_FALSE(OSUnlink(image.data()));
  // Linked again, the module starts from fresh data.
  ASSERT_TRUE(OSLink(image.data(), static_cast<u32>(image.size()), nullptr));
  // The count was 2 before the unlink, so 1 here shows that the counter was set back.
  OSModuleProlog(image.data())();
  EXPECT_EQ(marks.back(), "prolog 1");
}

TEST_F(OsModule, DamagedImagesAreRefused) {
  // One damage: the word value is written big-endian at byte offset, and size is the length told
  // to OSLink, where 0 means the whole image. The truncated cases write the right magic back, so
  // only their length is wrong.
  struct Case {
    const char* what;
    u32 offset;
    u32 value;
    size_t size;
    bool sealed;      // the digest is made anew after the change, as a packer would
    const char* why;  // the start of the reason OSLink gives
  };
  const char* const damaged = "its contents do not match the digest in its header (a damaged image)";
  const Case cases[] = {
      {"magic", 0, 0x12345678u, 0, false, "not a module image"},
      {"version of the format without a digest", 4, 1, 0, false, "module version 1, not 2"},
      {"object larger than the image", 12, 0x7FFFFFFFu, 0, false, "its header gives a code object of 2147483647 bytes"},
      {"empty object", 12, 0, 0, false, "its header gives a code object of 0 bytes"},
      {"truncated header", 0, OS_MODULE_MAGIC, 16, false, "16 bytes, shorter than a module header"},
      {"truncated object", 0, OS_MODULE_MAGIC, 200, false, "its header gives a code object of"},
      {"a word of the code", 2000, 0xDEADBEEFu, 0, false, damaged},
      {"uninitialised-data size", 8, 0x10000000u, 0, false, damaged},
      {"digest", OS_MODULE_DIGEST_OFFSET, 0, 0, false, damaged},
      {"not a shared object", 32, 0x12345678u, 0, true, "the dynamic loader refused its code: "},
  };
  for (const Case& c : cases) {
    // Each case starts from an intact copy, so damage never adds up.
    std::vector<u8> bad = image;
    putBe32(bad.data() + c.offset, c.value);
    // With a matching digest the image passes that check and reaches the dynamic loader, whose
    // refusal is wanted here. The digest must be made after the word is changed, over the object
    // size read from the header at byte 12.
    if (c.sealed) {
      u8 digest[OS_MODULE_DIGEST_SIZE];
      moduleImageDigest(bad.data(), be32(bad.data() + 12), digest);
      std::memcpy(bad.data() + OS_MODULE_DIGEST_OFFSET, digest, sizeof digest);
    }
    const u32 size = static_cast<u32>(c.size ? c.size : bad.size());
    EXPECT_FALSE(OSLink(bad.data(), size, nullptr)) << c.what;
    const std::string why = hostOsModuleLinkError();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix;
    // loader text or a byte count may follow it.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.what << ": " << why;
    EXPECT_EQ(why.find("/proc/self"), std::string::npos) << why;
    // A sealed image has a consistent header and digest, so a size of 0 is expected only of the
    // others.
    if (!c.sealed) {
      EXPECT_EQ(OSModuleBssSize(bad.data(), size), 0u) << c.what;
    }
  }
  // Refusals leave nothing behind: the intact image still links, and success empties the error
  // text of the last failure.
  ASSERT_TRUE(OSLink(image.data(), static_cast<u32>(image.size()), nullptr));
  EXPECT_STREQ(hostOsModuleLinkError(), "");
  EXPECT_FALSE(OSLink(image.data(), static_cast<u32>(image.size()), nullptr));
  EXPECT_STREQ(hostOsModuleLinkError(), "already linked");
}

TEST(ModPack, RefusesWhatIsNotASharedObject) {
  std::vector<u8> out;
  std::string err;
  EXPECT_FALSE(modpack::pack({'h', 'e', 'l', 'l', 'o'}, -1, &out, &err));
  EXPECT_EQ(err, "not an ELF file");
  // All zero but for the magic, the class and the type, so it gets past the first check and is
  // refused as a relocatable object, though it is 64-bit ELF.
  Elf64_Ehdr object{};
  std::memcpy(object.e_ident, ELFMAG, SELFMAG);
  object.e_ident[EI_CLASS] = ELFCLASS64;
  object.e_type = ET_REL;
  const u8* bytes = reinterpret_cast<const u8*>(&object);
  EXPECT_FALSE(modpack::pack(std::vector<u8>(bytes, bytes + sizeof object), -1, &out, &err));
  EXPECT_EQ(err, "not a 64-bit ELF shared object");
}

}  // namespace
