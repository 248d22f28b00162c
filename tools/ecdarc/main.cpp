// ecdarc: writes, lists and extracts data-group archives, and embeds one in a C++ source.
//
// Archive layout (big-endian): a table of 32-bit item offsets (entry i = offset of item i
// from the start of the file; entry n = offset of the end marker), padded with zero entries
// to a multiple of 32 bytes, which entry 0 also gives; items on 32-byte boundaries, each
// zero-padded up to the next; a 32-byte end marker "end" 0x1A followed by 28 zero bytes.
//
//   ecdarc create OUT ITEM...        items in order; "@LIST" reads paths from LIST, one a
//                                    line, relative to LIST's folder ('#' starts a comment)
//   ecdarc list ARCHIVE              index, offset and size of every item
//   ecdarc extract ARCHIVE INDEX OUT item INDEX (with its padding) to OUT
//   ecdarc embed ARCHIVE SYMBOL OUT  C++ source defining SYMBOL (32-byte aligned) and
//                                    SYMBOLSize
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "tools/ecdarc/parse.h"

namespace {

using Bytes = std::vector<u8>;
constexpr u32 kAlign = ECDARC_ALIGN;

u32 roundUp(u64 v) { return static_cast<u32>((v + kAlign - 1) / kAlign * kAlign); }

[[noreturn]] void die(const std::string& msg) {
  std::fprintf(stderr, "ecdarc: %s\n", msg.c_str());
  std::exit(1);
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) die("cannot read '" + path + "'");
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const void* data, size_t size) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) die("cannot write '" + path + "'");
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) die("cannot write '" + path + "'");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) die("cannot write '" + path + "': " + ec.message());
}

void addItems(const std::string& arg, std::vector<std::string>* paths) {
  if (arg.empty() || arg[0] != '@') {
    paths->push_back(arg);
    return;
  }
  const std::string list = arg.substr(1);
  std::ifstream in(list);
  if (!in) die("cannot read list '" + list + "'");
  const std::filesystem::path dir = std::filesystem::path(list).parent_path();
  std::string line;
  while (std::getline(in, line)) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
    size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string::npos) continue;
    line.erase(0, lead);
    std::filesystem::path p(line);
    paths->push_back((p.is_absolute() ? p : dir / p).string());
  }
}

Bytes build(const std::vector<std::string>& paths) {
  const u64 entries = paths.size() + 1;
  const u32 tableSize = roundUp(entries * 4);
  Bytes out(tableSize, 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    Bytes item = readFile(paths[i]);
    if (out.size() > 0xFFFFFFFFull - item.size() - 2 * kAlign) die("archive larger than 4 GB");
    putBe32(&out[4 * i], static_cast<u32>(out.size()));
    out.insert(out.end(), item.begin(), item.end());
    out.resize(roundUp(out.size()), 0);
  }
  putBe32(&out[4 * paths.size()], static_cast<u32>(out.size()));
  const size_t marker = out.size();
  out.resize(marker + kAlign, 0);
  std::memcpy(&out[marker], ECDARC_END_MARKER, sizeof ECDARC_END_MARKER);
  return out;
}

std::vector<u32> parseOrDie(const Bytes& a, const std::string& path) {
  std::vector<u32> offsets;
  std::string why;
  if (!ecdarcParse(a, &offsets, &why)) die("'" + path + "' is not a data-group archive: " + why);
  return offsets;
}

int usage() {
  std::fprintf(stderr,
               "usage: ecdarc create OUT ITEM... | list ARCHIVE | extract ARCHIVE INDEX OUT |"
               " embed ARCHIVE SYMBOL OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string cmd = argv[1];
  if (cmd == "create") {
    std::vector<std::string> paths;
    for (int i = 3; i < argc; ++i) addItems(argv[i], &paths);
    Bytes a = build(paths);
    writeFile(argv[2], a.data(), a.size());
    return 0;
  }
  if (cmd == "list" && argc == 3) {
    const Bytes a = readFile(argv[2]);
    const std::vector<u32> off = parseOrDie(a, argv[2]);
    std::printf("%zu items, table %u bytes\n", off.size() - 1, be32(a.data()));
    for (size_t i = 0; i + 1 < off.size(); ++i) {
      std::printf("%6zu  offset %10u  size %10u\n", i, off[i], off[i + 1] - off[i]);
    }
    return 0;
  }
  if (cmd == "extract" && argc == 5) {
    const Bytes a = readFile(argv[2]);
    const std::vector<u32> off = parseOrDie(a, argv[2]);
    char* end = nullptr;
    const long long idx = std::strtoll(argv[3], &end, 10);
    if (end == argv[3] || *end || idx < 0 || static_cast<u64>(idx) + 1 >= off.size()) {
      die(std::string("no item '") + argv[3] + "' (archive has " + std::to_string(off.size() - 1) + " items)");
    }
    writeFile(argv[4], a.data() + off[idx], off[idx + 1] - off[idx]);
    return 0;
  }
  if (cmd == "embed" && argc == 5) {
    const Bytes a = readFile(argv[2]);
    parseOrDie(a, argv[2]);
    const std::string sym = argv[3];
    std::string src = "// Made by ecdarc from a data-group archive; do not edit.\n#include \"common/types.h\"\n\n";
    src += "extern const u8 " + sym + "[];\nextern const u32 " + sym + "Size;\n";
    src += "alignas(32) const u8 " + sym + "[] = {";
    for (size_t i = 0; i < a.size(); ++i) {
      if (i % 16 == 0) src += "\n   ";
      char b[8];
      std::snprintf(b, sizeof b, " 0x%02X,", a[i]);
      src += b;
    }
    src += "\n};\nconst u32 " + sym + "Size = " + std::to_string(a.size()) + ";\n";
    writeFile(argv[4], src.data(), src.size());
    return 0;
  }
  return usage();
}
