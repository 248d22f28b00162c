// Memory-card save service over the host card: steps and their results, the staged write,
// the verified read, cards pulled in the middle of a write, and the process ended in the
// middle of one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/include/card.h"
#include "common/byteorder.h"
#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/backmem/backmem.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"

namespace fs = std::filesystem;

namespace {

// One record for each time the service calls back. On a read, status 0 means the section verified,
// -1 a valid empty section, 1 a wrong id, 2 a stamp mismatch and 3 a checksum mismatch. On a
// write, 0 asks for data and -1 announces a section written empty.
struct Call {
  s32 section;
  s32 status;
  std::vector<u8> data;  // what a read handed over
};
std::vector<Call> calls;
u8 generation = 1;   // the byte a write fills its data with
// The 20 bytes are a 16-byte section header and a 4-byte stamp at the tail. Both callbacks trust
// this length, so it has to match the layout in use; setLayout and crashEntry set it together with
// the layout.
s32 dataLength = 0;  // data bytes per section (section length - 20)

// Copies the data instead of keeping the pointer, because the read buffer is expected to be freed
// by the time the tests look at the records. `datap` points past the 16-byte header, at the data
// itself.
void sectionFunc(u8* datap, s32 section, s32 status) {
  calls.push_back({section, status, std::vector<u8>(datap, datap + dataLength)});
}

// Touches the buffer only for status 0. A section announced with -1 keeps whatever the service put
// there, and the record carries no data in either case.
void fillFunc(u8* datap, s32 section, s32 status) {
  calls.push_back({section, status, {}});
  if (status == 0) std::memset(datap, generation, static_cast<size_t>(dataLength));
}

u8 fileId[8] = {'Q', 'U', 'I', 'Z', 'S', 'A', 'V', '1'};
u8 fileName[] = "QUIZ_SAVE";
u8 title[] = "Quiz party";
u8 description[] = "Player records";
s8 banner[BM_BANNER_SIZE];
s8 bannerPal[BM_PALETTE_SIZE];
s8 icons[2][BM_ICON_SIZE];
s8 iconPal[BM_PALETTE_SIZE];

// The save descriptor of the tests: this file's names, banner and `iconNum` icons over
// `layoutp`, filled by fillFunc.
BmEntryDesc saveDesc(s32* layoutp, s32 iconNum) {
  // Zeroed first, so icon slots from `iconNum` up stay null. `iconNum` may be at most 2, the
  // number of images in `icons`. The descriptor holds pointers only, so the layout and the images
  // have to outlive its use.
  BmEntryDesc d{};
  d.fileName = fileName;
  d.fileTopDatp = layoutp;
  d.fileIdDatp = fileId;
  d.title = title;
  d.description = description;
  d.iconNum = iconNum;
  d.bannerImgp = banner;
  d.bannerColp = bannerPal;
  for (s32 i = 0; i < iconNum; ++i) d.iconImgp[i] = icons[i];
  d.iconColp = iconPal;
  d.func = fillFunc;
  return d;
}

// Gives each test its own card folder, a layout of three 256-byte sections and a descriptor with
// two icons. The steps work on the last `entry`, so a test makes an entry before running them, and
// a change to `layout` afterwards is seen through the descriptor's pointer.
class BackmemTest : public SysTest {
 protected:
  std::string root;
  // setLayout writes up to index sections + 2, so twelve entries hold at most nine sections.
  s32 layout[12];
  BmEntryDesc desc{};

  void SetUp() override {
    SysTest::SetUp();
    // A writable array, not a string literal, because mkdtemp replaces the six X characters in
    // place.
    char tmpl[] = "/tmp/bmtestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    hostCardSetRoot(root.c_str());
    bmInitialize();
    calls.clear();
    generation = 1;
    setLayout(3, 256);
    std::memset(banner, 0x11, sizeof banner);
    std::memset(bannerPal, 0x22, sizeof bannerPal);
    std::memset(icons[0], 0x33, sizeof icons[0]);
    std::memset(icons[1], 0x44, sizeof icons[1]);
    std::memset(iconPal, 0x55, sizeof iconPal);
    desc = saveDesc(layout, 2);
  }
  void TearDown() override {
    SysTest::TearDown();
    std::filesystem::remove_all(root);
  }

  // Header area of 8 KB, then `sections` sections of `length` bytes.
  void setLayout(s32 sections, s32 length) {
    // Entry i + 1 is the start of section i, the one after the last start is the end of the file,
    // and -1 closes the list. For setLayout(3, 256) the list is 0, 8192, 8448, 8704, 8960, -1 and
    // dataLength becomes 236.
    layout[0] = 0;
    for (s32 i = 0; i <= sections; ++i) layout[i + 1] = 8192 + i * length;
    layout[sections + 2] = -1;
    dataLength = length - 20;
  }
  s32 sectionStart(s32 i) const { return layout[i + 1]; }

  // Steps are polled: each call moves the work on and returns BM_BUSY until there is a result. The
  // limit of 200 calls turns a step that never ends into a BM_BUSY result, which fails the
  // caller's comparison instead of hanging the test.
  static s32 run(s32 (*step)()) {
    s32 r = BM_BUSY;
    for (int i = 0; i < 200 && r == BM_BUSY; ++i) r = step();
    return r;
  }
  // `fileNo` is a section index, -1 for all sections, or an index with bit 0x80 set to write that
  // section empty. The callback is stored in the shared `desc`, so each entry replaces the one
  // used before.
  void entry(s32 fileNo, BmSectionFunc func = fillFunc) {
    desc.func = func;
    bmEntry(0, fileNo, &desc);
  }
  // Mounts and creates the file, then writes it whole with section `fileNo` holding data.
  void createAndWrite(s32 fileNo) {
    // The order matters: the card is mounted before it is checked, and the file exists before it
    // is written. A failed ASSERT leaves only this helper, so the test that called it still goes
    // on.
    entry(fileNo);
    ASSERT_EQ(run(bmFuncProbe), BM_DONE);
    ASSERT_EQ(run(bmFuncMount), BM_DONE);
    ASSERT_EQ(run(bmFuncCheck), BM_DONE);
    ASSERT_EQ(run(bmFuncFreeBlockCheck), BM_DONE);
    ASSERT_EQ(run(bmFuncCreate), BM_DONE);
    ASSERT_EQ(run(bmFuncWrite), BM_DONE);
    ASSERT_EQ(run(bmFuncClose), BM_DONE);
  }
  // Needs a mounted card that already holds the file. Unlike createAndWrite there is no create
  // step, so only the chosen section is filled or emptied.
  void save(s32 fileNo) {
    entry(fileNo);
    ASSERT_EQ(run(bmFuncOpen), BM_DONE);
    ASSERT_EQ(run(bmFuncWrite), BM_DONE);
    ASSERT_EQ(run(bmFuncClose), BM_DONE);
  }
  // Reads with the recording function; returns the step's result.
  s32 load(s32 fileNo) {
    // Drops the records of earlier writes, so that afterwards `calls` holds just this read, one
    // record per section and try.
    calls.clear();
    entry(fileNo, sectionFunc);
    EXPECT_EQ(run(bmFuncOpen), BM_DONE);
    return run(bmFuncRead);
  }

  // Raw file bytes through the card interface.
  static std::vector<u8> rawRead(s32 offset, s32 length) {
    CARDFileInfo fi;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(CARDOpen(0, reinterpret_cast<const char*>(fileName), &fi), CARD_RESULT_READY);
    std::vector<u8> bytes(static_cast<size_t>(length));
    EXPECT_EQ(CARDReadAsync(&fi, bytes.data(), length, offset, nullptr), CARD_RESULT_READY);
    // The transfer is asynchronous, so `bytes` must not be returned before the result leaves BUSY.
    // The bytes come back as stored, with no section verification.
    while (CARDGetResultCode(0) == CARD_RESULT_BUSY) {
    }
    return bytes;
  }
  static void rawWrite(s32 offset, const std::vector<u8>& bytes) {
    CARDFileInfo fi;
    ASSERT_EQ(CARDOpen(0, reinterpret_cast<const char*>(fileName), &fi), CARD_RESULT_READY);
    ASSERT_EQ(CARDWriteAsync(&fi, bytes.data(), static_cast<s32>(bytes.size()), offset, nullptr), CARD_RESULT_READY);
    // Waits for the end of the transfer, since the caller's vector has to stay alive while the
    // card reads from it.
    while (CARDGetResultCode(0) == CARD_RESULT_BUSY) {
    }
  }
};

// A section as the service writes it, to be spoiled field by field.
std::vector<u8> goodSection(s32 length, u16 status) {
  // Bytes 0 to 7 hold the file id, 8 to 11 the stamp, 12 and 13 the checksum, 14 and 15 the status
  // (1 used, 0 empty), then the data, and the last four bytes repeat the stamp. With length 64 the
  // data is bytes 16 to 59 and the tail stamp 60 to 63.
  std::vector<u8> s(static_cast<size_t>(length), 0);
  std::memcpy(s.data(), fileId, 8);
  putBe32(&s[8], 0xA1B2C3D4u);
  putBe32(&s[length - 4], 0xA1B2C3D4u);
  putBe16(&s[14], status);
  for (s32 i = 16; i < length - 4; ++i) s[i] = static_cast<u8>(i * 7);
  // The checksum is a plain byte sum from 16 to the end, cut to 16 bits. It covers the tail stamp
  // but not the header, so the id, the first stamp and the status can change without upsetting it.
  u32 sum = 0;
  for (s32 i = 16; i < length; ++i) sum += s[i];
  putBe16(&s[12], static_cast<u16>(sum));
  return s;
}

// Spoils eight sections in different ways, singly and in pairs, to pin which result wins: checksum
// over stamp, stamp over id. Status -1 for an empty section comes only when all three checks pass.
TEST_F(BackmemTest, SectionVerificationAndItsPrecedence) {
  setLayout(8, 64);
  createAndWrite(0);
  struct Case {
    const char* what;
    bool badId, badStamp, badSum;
    u16 status;
    s32 expected;
  };
  const Case cases[] = {
      {"valid", false, false, false, 1, 0},
      {"wrong id", true, false, false, 1, 1},
      {"stamp mismatch, checksum right", false, true, false, 1, 2},
      {"checksum mismatch", false, false, true, 1, 3},
      {"id and stamp", true, true, false, 1, 2},
      {"stamp and checksum", false, true, true, 1, 3},
      {"id and checksum", true, false, true, 1, 3},
      {"valid empty", false, false, false, 0, -1},
  };
  for (s32 i = 0; i < 8; ++i) {
    const Case& c = cases[i];
    std::vector<u8> s = goodSection(64, c.status);
    // Byte 3 lies in the file id, outside the summed range, so this leaves the checksum right.
    if (c.badId) s[3] ^= 0xFF;
    if (c.badStamp) {  // the tail changes, the checksum follows it
      // The last stamp byte goes from 0xD4 to 0xD5, so the sum grows by one and the stored
      // checksum is raised to match. Without that the case would report a checksum error instead
      // of the stamp error it is meant to show.
      s[63] ^= 0x01;
      putBe16(&s[12], static_cast<u16>(be16(&s[12]) + (s[63] & 1 ? 1 : -1)));
    }
    // Byte 20 is data: 20 * 7 is 0x8C, and flipping 0x40 makes it 0xCC. The sum rises by 64 while
    // the stored checksum stays as it was.
    if (c.badSum) s[20] ^= 0x40;
    rawWrite(sectionStart(i), s);
  }
  // All sections: three reads, then done; each read reports every section's result.
  EXPECT_EQ(load(-1), BM_DONE);
  // Eight sections times three tries. One bad section makes the whole file be read again, yet the
  // read of all sections still ends as done and leaves the judgement to the per-section statuses.
  ASSERT_EQ(calls.size(), 24u);
  for (s32 i = 0; i < 24; ++i) {
    EXPECT_EQ(calls[i].section, i % 8);
    EXPECT_EQ(calls[i].status, cases[i % 8].expected) << cases[i % 8].what;
  }
  // A valid empty section alone reads as done.
  EXPECT_EQ(load(7), BM_DONE);
  // Just one call: an empty section that verifies is no reason for another try.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, -1);
}

TEST_F(BackmemTest, HandComputedSectionVerifiesAndAWriteStampsAndSums) {
  setLayout(1, 32);
  createAndWrite(0);
  // The checksum 0x0162 is 354: the data 1 to 12 adds up to 78, and the tail stamp 0x12 + 0x34 +
  // 0x56 + 0x78 to 276. Status 1 marks the section as used.
  const std::vector<u8> section = {'Q',  'U',  'I',  'Z',  'S',  'A', 'V',  '1',  0x12, 0x34, 0x56,
                                   0x78, 0x01, 0x62, 0x00, 0x01, 1,   2,    3,    4,    5,    6,
                                   7,    8,    9,    10,   11,   12,  0x12, 0x34, 0x56, 0x78};
  rawWrite(sectionStart(0), section);
  EXPECT_EQ(load(0), BM_DONE);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].status, 0);
  EXPECT_EQ(calls[0].data, std::vector<u8>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // The write draws r1..r4 and stores r2 r1 r3 r4 at both ends.
  calRandomInit(291);
  generation = 5;
  save(0);
  // Seeding again with the same number replays the draws the save made, so the test can work out
  // the expected stamp. Any further draw between the seeding and the stamping would shift the
  // values.
  calRandomInit(291);
  // Declarators separated by commas are initialised in order, so r1 is certain to be the first
  // draw and r2 the second.
  u32 r1 = static_cast<u8>(calRandom(256)), r2 = static_cast<u8>(calRandom(256));
  u32 r3 = static_cast<u8>(calRandom(256)), r4 = static_cast<u8>(calRandom(256));
  std::vector<u8> got = rawRead(sectionStart(0), 32);
  const u8 stamp[4] = {static_cast<u8>(r2), static_cast<u8>(r1), static_cast<u8>(r3), static_cast<u8>(r4)};
  EXPECT_EQ(std::memcmp(&got[8], stamp, 4), 0);
  EXPECT_EQ(std::memcmp(&got[28], stamp, 4), 0);
  // Twelve data bytes of value 5 plus the four stamp bytes. The largest possible sum is 60 + 4 *
  // 255 = 1080, so nothing is cut off at 16 bits.
  EXPECT_EQ(be16(&got[12]), 12 * 5 + r1 + r2 + r3 + r4);
  EXPECT_EQ(be16(&got[14]), 1);
}

TEST_F(BackmemTest, DamagedSingleSectionIsReadThreeTimesThenFails) {
  createAndWrite(1);
  std::vector<u8> s = rawRead(sectionStart(1), 256);
  // Byte 100 is in the data area of a 256-byte section (16 to 251), so id and stamps still match
  // and only the checksum fails, status 3.
  s[100] ^= 1;
  rawWrite(sectionStart(1), s);
  calls.clear();
  entry(1, sectionFunc);
  ASSERT_EQ(run(bmFuncOpen), BM_DONE);
  std::vector<s32> results;
  s32 r = BM_BUSY;
  for (int i = 0; i < 50 && r == BM_BUSY; ++i) results.push_back(r = bmFuncRead());
  // A read of one section fails when its last try does not verify, while the same damage in a read
  // of all sections ends as done.
  EXPECT_EQ(r, BM_ERR_VERIFY);
  ASSERT_EQ(calls.size(), 3u);
  for (const Call& c : calls) EXPECT_EQ(c.status, 3);
  EXPECT_EQ(bmContBuf.retryCnt, 3);
  // Zero means the step's state is back at its start, so the next call begins a new operation even
  // after a failure.
  EXPECT_EQ(bmContBuf.initFlag, 0);
  HostHeapUsage h1{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  EXPECT_EQ(h1.blocks, 0u);  // every try's buffer freed
}

// Only section 1 is asked for, but a newly created file has no valid sections yet. The first write
// therefore lays down 0 and 2 as valid empty sections, and the later read of all sections verifies
// at the first try, with three calls instead of nine.
TEST_F(BackmemTest, FirstWriteAfterCreateWritesEverySectionAndTheHeader) {
  createAndWrite(1);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].section, 0);
  EXPECT_EQ(calls[0].status, -1);
  EXPECT_EQ(calls[1].section, 1);
  EXPECT_EQ(calls[1].status, 0);
  EXPECT_EQ(calls[2].status, -1);
  EXPECT_EQ(load(-1), BM_DONE);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].status, -1);
  EXPECT_EQ(calls[1].status, 0);
  EXPECT_EQ(calls[1].data, std::vector<u8>(static_cast<size_t>(dataLength), 1));
  EXPECT_EQ(calls[2].status, -1);

  std::vector<u8> head = rawRead(0, 8192);
  // The header area holds the title at 0, the description at 32, the banner at 64, its palette at
  // 3136 and the icons from 3648, 1024 bytes each. With two icons their palette starts at 5696 and
  // ends before 6208, and the byte there has to be zero.
  EXPECT_STREQ(reinterpret_cast<const char*>(&head[0]), "Quiz party");
  EXPECT_STREQ(reinterpret_cast<const char*>(&head[32]), "Player records");
  EXPECT_EQ(head[64], 0x11);
  EXPECT_EQ(head[3136], 0x22);
  EXPECT_EQ(head[3648], 0x33);
  EXPECT_EQ(head[3648 + 1024], 0x44);
  EXPECT_EQ(head[3648 + 2048], 0x55);
  EXPECT_EQ(head[3648 + 2048 + 511], 0x55);
  EXPECT_EQ(head[3648 + 2048 + 512], 0);
  CARDStat st;
  // This fileNo is the file's number in the card's directory, not the section number that
  // bmContBuf itself keeps under the same name.
  ASSERT_EQ(CARDGetStatus(0, bmContBuf.fileInfo.fileNo, &st), CARD_RESULT_READY);
  EXPECT_EQ(st.commentAddr, 0u);
  EXPECT_EQ(st.iconAddr, 64u);
  EXPECT_EQ(st.bannerFormat, CARD_STAT_BANNER_C8 | CARD_STAT_ANIM_LOOP);
  // Format and speed take two bits per icon: icon 0 in bits 0 and 1, icon 1 in bits 2 and 3.
  EXPECT_EQ(st.iconFormat, CARD_STAT_ICON_C8 | CARD_STAT_ICON_C8 << 2);
  EXPECT_EQ(st.iconSpeed, CARD_STAT_SPEED_SLOW | CARD_STAT_SPEED_SLOW << 2);
}

TEST_F(BackmemTest, SaveWithBit0x80WritesTheSectionEmpty) {
  createAndWrite(0);
  // A different fill byte for each save makes the data tell which save wrote it: section 0 keeps 1
  // and section 1 keeps 2, which proves that the later saves left them alone.
  generation = 2;
  save(1);
  generation = 3;
  save(2);
  calls.clear();
  save(0x82);
  // 0x82 is taken apart into section 2 and the delete flag, so the stored number no longer carries
  // bit 0x80.
  EXPECT_EQ(bmContBuf.fileNo, 2);
  EXPECT_EQ(bmContBuf.deleteFlag, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].section, 2);
  EXPECT_EQ(calls[0].status, -1);
  EXPECT_EQ(load(-1), BM_DONE);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].status, 0);
  EXPECT_EQ(calls[0].data[0], 1);
  EXPECT_EQ(calls[1].status, 0);
  EXPECT_EQ(calls[1].data[0], 2);
  EXPECT_EQ(calls[2].status, -1);
  EXPECT_EQ(be16(&rawRead(sectionStart(2), 16)[14]), 0);
}

// Injects one card result at a time into one card call and checks what the step makes of it. The
// card starts mounted with the file open, so that each step gets as far as the call under test.
TEST_F(BackmemTest, PlatformResultsMapToStepResults) {
  createAndWrite(0);
  entry(0);
  ASSERT_EQ(run(bmFuncOpen), BM_DONE);
  struct Case {
    const char* step;
    s32 (*fn)();
    HostCardOp op;
    s32 card;
    BOOL atStart;
    s32 expected;
  };
  // The same card result can mean different things. No card is 2 for most steps, 0 for an unmount,
  // 1 for the free block check, and 1 or 10 when it comes from the status query of a write or a
  // read. A broken card still mounts with 0 and is reported as 9 by check and open. Where a result
  // is tried with both values of atStart, the step result must be the same.
  const Case cases[] = {
      {"probe", bmFuncProbe, HOST_CARD_PROBE, CARD_RESULT_BUSY, TRUE, BM_BUSY},
      {"probe", bmFuncProbe, HOST_CARD_PROBE, CARD_RESULT_WRONG_DEVICE, TRUE, 7},
      {"probe", bmFuncProbe, HOST_CARD_PROBE, CARD_RESULT_NO_CARD, TRUE, 2},
      {"probe", bmFuncProbe, HOST_CARD_PROBE, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_BROKEN, FALSE, 0},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_IO_ERROR, FALSE, 1},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_FATAL, FALSE, 1},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_NO_CARD, FALSE, 2},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_WRONG_DEVICE, FALSE, 7},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_ENCODING, FALSE, 8},
      {"mount", bmFuncMount, HOST_CARD_MOUNT, CARD_RESULT_NO_CARD, TRUE, 2},
      {"unmount", bmFuncUnmount, HOST_CARD_UNMOUNT, CARD_RESULT_NO_CARD, TRUE, 0},
      {"unmount", bmFuncUnmount, HOST_CARD_UNMOUNT, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"check", bmFuncCheck, HOST_CARD_CHECK, CARD_RESULT_BROKEN, FALSE, 9},
      {"check", bmFuncCheck, HOST_CARD_CHECK, CARD_RESULT_ENCODING, FALSE, 8},
      {"check", bmFuncCheck, HOST_CARD_CHECK, CARD_RESULT_NO_CARD, FALSE, 2},
      {"check", bmFuncCheck, HOST_CARD_CHECK, CARD_RESULT_IO_ERROR, FALSE, 1},
      {"free blocks", bmFuncFreeBlockCheck, HOST_CARD_FREE_BLOCKS, CARD_RESULT_NO_CARD, TRUE, 1},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_EXISTS, FALSE, 3},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_NO_ENTRY, FALSE, 4},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_NO_SPACE, FALSE, 5},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_NO_CARD, FALSE, 2},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_IO_ERROR, FALSE, 1},
      {"create", bmFuncCreate, HOST_CARD_CREATE, CARD_RESULT_NO_SPACE, TRUE, 5},
      {"open", bmFuncOpen, HOST_CARD_OPEN, CARD_RESULT_NO_FILE, TRUE, 10},
      {"open", bmFuncOpen, HOST_CARD_OPEN, CARD_RESULT_BROKEN, TRUE, 9},
      {"open", bmFuncOpen, HOST_CARD_OPEN, CARD_RESULT_NO_CARD, TRUE, 2},
      {"open", bmFuncOpen, HOST_CARD_OPEN, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"close", bmFuncClose, HOST_CARD_CLOSE, CARD_RESULT_NO_CARD, TRUE, 2},
      {"close", bmFuncClose, HOST_CARD_CLOSE, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"format", bmFuncFormat, HOST_CARD_FORMAT, CARD_RESULT_NO_CARD, FALSE, 2},
      {"format", bmFuncFormat, HOST_CARD_FORMAT, CARD_RESULT_IO_ERROR, FALSE, 1},
      {"write", bmFuncWrite, HOST_CARD_GET_STATUS, CARD_RESULT_NO_CARD, TRUE, 1},
      {"write", bmFuncWrite, HOST_CARD_WRITE, CARD_RESULT_NO_CARD, FALSE, 2},
      {"write", bmFuncWrite, HOST_CARD_WRITE, CARD_RESULT_NO_FILE, FALSE, 10},
      {"write", bmFuncWrite, HOST_CARD_WRITE, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"write", bmFuncWrite, HOST_CARD_SET_STATUS, CARD_RESULT_IO_ERROR, TRUE, 1},
      {"read", bmFuncRead, HOST_CARD_GET_STATUS, CARD_RESULT_NO_CARD, TRUE, 10},
      {"read", bmFuncRead, HOST_CARD_READ, CARD_RESULT_NO_CARD, FALSE, 2},
      {"read", bmFuncRead, HOST_CARD_READ, CARD_RESULT_NO_FILE, TRUE, 10},
      {"read", bmFuncRead, HOST_CARD_READ, CARD_RESULT_IO_ERROR, FALSE, 1},
  };
  for (const Case& c : cases) {
    hostCardInject(0, c.op, c.card, c.atStart);
    // When busy is the expected answer the step is called just once, because `run` would poll on
    // past it.
    s32 r = c.expected == BM_BUSY ? c.fn() : run(c.fn);
    EXPECT_EQ(r, c.expected) << c.step << " " << c.card;
    EXPECT_EQ(bmContBuf.initFlag, 0) << c.step;
    // Puts back what the case took away, so that the next one does not fail for a reason of its
    // own: a real mount after a mount or unmount case, and below a real open after a mount or
    // close case.
    if (c.op == HOST_CARD_MOUNT || c.op == HOST_CARD_UNMOUNT) {
      ASSERT_EQ(run(bmFuncMount), BM_DONE);
    }
    if (c.op == HOST_CARD_CLOSE || c.op == HOST_CARD_MOUNT) {
      ASSERT_EQ(run(bmFuncOpen), BM_DONE);
    }
  }
  HostHeapUsage h1{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  EXPECT_EQ(h1.blocks, 0u);
}

TEST_F(BackmemTest, CardConditionsMapToStepResults) {
  // 16 KB sectors.
  HostCardSpec big;
  big.sizeBytes = 1024 * 1024;
  big.sectorSize = 16384;
  hostCardInsert(0, &big);
  entry(0);
  EXPECT_EQ(run(bmFuncProbe), BM_ERR_SECTOR);
  // 32,768 bytes free for a 40,000-byte file.
  HostCardSpec small;
  // Nine sectors of 8 KB, five of them kept by the card system and four left for files. With
  // maxFiles at 1, a single file fills the directory as well.
  small.sizeBytes = (5 + 4) * 8192;
  small.maxFiles = 1;
  hostCardInsert(0, &small);
  layout[0] = 0;
  layout[1] = 8192;
  layout[2] = 40000;
  layout[3] = -1;
  entry(0);
  ASSERT_EQ(run(bmFuncProbe), BM_DONE);
  ASSERT_EQ(run(bmFuncMount), BM_DONE);
  EXPECT_EQ(run(bmFuncFreeBlockCheck), BM_ERR_INSSPACE);
  EXPECT_EQ(run(bmFuncCreate), BM_ERR_INSSPACE);
  // Exactly four sectors, so the file just fits, where 40000 bytes would need five. No new entry
  // is made: the steps see the change through the descriptor's layout pointer.
  layout[2] = 32768;
  EXPECT_EQ(run(bmFuncFreeBlockCheck), BM_DONE);
  ASSERT_EQ(run(bmFuncCreate), BM_DONE);
  // The card is now full in both bytes and directory entries, yet a second create reports the
  // existing file, and the free block check reports the full directory before the lack of space.
  EXPECT_EQ(run(bmFuncCreate), BM_ERR_EXIST);
  EXPECT_EQ(run(bmFuncFreeBlockCheck), BM_ERR_NOENT);
  // Nothing, or something else, in the slot; a damaged card.
  hostCardRemove(0);
  EXPECT_EQ(run(bmFuncProbe), BM_ERR_NOCARD);
  EXPECT_EQ(run(bmFuncMount), BM_ERR_NOCARD);
  EXPECT_EQ(run(bmFuncUnmount), BM_DONE);
  hostCardInsertOther(0);
  EXPECT_EQ(run(bmFuncProbe), BM_ERR_WRONGDEVICE);
  hostCardInsert(0, nullptr);
  hostCardSetBroken(0, TRUE);
  // Mounting a damaged card counts as done; the damage is reported by the check step. Code that
  // skips the check learns of it only when the open fails.
  EXPECT_EQ(run(bmFuncMount), BM_DONE);
  EXPECT_EQ(run(bmFuncCheck), BM_ERR_BROKEN);
  EXPECT_EQ(run(bmFuncOpen), BM_ERR_BROKEN);
  EXPECT_EQ(run(bmFuncFormat), BM_DONE);
  EXPECT_EQ(run(bmFuncCheck), BM_DONE);
  EXPECT_EQ(run(bmFuncOpen), BM_ERR_NOFILE);
}

TEST_F(BackmemTest, BadLayoutOrSectionIsAnErrorNotAnOverrun) {
  createAndWrite(0);
  struct Case {
    const char* what;
    s32 fileNo;
    s32 top[5];
    s32 iconNum;
  };
  // Each layout breaks one rule. The first two define sections 0 and 1 only, so 3 is out of range,
  // and -1 is refused for a write that does not follow a create. A section from 8192 to 8200 has 8
  // bytes where header and tail need 20. Two icons need 6208 bytes of header area, more than 4096.
  const Case cases[] = {
      {"section past the layout", 3, {0, 8192, 8448, 8704, -1}, 2},
      {"all sections written without a create", -1, {0, 8192, 8448, 8704, -1}, 2},
      {"section too short for its header", 0, {0, 8192, 8200, -1, 0}, 2},
      {"header area too small for the icons", 0, {0, 4096, 4352, -1, 0}, 2},
      {"no icons", 0, {0, 8192, 8448, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    std::memcpy(layout, c.top, sizeof c.top);
    desc.iconNum = c.iconNum;
    entry(c.fileNo);
    EXPECT_EQ(run(bmFuncWrite), BM_ERR_IO) << c.what;
  }
  layout[0] = 0;
  layout[1] = 8192;
  layout[2] = 8448;
  layout[3] = -1;
  entry(5);
  EXPECT_EQ(run(bmFuncRead), BM_ERR_IO);
  // A layout longer than the file on the card (16 KB here).
  layout[2] = 20000;
  entry(0);
  ASSERT_EQ(run(bmFuncOpen), BM_DONE);
  // Section 0 would now run from 8192 to 20000, past the 16,384 bytes of the file, so the read has
  // to refuse it.
  EXPECT_EQ(run(bmFuncRead), BM_ERR_IO);
  EXPECT_EQ(run(bmFuncWrite), BM_ERR_IO);
  HostHeapUsage h1{};
  hostOsHeapUsage(memHeapHandle1, &h1);
  EXPECT_EQ(h1.blocks, 0u);
}

// The card pulled while each stage of a write is on its way: the step reports no card, and
// a later read finds a section whole (old or new) or reports it damaged, never a mixture.
TEST_F(BackmemTest, CardPulledDuringAWrite) {
  struct Case {
    const char* what;
    s32 pullAtStage;  // 0: none, SetStatus fails instead
    s32 expectedWrite;
    s32 expectedRead;
    u8 expectedData;  // when the read verifies
  };
  // Stage numbers are values of bmContBuf.initFlag. Pulled at 1, the old data is still whole. At 3
  // and 5 the section has already been cleared, so it must read as damaged. When only the status
  // update fails, the new data is on the card although the write reports an error. expectedData 0
  // is never compared, since no section verifies in those rows.
  const Case cases[] = {
      {"clearing write under way", 1, BM_ERR_NOCARD, BM_DONE, 1},
      {"header write under way", 3, BM_ERR_NOCARD, BM_ERR_VERIFY, 0},
      {"section write under way", 5, BM_ERR_NOCARD, BM_ERR_VERIFY, 0},
      {"status update fails", 0, BM_ERR_IO, BM_DONE, 2},
  };
  // Transfers have to stay busy over several calls, or the loop below could not catch the write at
  // the wanted stage.
  hostCardSetPolls(2);
  for (const Case& c : cases) {
    HostCardSpec spec;
    hostCardInsert(0, &spec);
    generation = 1;
    createAndWrite(0);
    generation = 2;
    entry(0);
    ASSERT_EQ(run(bmFuncOpen), BM_DONE);
    if (c.pullAtStage == 0) hostCardInject(0, HOST_CARD_SET_STATUS, CARD_RESULT_IO_ERROR, TRUE);
    s32 r = BM_BUSY;
    for (int i = 0; i < 50 && r == BM_BUSY; ++i) {
      r = bmFuncWrite();
      // The card is pulled only while the step is busy in the chosen stage, so the next calls meet
      // a card that went away during that transfer.
      if (r == BM_BUSY && c.pullAtStage != 0 && bmContBuf.initFlag == c.pullAtStage) {
        hostCardRemove(0);
      }
    }
    EXPECT_EQ(r, c.expectedWrite) << c.what;
    hostCardInsert(0, nullptr);
    entry(0);
    // The reinserted card has to be mounted here, because `load` only opens and reads.
    ASSERT_EQ(run(bmFuncMount), BM_DONE);
    EXPECT_EQ(load(0), c.expectedRead) << c.what;
    for (const Call& call : calls) {
      if (call.status == 0) {
        EXPECT_EQ(call.data, std::vector<u8>(static_cast<size_t>(dataLength), c.expectedData)) << c.what;
      }
    }
    HostHeapUsage h1{};
    hostOsHeapUsage(memHeapHandle1, &h1);
    EXPECT_EQ(h1.blocks, 0u) << c.what;
  }
}

// ---- A card after the process is ended in the middle of a save or a format --------------
// At every step of every host file write (and at random moments) the card reads back as the
// one before that write or the one after it, never as a third card or a damaged one.

alignas(32) u8 workArea[CARD_WORKAREA_SIZE];
// Five boundaries and the closing -1: 0, 8192, 16384, 24576, 32768, -1. It is global because the
// steps read it through the descriptor long after crashEntry has returned.
s32 crashLayout[6];
BmEntryDesc crashDesc{};

// Brings host and system up from nothing, as a new process would. The fixed seed matters for the
// comparison: with other stamps, two runs of the same save would differ in their bytes and never
// match as the same card.
void powerOn() {
  hostReset();
  OSInit();
  memHeapAlloc();
  taskcbInit();
  calRandomInit(1);  // the same stamps in every run
}

// Callers ignore the result on purpose of the setup: a step that goes wrong in the child shows up
// in the parent as a different list of steps or a different card.
s32 runStep(s32 (*step)()) {
  s32 r = BM_BUSY;
  for (int i = 0; i < 200 && r == BM_BUSY; ++i) r = step();
  return r;
}

// The save file of the game's shape: an 8 KB header area, then 3 sections of 8 KB.
void crashEntry(s32 fileNo) {
  crashLayout[0] = 0;
  for (s32 i = 0; i <= 3; ++i) crashLayout[i + 1] = 8192 + i * 8192;
  crashLayout[5] = -1;
  dataLength = 8192 - 20;
  crashDesc = saveDesc(crashLayout, 1);
  bmEntry(0, fileNo, &crashDesc);
}

void crashMount() {
  runStep(bmFuncProbe);
  runStep(bmFuncMount);
}

void firstSave() {
  crashEntry(0);
  crashMount();
  runStep(bmFuncCheck);
  runStep(bmFuncFreeBlockCheck);
  runStep(bmFuncCreate);
  runStep(bmFuncWrite);
  runStep(bmFuncClose);
}

// Does no mount of its own; it relies on the mounted card and the system state that the child
// inherits from the parent through fork. The new generation is set in the child's memory only, so
// the parent's value does not change.
void saveAgain() {
  generation = 2;
  crashEntry(1);
  runStep(bmFuncOpen);
  runStep(bmFuncWrite);
  runStep(bmFuncClose);
}

// What a program started on this card folder reads: the mount's result and every file with
// its status and bytes.
std::string cardState(const std::string& root) {
  // A full restart first, so the answer comes from the files in the folder and not from anything
  // the host still held in memory.
  powerOn();
  hostCardSetRoot(root.c_str());
  CARDInit();
  s32 r = CARDMountAsync(0, workArea, nullptr, nullptr);
  // `r` carries both kinds of failure: if the mount does not start, the loop ends at once with
  // that result, otherwise it polls until the result is no longer BUSY.
  while (r == CARD_RESULT_READY && (r = CARDGetResultCode(0)) == CARD_RESULT_BUSY) {
  }
  std::ostringstream out;
  out << "mount " << r;
  if (r != CARD_RESULT_READY) return out.str();
  s32 freeBytes = 0, freeFiles = 0;
  CARDFreeBlocks(0, &freeBytes, &freeFiles);
  out << ", free " << freeBytes << " bytes " << freeFiles << " files";
  for (s32 no = 0; no < 127; ++no) {  // the default card's directory
    CARDStat st;
    if (CARDGetStatus(0, no, &st) != CARD_RESULT_READY) continue;
    CARDFileInfo fi;
    // The length is bounded because a name that fills its field has no closing zero.
    const std::string name(reinterpret_cast<const char*>(st.fileName),
                           strnlen(reinterpret_cast<const char*>(st.fileName), sizeof st.fileName));
    std::string bytes(st.length, '\0');
    if (CARDOpen(0, name.c_str(), &fi) == CARD_RESULT_READY) {
      r = CARDReadAsync(&fi, bytes.data(), static_cast<s32>(st.length), 0, nullptr);
      while (r == CARD_RESULT_READY && (r = CARDGetResultCode(0)) == CARD_RESULT_BUSY) {
      }
    }
    // The hash stands for the file's bytes and is compared only within one process, as std::hash
    // need not give the same value in another. The banner format is widened to int so that it
    // prints as a number and not as a character.
    out << "; " << name << " " << st.length << " icon " << st.iconAddr << " banner " << int{st.bannerFormat} << " read "
        << r << " bytes " << std::hash<std::string>{}(bytes);
  }
  return out.str();
}

// The child's side: every step of a host file write is told to the parent on a pipe as
// "WRITE STEP NAME" (WRITE: the card writes begun so far; a temporary file's random part
// shown as ~), and the child ends itself at step `killAt`.
int reportFd = -1;
// Zero never matches, because stepsTaken is raised before the comparison and so starts at 1.
int killAt = 0;
int stepsTaken = 0;
int writesBegun = 0;
void onStep(const char* step, const char* path) {
  // Counted before the report, so the line of a card write already carries that write's own
  // number.
  if (std::strcmp(step, "card write") == 0) ++writesBegun;
  // Turns a name such as dir.bin.Ab12Cd.tmp into dir.bin.~, since the six random characters would
  // make the step lists differ from run to run.
  static const std::regex temporary(R"(\.[A-Za-z0-9]{6}\.tmp$)");
  const std::string name = std::regex_replace(fs::path(path).filename().string(), temporary, ".~");
  // dprintf writes straight to the descriptor with no stdio buffer, so the line has left the
  // process before it can be ended. The hook runs ahead of the step it names: a child ended here
  // has reported that step but not done it.
  dprintf(reportFd, "%d %s %s\n", writesBegun, step, name.c_str());
  if (++stepsTaken == killAt) _exit(0);
}

// `killed` says only that an end was asked for; a child with a long delay may have finished by
// itself. `writesBegun` stays 0 for an operation that makes no card write.
struct Outcome {
  std::vector<std::string> steps;  // "STEP NAME" of each step reached
  int writesBegun = 0;
  bool killed = false;
};

// Runs `op` in a child process on the card the parent set up, ended at step `at` (0: not
// ended; a negative value: killed after -at microseconds from outside).
Outcome runChild(const std::function<void()>& op, int at) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    reportFd = fds[1];
    killAt = at > 0 ? at : 0;
    stepsTaken = writesBegun = 0;
    // Set after the fork, so the parent's preparation is not reported and step numbers count from
    // the start of `op`.
    hostSetFileStepHook(onStep);
    op();
    _exit(0);
  }
  // The parent has to give up its copy of the write end, or the read loop would never see the end
  // of the pipe and would wait forever.
  close(fds[1]);
  if (at < 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(-at));
    // Harmless if the child has already finished, because its pid stays reserved until waitpid
    // collects it below.
    kill(pid, SIGKILL);
  }
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome o;
  o.killed = at != 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    // For "2 sync folder dir.bin" this takes 2 and leaves the rest of the line, whose first
    // character is the space dropped below. Step names contain spaces, so the rest is kept whole.
    // The last line decides the final count.
    words >> o.writesBegun;
    std::string rest;
    std::getline(words, rest);
    o.steps.push_back(rest.substr(1));
  }
  return o;
}

struct Scenario {
  const char* what;
  std::function<void(const std::string& root)> prepare;  // in the parent, before the fork
  std::function<void()> op;                              // in the child
  // The steps of the op, a card write a line: a new write or step shows here first.
  std::vector<std::string> points;
};

// A write's steps joined, one line per card write.
std::vector<std::string> writeLines(const std::vector<std::string>& steps) {
  std::vector<std::string> lines;
  for (const std::string& s : steps) {
    // The second condition covers an operation whose first step is not a card write, such as a
    // mount that finishes a format: its steps are gathered in one line.
    if (s.starts_with("card write") || lines.empty())
      lines.push_back(s);
    else
      lines.back() += ", " + s;
  }
  return lines;
}

// These strings spell out the order that keeps a file whole: the new content goes to a temporary
// file, is synced and closed, and only then renamed over the old one, after which the folder is
// synced. A reader finds the old file or the new one.
const std::string stageData = "create GQZJ01-QUIZ_SAVE.dat.~, write GQZJ01-QUIZ_SAVE.dat.~";
const std::string commitData =
    "sync GQZJ01-QUIZ_SAVE.dat.~, close GQZJ01-QUIZ_SAVE.dat.~, rename GQZJ01-QUIZ_SAVE.dat.~, sync folder "
    "GQZJ01-QUIZ_SAVE.dat";
const std::string replaceData = "card write GQZJ01-QUIZ_SAVE.dat, " + stageData + ", " + commitData;
const std::string stageDir = "create dir.bin.~, write dir.bin.~";
const std::string commitDir = "sync dir.bin.~, close dir.bin.~, rename dir.bin.~, sync folder dir.bin";
const std::string stageInfo = "create card.txt.~, write card.txt.~";
const std::string commitInfo = "sync card.txt.~, close card.txt.~, rename card.txt.~, sync folder card.txt";
// format.txt is renamed into place before anything else changes and removed last. While it exists
// a format is under way, and a later mount can finish it. Strings built from others have to stand
// below them, as they are initialised in order.
const std::string formatSteps =
    "create format.txt.~, write format.txt.~, " + stageDir + ", " + stageInfo +
    ", sync format.txt.~, close format.txt.~, rename format.txt.~, sync folder format.txt, " + commitDir +
    ", remove GQZJ01-QUIZ_SAVE.dat, sync folder GQZJ01-QUIZ_SAVE.dat, " + commitInfo +
    ", remove format.txt, sync folder format.txt";
const std::string freshFormatSteps =
    "create format.txt.~, write format.txt.~, " + stageDir + ", " + stageInfo +
    ", sync format.txt.~, close format.txt.~, rename format.txt.~, sync folder format.txt, " + commitDir + ", " +
    commitInfo + ", remove format.txt, sync folder format.txt";

std::vector<Scenario> scenarios() {
  const auto freshCard = [](const std::string& root) {
    powerOn();
    hostCardSetRoot(root.c_str());
    bmInitialize();
  };
  // freshCard is captured by value, because these functions are returned and called after the
  // local variables are gone.
  const auto savedCard = [freshCard](const std::string& root) {
    freshCard(root);
    generation = 1;
    firstSave();
  };
  return {
      {"a first save",
       freshCard,
       firstSave,
       {"card write slot0, " + stageData + ", " + stageDir + ", " + commitData + ", " + commitDir, replaceData,
        replaceData, replaceData, "card write dir.bin, " + stageDir + ", " + commitDir}},
      {"a save over the file",
       savedCard,
       saveAgain,
       {replaceData, replaceData, replaceData, "card write dir.bin, " + stageDir + ", " + commitDir}},
      {"a format of a card with a save",
       savedCard,
       [] {
         crashEntry(0);
         crashMount();
         runStep(bmFuncFormat);
       },
       {"card write slot0, " + formatSteps}},
      {"the first format of a fresh slot",
       [](const std::string&) { powerOn(); },
       [] {
         // The root given on the command line, as a run starting on an empty card folder.
         hostCardSetRoot(std::getenv("CARD_CRASH_ROOT"));
       },
       {"card write slot0, " + freshFormatSteps}},
      {"a mount that finishes a format the process did not",
       [savedCard](const std::string& root) {
         savedCard(root);
         // Plants the marker of an unfinished format beside a complete save. The temporary stream
         // is closed at the end of the statement, so the file is written out before the restart
         // that follows.
         std::ofstream(root + "/slot0/format.txt") << "size 524288\nsector 8192\nfiles 127\nencoding 1\nbroken 0\n";
         powerOn();
         hostCardSetRoot(root.c_str());
         bmInitialize();
       },
       [] {
         crashEntry(0);
         crashMount();
       },
       {"create dir.bin.~, write dir.bin.~, " + stageInfo + ", " + commitDir +
        ", remove GQZJ01-QUIZ_SAVE.dat, sync folder GQZJ01-QUIZ_SAVE.dat, " + commitInfo +
        ", remove format.txt, sync folder format.txt"}},
  };
}

class CardCrash : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override {
    char tmpl[] = "/tmp/cardcrashXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    // The operation of a scenario takes no arguments, so the one that needs the folder finds it in
    // the environment, which the child inherits.
    setenv("CARD_CRASH_ROOT", root.c_str(), 1);
  }
  void TearDown() override {
    hostReset();
    fs::remove_all(root);
    unsetenv("CARD_CRASH_ROOT");
  }
  // Empties the folder but keeps its path, so each run begins from the same blank state.
  void fresh() {
    fs::remove_all(root);
    fs::create_directories(root);
  }
};

// Runs each operation once to learn its steps, then again from the start for each step, ending the
// child there. The cards found at the start of each card write form a list of allowed states, and
// a card found in the middle of a write must equal one of that write's two neighbours.
TEST_F(CardCrash, EveryStepOfAWriteLeavesTheCardBeforeOrAfterIt) {
  for (const Scenario& sc : scenarios()) {
    // The whole op once: its steps, and the card after it.
    fresh();
    sc.prepare(root);
    const std::string before = cardState(root);
    // Prepared anew because reading the card can change the folder: setting the root formats an
    // empty slot, and a mount finishes a pending format.
    fresh();
    sc.prepare(root);
    const Outcome whole = runChild(sc.op, 0);
    EXPECT_EQ(writeLines(whole.steps), sc.points) << sc.what;
    const std::string after = cardState(root);
    // The card at each card write's start is the card after the writes before it.
    std::vector<std::string> boundary{before};
    std::vector<std::pair<int, std::string>> reached;  // (writes begun, card) at each step
    for (size_t n = 1; n <= whole.steps.size(); ++n) {
      fresh();
      sc.prepare(root);
      const Outcome o = runChild(sc.op, static_cast<int>(n));
      // A child ended at step n must have reported exactly n steps. Another count would mean that
      // the operation does not repeat itself and that the cards cannot be compared.
      ASSERT_EQ(o.steps.size(), n) << sc.what;
      const std::string card = cardState(root);
      // The first write is left out, since the card at its start is `before`, already in the list.
      // An operation of four writes ends up with five cards: before, the starts of writes 2, 3 and
      // 4, and after.
      if (o.steps.back().starts_with("card write") && o.writesBegun > 1) boundary.push_back(card);
      reached.emplace_back(o.writesBegun, card);
    }
    boundary.push_back(after);
    // A second pass, because the card after a write is known only once the run that stops at the
    // next write has been made.
    for (size_t n = 0; n < reached.size(); ++n) {
      const auto& [w, card] = reached[n];
      // Write w runs from boundary[w - 1] to boundary[w]: a child ended during write 3 must leave
      // boundary[2] or boundary[3]. With no card write at all, w is 0 and the two cards are before
      // and after.
      const size_t old = static_cast<size_t>(w > 0 ? w - 1 : 0);
      EXPECT_TRUE(card == boundary[old] || card == boundary[std::min(old + 1, boundary.size() - 1)])
          << sc.what << ": ended before step " << n + 1 << " (" << whole.steps[n] << ") the card reads\n  " << card
          << "\nneither the card before this write\n  " << boundary[old] << "\nnor the one after it\n  "
          << boundary[std::min(old + 1, boundary.size() - 1)];
    }
    // Guards the comparisons above, which would also hold if the card failed to mount in the same
    // way each time.
    EXPECT_NE(after.find("mount 0"), std::string::npos) << sc.what << ": " << after;

    // Killed from outside at random moments: always one of the cards between the writes.
    std::mt19937 random(20261225);
    const auto start = std::chrono::steady_clock::now();
    fresh();
    sc.prepare(root);
    runChild(sc.op, 0);
    // The measured time includes the preparation, so it is longer than the operation alone and
    // some kills come after the child has finished; the card then equals `after`, which is in the
    // set.
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::set<std::string> cards(boundary.begin(), boundary.end());
    for (int k = 0; k < 8; ++k) {
      fresh();
      sc.prepare(root);
      // The delay runs from 1 to span + 1 microseconds. It must not be 0, because runChild takes 0
      // as a run that is not ended.
      const int delay = static_cast<int>(random() % static_cast<unsigned>(span.count() + 1)) + 1;
      runChild(sc.op, -delay);
      const std::string card = cardState(root);
      EXPECT_TRUE(cards.contains(card)) << sc.what << ": killed after " << delay << " us the card reads\n  " << card;
    }
  }
}

}  // namespace
