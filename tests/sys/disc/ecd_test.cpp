// Data groups: heads, shared ranges, addressing of every kind of group, texture items, and
// offset tables that lie.
#include <cstring>
#include <string>
#include <vector>
#include <filesystem>
#include <fstream>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "srcSys/add00dat/add00dat.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/mem.h"
#include "tests/sys/disc/disc_fixture.h"

namespace {

class EcdTest : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    ecdExHeadBufAlloc(10);
    ecdExHeadBufAllInit();
    ecdExLoadBufAlloc(8);
    ecdExLoadBufAllInit();
  }
  // Starts a range and waits for it, as the load queue would.
  static EcdExLoad* load(s32 grp, s32 start, s32 end, s8* buf = dvdromBufCode(2)) {
    EcdExLoad* lp = ecdExLoadSyncStart(grp, start, end, buf);
    if (lp) {
      retrace();
      EXPECT_EQ(ecdExLoadSyncChk(grp, start), 0);
    }
    return lp;
  }
  static std::string text(const u8* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }
};

// Fixture item i of group g starts with "g<g>i<i>:".
std::string itemTag(int g, int i) { return "g" + std::to_string(g) + "i" + std::to_string(i) + ":"; }

TEST_F(EcdTest, HeadsGiveOffsetsAndSizesBeforeAnyRangeIsLoaded) {
  ecdExHeadLoad(1, 417);  // more entries than the table has: the rest reads as zeros
  EXPECT_EQ(ecdExHeadLoadSyncChk(1), 0);
  EXPECT_EQ(ecdExHeadDataOfsPointGet(1, 0), 288);  // 71 entries padded to 32
  EXPECT_EQ(ecdDataSizeGet(1, 0), 32);
  EXPECT_EQ(ecdDataSizeGet(1, 2), 96);           // "g1i2:" x 15 = 75 bytes, padded
  EXPECT_EQ(ecdDataOfsPointGet(1, 2), nullptr);  // not loaded
}

TEST_F(EcdTest, RangesAreSharedAndFreedByCount) {
  ecdExHeadLoad(1, 417);
  EcdExLoad* a = load(1, 57, 64);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ecdExLoadSyncStart(1, 60, 62, dvdromBufCode(2)), a);
  EXPECT_EQ(a->loadCnt, 2);
  EXPECT_EQ(ecdExLoadBufCnt, 1);
  EXPECT_EQ(text(ecdDataOfsPointGet(1, 60), 6), itemTag(1, 60));
  ecdExLoadFree(1, 60);
  EXPECT_EQ(a->grpNum, 1);
  EXPECT_NE(ecdDataOfsPointGet(1, 64), nullptr);
  ecdExLoadFree(1, 60);
  EXPECT_EQ(a->grpNum, -1);
  EXPECT_EQ(ecdExLoadBufCnt, 0);
  EXPECT_EQ(ecdDataOfsPointGet(1, 60), nullptr);
  ecdExLoadFree(1, 60);  // in no range: ignored
  EXPECT_EQ(ecdExLoadBufCnt, 0);
}

TEST_F(EcdTest, AnItemResolvesInsideTheRangeThatHoldsIt) {
  ecdExHeadLoad(5, 24068);
  EcdExLoad* first = load(5, 0, 0);
  EcdExLoad* second = load(5, 1, 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const s32 off = ecdExHeadDataOfsPointGet(5, 2) - ecdExHeadDataOfsPointGet(5, 1);
  EXPECT_EQ(ecdDataOfsPointGet(5, 2), reinterpret_cast<u8*>(second->infop->buffer) + off);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text(ecdDataOfsPointGet(5, i), 5), itemTag(5, i)) << i;
  EXPECT_EQ(ecdExLoadDataOfsPointGet(5, 0), first->infop->buffer);
}

TEST_F(EcdTest, EndMinusOneMeansTheLastItem) {
  ecdExHeadLoad(5, 24068);
  EcdExLoad* lp = load(5, -1, -1);
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->startDatNum, 0);
  EXPECT_EQ(lp->endDatNum, 3);
}

TEST_F(EcdTest, NoFreeSlotOrPlayingStreamRefusesTheStart) {
  ecdExHeadLoad(1, 417);
  for (int i = 0; i < 8; ++i) ASSERT_NE(load(1, i, i), nullptr) << i;
  EXPECT_EQ(ecdExLoadSyncStart(1, 20, 20, dvdromBufCode(2)), nullptr);
  ecdExLoadFree(1, 0);
  discCalls.streamCheck = 0;
  EXPECT_EQ(ecdExLoadSyncStart(1, 20, 20, dvdromBufCode(2)), nullptr);
  EXPECT_EQ(ecdExLoadBufCnt, 7);
  discCalls.streamCheck = -1;
  EXPECT_NE(load(1, 20, 20), nullptr);
}

TEST_F(EcdTest, GroupZeroIsBuiltIn) {
  const u8* item = ecdDataOfsPointGet(0, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item, add00datData + be32(add00datData));
  EXPECT_EQ(ecdDataSizeGet(0, 0), static_cast<s32>(be32(add00datData + 4) - be32(add00datData)));
  EXPECT_EQ(ecdDataOfsPointGet(0, 9), nullptr);  // past its table
}

// An archive in memory, in a heap-1 block of `block` bytes as a scene module would hold it:
// a table of offsets and items of the given sizes.
struct MemArchive {
  u8* bytes;
  u32 at = 0;
  explicit MemArchive(const std::vector<u32>& sizes, u32 block = 2048)
      : bytes(static_cast<u8*>(memMalloc(1, 32, block))) {
    std::memset(bytes, 0, block);
    const u32 table = static_cast<u32>((sizes.size() + 1) * 4 + 31) / 32 * 32;
    at = table;
    for (size_t i = 0; i < sizes.size(); ++i) {
      putBe32(bytes + 4 * i, at);
      at += sizes[i];
    }
    putBe32(bytes + 4 * sizes.size(), at);
    if (at + 4 <= block) std::memcpy(bytes + at, "end\x1A", 4);
  }
  ~MemArchive() { memFree(bytes); }
  intptr_t grp() const { return reinterpret_cast<intptr_t>(bytes); }
  u8* item(int i) { return bytes + be32(bytes + 4 * i); }
};

std::vector<std::string> reports;
void collect(const char* text) { reports.emplace_back(text); }

TEST_F(EcdTest, AGroupNumberOfAnAddressIsTheArchive) {
  MemArchive a({32, 64, 96});
  EXPECT_EQ(ecdDataOfsPointGet(a.grp(), 1), a.bytes + 64);
  EXPECT_EQ(ecdDataSizeGet(a.grp(), 2), 96);
  EXPECT_EQ(ecdDataOfsPointGet(a.grp(), 8), nullptr);  // beyond the table
  EXPECT_EQ(ecdDataOfsPointGet(a.grp(), -1), nullptr);
}

// The archive is read no further than the heap block it lies in; an address in no block
// (or in a block freed since) has no items and is named once.
TEST_F(EcdTest, AnArchiveInMemoryIsBoundedByItsBlock) {
  {
    MemArchive a({32, 64, 96}, 160);  // the table, items 0 and 1 and half of 2
    EXPECT_EQ(ecdDataSizeGet(a.grp(), 1), 64);
    EXPECT_EQ(ecdDataSizeGet(a.grp(), 2), 0);
    putBe32(a.bytes, 0x7FFFFFF0);  // a table claiming far more entries than the block holds
    EXPECT_EQ(ecdDataOfsPointGet(a.grp(), 100), nullptr);
  }
  hostOsSetReportSink(collect);
  reports.clear();
  alignas(32) u8 unknown[64] = {};
  putBe32(unknown, 8);
  const intptr_t g = reinterpret_cast<intptr_t>(unknown);
  EXPECT_EQ(ecdDataOfsPointGet(g, 0), nullptr);
  EXPECT_EQ(ecdDataSizeGet(g, 0), 0);
  hostOsSetReportSink(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("refused"), std::string::npos) << reports[0];
  void* gone = memMalloc(1, 32, 64);
  std::memcpy(gone, unknown, sizeof unknown);
  memFree(gone);
  EXPECT_EQ(ecdDataOfsPointGet(reinterpret_cast<intptr_t>(gone), 0), nullptr);
}

// Refused addresses used in turn are each named once, not once a frame; a bounded set of them.
TEST_F(EcdTest, EachRefusedAddressIsNamedOnce) {
  hostOsSetReportSink(collect);
  reports.clear();
  alignas(32) u8 unknown[20][64] = {};
  for (int frame = 0; frame < 6; ++frame) {
    for (int a = 0; a < 2; ++a) EXPECT_EQ(ecdDataSizeGet(reinterpret_cast<intptr_t>(unknown[a]), 0), 0);
  }
  EXPECT_EQ(reports.size(), 2u);
  for (auto& a : unknown) ecdDataOfsPointGet(reinterpret_cast<intptr_t>(a), 0);
  hostOsSetReportSink(nullptr);
  ASSERT_EQ(reports.size(), 16u);  // the set is full: the last four go unnamed
  EXPECT_NE(reports.back().find("further refused addresses are not named"), std::string::npos) << reports.back();
}

// A group file read whole, as a scene module reads an archive: into a heap-1 block the
// reader allocates, or into the module's own buffer, which counts while the read's record
// lives and only as far as the read.
TEST_F(EcdTest, AnArchiveReadFromTheDiscIsUsedByItsAddress) {
  DvdromLoadInfo* heap = dvdromLoadSyncStart("add01dat.bin", dvdromBufCode(1), 0, 0);
  ASSERT_NE(heap, nullptr);
  retrace();
  ASSERT_EQ(dvdromLoadSyncChk(heap), 0);
  const intptr_t g = reinterpret_cast<intptr_t>(heap->buffer);
  EXPECT_EQ(text(ecdDataOfsPointGet(g, 2), 5), itemTag(1, 2));
  EXPECT_EQ(ecdDataSizeGet(g, 2), 96);
  alignas(32) static u8 own[1024];
  DvdromLoadInfo* mine = dvdromLoadSyncStart("add01dat.bin", reinterpret_cast<s8*>(own), sizeof own, 0);
  ASSERT_NE(mine, nullptr);
  retrace();
  ASSERT_EQ(dvdromLoadSyncChk(mine), 0);
  const intptr_t o = reinterpret_cast<intptr_t>(own);
  EXPECT_EQ(text(ecdDataOfsPointGet(o, 2), 5), itemTag(1, 2));
  EXPECT_EQ(ecdDataSizeGet(o, 2), 96);
  EXPECT_EQ(ecdDataSizeGet(o, 60), 0);  // it lies past the 1024 bytes read
  dvdromLoadFree(mine);
  EXPECT_EQ(ecdDataOfsPointGet(o, 2), nullptr);
  dvdromLoadFree(heap);
}

TEST_F(EcdTest, TextureKindsSetImageFormatAndPalette) {
  // Items 0..9: a texture of kind i (item 7 unused kind); item 10 a palette item.
  std::vector<u32> sizes(11, 96);
  MemArchive a(sizes);
  for (int k = 0; k <= 9; ++k) {
    u8* t = a.item(k);
    t[3] = static_cast<u8>(k);
    putBe32(t + 4, k == 1 ? 4 : k == 2 ? 8 : k == 4 ? 16 : 16);
    putBe32(t + 8, 8);
    putBe32(t + 12, 4);
  }
  const struct {
    int kind;
    s32 pixelIn;
    s32 format;
    s32 pixelOut;
    int imgOffset;  // from the item, -1 unchanged
    int pltItem;    // -1 unchanged, -2 inside the item, else that item
  } cases[] = {
      {1, 4, 0, 4, 32, -1},   {1, 8, 1, 8, 32, -1},    {2, 8, 2, 8, 32, -1},   {2, 16, 3, 16, 32, -1},
      {3, 16, 4, 16, 32, -1}, {4, 16, 5, 16, 32, -1},  {4, 32, 6, 32, 32, -1}, {5, 16, 8, 16, 64, -2},
      {6, 4, 8, 16, 32, 10},  {8, 16, 9, 256, 64, -2}, {9, 8, 9, 256, 32, 10}, {7, 5, 77, 5, -1, -1},
      {0, 5, 77, 5, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    u8* t = a.item(c.kind);
    putBe32(t + 4, static_cast<u32>(c.pixelIn));
    s8 sentinel = 0;
    s8* img = &sentinel;
    s8* plt = &sentinel;
    s32 pixel = 0, width = 0, height = 0, format = 77;
    ecdDataTexPrmGet(a.grp(), c.kind, a.grp(), 10, &img, &plt, &pixel, &width, &height, &format);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(pixel, c.pixelOut);
    EXPECT_EQ(img, c.imgOffset < 0 ? &sentinel : reinterpret_cast<s8*>(t + c.imgOffset));
    const s8* wantPlt = c.pltItem == -1   ? &sentinel
                        : c.pltItem == -2 ? reinterpret_cast<s8*>(t + 32)
                                          : reinterpret_cast<s8*>(a.item(c.pltItem) + 32);
    EXPECT_EQ(plt, wantPlt);
  }
  EXPECT_EQ(ecdDataTexPrmImgpGet(a.grp(), 5), reinterpret_cast<s8*>(a.item(5) + 64));
  EXPECT_EQ(ecdDataTexPrmPltpGet(a.grp(), 10), reinterpret_cast<s8*>(a.item(10) + 32));
  // A palette that does not fit its item gives no image and no palette.
  putBe32(a.item(8) + 4, 256);
  EXPECT_EQ(ecdDataTexPrmImgpGet(a.grp(), 8), nullptr);
}

// Offset tables that lie: the load fails or the lookup gives NULL, nothing is read out of
// bounds. Each case writes add09dat.bin into a disc of its own.
class CorruptTableTest : public EcdTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    EcdTest::SetUp();
    dir = std::filesystem::path(TEST_BINARY_DIR) / "tmp" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(hostDiscSetRoot(dir.c_str()));
  }
  void TearDown() override {
    EcdTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // A disc of one archive, put in the drive anew (a disc file never changes under a run).
  void write(const std::vector<u32>& entries, u32 fileSize) {
    std::vector<u8> b(fileSize, 0);
    for (size_t i = 0; i < entries.size(); ++i) putBe32(b.data() + 4 * i, entries[i]);
    std::ofstream(dir / "add09dat.bin", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    EXPECT_TRUE(hostDiscSetRoot(dir.c_str()));
  }
};

TEST_F(CorruptTableTest, DecreasingOffsetsRefuseTheRange) {
  write({32, 96, 64, 128}, 160);
  ecdExHeadLoad(9, 4);
  EXPECT_EQ(ecdExLoadSyncStart(9, 0, 2, dvdromBufCode(2)), nullptr);
  EXPECT_EQ(ecdExLoadSyncStart(9, 1, 1, dvdromBufCode(2)), nullptr);
  EXPECT_NE(load(9, 0, 0), nullptr);  // the sound part of the table still loads
  EXPECT_EQ(ecdDataSizeGet(9, 1), 0);
}

TEST_F(CorruptTableTest, ARangePastTheEndOfTheFileIsRefused) {
  write({32, 64, 0x7FFFFF00}, 96);
  ecdExHeadLoad(9, 3);
  EXPECT_EQ(ecdExLoadSyncStart(9, 1, 1, dvdromBufCode(2)), nullptr);
  EXPECT_EQ(dvdromReadDone, 1);
  hostOsSetReportSink(collect);
  reports.clear();
  EXPECT_EQ(ecdDataItemChk(9, 1), -1);
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reports,
            (std::vector<std::string>{"ecd: add09dat.bin item 1 refused: its offsets run past the file's end\n"}));
}

TEST_F(CorruptTableTest, ItemsBeyondTheLoadedEntriesAreNotLookedUp) {
  write({32, 64, 96, 128}, 160);
  ecdExHeadLoad(9, 2);  // entries 0 and 1 only
  EXPECT_EQ(ecdExLoadSyncStart(9, 1, 2, dvdromBufCode(2)), nullptr);
  EXPECT_NE(load(9, 0, 0), nullptr);
  EXPECT_EQ(ecdDataSizeGet(9, 1), 0);
  EXPECT_EQ(ecdExHeadDataOfsPointGet(9, 2), 0);
  EXPECT_EQ(ecdExLoadSyncStart(9, 0, -1, dvdromBufCode(2)), ecdExLoadSearch(9, 0));  // shared, no read
}

// An item is there, absent or damaged; the first damaged item of the group is named, once.
TEST_F(CorruptTableTest, AnItemCheckTellsAbsentFromDamagedAndNamesTheDamage) {
  write({32, 64, 64, 48, 0x7FFFFF00, 96}, 160);
  ecdExHeadLoad(9, 6);
  hostOsSetReportSink(collect);
  reports.clear();
  EXPECT_EQ(ecdDataItemChk(9, 0), 1);
  EXPECT_EQ(ecdDataItemChk(9, 1), 0);  // empty
  EXPECT_EQ(ecdDataItemChk(9, 5), 0);  // past the entries loaded
  EXPECT_EQ(ecdDataItemChk(9, 2), -1);
  EXPECT_EQ(ecdDataItemChk(9, 2), -1);
  EXPECT_EQ(ecdDataItemChk(9, 3), -1);
  EXPECT_EQ(ecdDataItemChk(8, 0), 0);  // no head
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reports, (std::vector<std::string>{"ecd: add09dat.bin item 2 refused: its offsets decrease\n"}));
}

// An archive of no items (its table's one entry is the end marker's, then padding): its
// item 0 lies past the table, which the padding's 0 does not make a decreasing offset.
TEST_F(CorruptTableTest, AnItemPastAnArchivesEndMarkerIsNamedSo) {
  write({32}, 64);
  ecdExHeadLoad(9, 8);
  hostOsSetReportSink(collect);
  reports.clear();
  EXPECT_EQ(ecdExLoadSyncStart(9, 0, 0, dvdromBufCode(2)), nullptr);
  EXPECT_EQ(ecdDataItemChk(9, 0), -1);
  hostOsSetReportSink(nullptr);
  const std::string line = "ecd: add09dat.bin item 0 refused: past the end of its offset table\n";
  EXPECT_EQ(reports, (std::vector<std::string>{line, line}));
}

// Another archive's valid table, shorter than this one's: an item the game asks for that the
// table does not hold is named as damaged, not taken as absent (the item check and a range
// alike); one whose entries the table holds but the head did not load is only not at hand.
TEST_F(CorruptTableTest, AnItemPastAWholeTableIsNamedAsDamaged) {
  write({32, 64, 96}, 128);
  ecdExHeadLoad(9, 4);
  hostOsSetReportSink(collect);
  reports.clear();
  EXPECT_EQ(ecdDataItemChk(9, 6), 0);  // entries 6 and 7: in the table, not loaded
  EXPECT_EQ(ecdDataItemChk(9, 1170), -1);
  EXPECT_EQ(ecdExLoadSyncStart(9, 1170, 1170, dvdromBufCode(2)), nullptr);
  hostOsSetReportSink(nullptr);
  const std::string line = "ecd: add09dat.bin item 1170 refused: past the end of its offset table\n";
  EXPECT_EQ(reports, (std::vector<std::string>{line, line}));
}

// An archive of zeros: its table gives itself no size, so its empty-looking items and ranges
// are named as damaged, not taken as absent or empty.
TEST_F(CorruptTableTest, AnArchiveOfZerosIsNamed) {
  write({}, 160);
  ecdExHeadLoad(9, 8);
  hostOsSetReportSink(collect);
  reports.clear();
  EXPECT_EQ(ecdDataItemChk(9, 3), -1);
  EXPECT_EQ(ecdExLoadSyncStart(9, 4, 6, dvdromBufCode(2)), nullptr);
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reports, (std::vector<std::string>{"ecd: add09dat.bin item 3 refused: its offset table is empty\n",
                                               "ecd: add09dat.bin items 4 to 6 refused: its offset table is empty\n"}));
}

// A file that ends inside its offset table (or is empty): the reader's zeros past its end
// are no entries, and an item the table holds but the file does not is named as damaged,
// as is one past the table. Each case starts the data groups anew.
TEST_F(CorruptTableTest, AFileCutInsideItsTableIsNamedWithTheItem) {
  const char* const cut = "the file ends inside its offset table\n";
  const struct {
    u32 fileSize;
    s32 item;
    s32 rangeEnd;  // loaded as the range item..rangeEnd, or -1: looked at by the item check
    s32 result;
    std::string report;
  } cases[] = {
      {24, 7, -1, -1, std::string("ecd: add09dat.bin item 7 refused: ") + cut},
      {24, 7, 7, 0, std::string("ecd: add09dat.bin item 7 refused: ") + cut},
      {24, 5, 6, 0, std::string("ecd: add09dat.bin items 5 to 6 refused: ") + cut},
      {24, 20, -1, -1, "ecd: add09dat.bin item 20 refused: past the end of its offset table\n"},  // of 16 entries
      {2, 0, -1, -1, std::string("ecd: add09dat.bin item 0 refused: ") + cut},
      {0, 0, -1, -1, "ecd: add09dat.bin item 0 refused: the file is empty\n"},
  };
  for (const auto& c : cases) {
    write({64, 64, 96, 128, 160, 192}, 224);
    std::filesystem::resize_file(dir / "add09dat.bin", c.fileSize);
    ecdExSysInit();
    ecdExHeadBufAlloc(10);
    ecdExHeadBufAllInit();
    ecdExLoadBufAlloc(8);
    ecdExLoadBufAllInit();
    ecdExHeadLoad(9, 16);
    hostOsSetReportSink(collect);
    reports.clear();
    const s32 result = c.rangeEnd >= 0 ? ecdExLoadSyncStart(9, c.item, c.rangeEnd, dvdromBufCode(2)) != nullptr
                                       : ecdDataItemChk(9, c.item);
    hostOsSetReportSink(nullptr);
    EXPECT_EQ(result, c.result) << c.fileSize << " bytes, item " << c.item;
    EXPECT_EQ(reports, c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report})
        << c.fileSize << " bytes, item " << c.item;
  }
}

TEST_F(CorruptTableTest, WithoutTheWholeTableEndMinusOneIsRefused) {
  write({64, 64, 96, 128}, 160);  // entry 0 says 16 entries, only 4 loaded
  ecdExHeadLoad(9, 4);
  EXPECT_EQ(ecdExLoadSyncStart(9, 1, -1, dvdromBufCode(2)), nullptr);
}

}  // namespace
