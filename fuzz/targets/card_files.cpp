// The card's host files: a slot folder made of the input's card.txt, dir.bin and one save
// file, put in as a card, mounted, checked, listed and read.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/include/card.h"
#include "fuzz/fuzz.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

namespace fs = std::filesystem;

namespace {
// Parts: card.txt, dir.bin, the save file's name, its bytes.
constexpr size_t kParts = 4;

// Made on first use, so merely linking this target in creates no folder.
const fs::path& root() {
  static const fs::path r = fuzz::ownFolder("card");
  return r;
}

void put(const fs::path& p, const fuzz::Bytes& b) { fuzz::writeFile(p, b.data(), b.size()); }

// Accepts a single path component only: with no slash and no leading dot, names such as "../x"
// cannot put the save file outside the slot folder.
bool plainName(const fuzz::Bytes& n) {
  if (n.empty() || n.size() > 64 || n[0] == '.') return false;
  for (u8 c : n) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  }
  return true;
}

// Pumps the host until the channel's operation ends and returns its result, or CARD_RESULT_BUSY if
// it is still running after 10000 tries.
s32 wait(s32 chan) {
  s32 r = CARD_RESULT_BUSY;
  for (int i = 0; i < 10000 && (r = CARDGetResultCode(chan)) == CARD_RESULT_BUSY; ++i) hostPump();
  return r;
}

void startHost() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::hostStart();
  CARDInit();
  hostCardSetPolls(0);
}

void run(const u8* data, size_t size) {
  startHost();
  const std::vector<fuzz::Bytes> parts = fuzz::split(data, size, kParts);
  const fs::path slot = root() / "slot0";
  std::error_code ec;
  // Clears what the last run or seeds() left, so the card depends on this input alone. Errors go
  // to ec and are not thrown.
  fs::remove_all(root(), ec);
  fs::create_directories(slot);
  put(slot / "card.txt", parts[0]);
  put(slot / "dir.bin", parts[1]);
  // An unusable name drops only the save file; card.txt and dir.bin are still tried.
  if (plainName(parts[2])) put(slot / std::string(parts[2].begin(), parts[2].end()), parts[3]);
  hostCardSetRoot(root().c_str());
  // No spec is passed, as the folder just written is the card; seeds() passes one to have the host
  // format a new card.
  hostCardInsert(0, nullptr);
  static u8 work[CARD_WORKAREA_SIZE];
  s32 mem = 0, sector = 0;
  CARDProbeEx(0, &mem, &sector);
  if (CARDMountAsync(0, work, nullptr, nullptr) == CARD_RESULT_READY && wait(0) == CARD_RESULT_READY) {
    if (CARDCheckAsync(0, nullptr) == CARD_RESULT_READY) wait(0);
    s32 bytes = 0, files = 0;
    CARDFreeBlocks(0, &bytes, &files);
    for (s32 n = 0; n < 4; ++n) {
      CARDStat st{};
      if (CARDGetStatus(0, n, &st) != CARD_RESULT_READY) continue;
      // A stored name may fill all CARD_FILENAME_MAX bytes without a terminator; the extra zero
      // byte ends it.
      char name[CARD_FILENAME_MAX + 1] = {};
      std::memcpy(name, st.fileName, CARD_FILENAME_MAX);
      CARDFileInfo fi{};
      if (CARDOpen(0, name, &fi) != CARD_RESULT_READY) continue;
      static u8 buf[512];
      // The wait comes before CARDClose because the read still uses fi and buf until it ends.
      if (CARDReadAsync(&fi, buf, sizeof buf, 0, nullptr) == CARD_RESULT_READY) wait(0);
      CARDClose(&fi);
    }
    CARDUnmount(0);
  }
  // Outside the mount branch, so the slot is emptied for the next run even when mounting failed.
  hostCardRemove(0);
}

// A file that cannot be opened gives an empty result.
fuzz::Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return fuzz::Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A card the host itself wrote: formatted, one file created and written.
std::vector<fuzz::Bytes> seeds() {
  startHost();
  std::error_code ec;
  fs::remove_all(root(), ec);
  fs::create_directories(root() / "slot0");
  hostCardSetRoot(root().c_str());
  const HostCardSpec spec;
  hostCardInsert(0, &spec);
  static u8 work[CARD_WORKAREA_SIZE];
  CARDMountAsync(0, work, nullptr, nullptr);
  wait(0);
  CARDFileInfo fi{};
  CARDCreateAsync(0, "SAVE", 8192, &fi, nullptr);
  wait(0);
  static u8 bytes[8192];
  // Keeps the low byte of i * 7, so byte 37 holds 259 - 256 = 3.
  for (u32 i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<u8>(i * 7);
  CARDWriteAsync(&fi, bytes, sizeof bytes, 0, nullptr);
  wait(0);
  CARDClose(&fi);
  CARDUnmount(0);
  hostCardRemove(0);
  // Read back only after the unmount and removal. The name and contents stay empty until the loop
  // below finds the .dat file.
  std::vector<fuzz::Bytes> parts{slurp(root() / "slot0" / "card.txt"), slurp(root() / "slot0" / "dir.bin"), {}, {}};
  for (const fs::directory_entry& e : fs::directory_iterator(root() / "slot0")) {
    if (e.path().extension() == ".dat") {
      const std::string n = e.path().filename().string();
      parts[2].assign(n.begin(), n.end());
      parts[3] = slurp(e.path());
    }
  }
  return {fuzz::join(parts)};
}
}  // namespace

FUZZ_TARGET(card_files, run, seeds);
