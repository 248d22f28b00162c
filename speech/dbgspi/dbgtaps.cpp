// Data taps: formatted lines and data to the matching output taps, numbers from the matching
// input taps into the data.
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "speech/dbgspi/dbgspi.h"

namespace {

// All tap matching rests on this comparison: each output or input call walks the open taps, and
// those whose names agree get the data written to, or read from, their file. A null name equals
// nothing, not even another null, so a tap with a null name among those compared is never hit.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool outputMatches(u16 i, const char* Module, const char* SubModule, const char* Function, const char* Entry) {
  const DBG_LISTENTRY& t = gv_aOutputList[i];
  return same(t.Module, Module) && same(t.SubModule, SubModule) && same(t.Function, Function) && same(t.Entry, Entry);
}

// Besides the flag this needs an output folder, which dbg_Init demands whenever output taps are
// given.
bool outputsOn() { return gv_bDBGInitialised == 1 && gv_szOutPath != nullptr; }

// Copies element i out bytewise, so the data may have any alignment.
template <class T>
T load(const void* p, u32 i) {
  T v;
  std::memcpy(&v, static_cast<const u8*>(p) + i * sizeof(T), sizeof(T));
  return v;
}

// Integers are written as their bit pattern in fixed-width hexadecimal, one per line, so an s16 of
// -2 becomes fffe. dbg_Input can read that back, because narrowing 65534 to s16 gives -2 again.
void writeData(FILE* f, const void* p, u16 n, DataType Type) {
  switch (Type) {
    case E_S8:
    case E_U8:
      for (u32 i = 0; i < n; ++i) std::fprintf(f, "%02x\n", unsigned(load<u8>(p, i)));
      break;
    case E_S16:
    case E_U16:
      for (u32 i = 0; i < n; ++i) std::fprintf(f, "%04x\n", unsigned(load<u16>(p, i)));
      break;
    case E_S32:
    case E_U32:
    case E_ENUM:
      for (u32 i = 0; i < n; ++i) std::fprintf(f, "%08x\n", unsigned(load<u32>(p, i)));
      break;
    case E_BOOL:
      // Booleans are read as 32-bit elements, not single bytes.
      for (u32 i = 0; i < n; ++i) std::fprintf(f, "%c\n", load<u32>(p, i) != 0 ? '1' : '0');
      break;
    case E_YKTCHAR:
      for (u32 i = 0; i < n; ++i) std::fputc(load<char>(p, i), f);
      std::fputc('\n', f);
      break;
    // Types without a format get this one line per call in place of their data.
    default: std::fputs("Logging of this Data Type not supported\n", f); break;
  }
}

int hexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The next hexadecimal number of the file: other characters are skipped up to its first
// digit, the first non-digit after it ends it; a '-' before that makes it negative for a
// signed type. The end of the file before a number ends the program.
s64 readNumber(FILE* f, bool isSigned) {
  // The sign is remembered across skipped characters, so "-1f" and "- 1f" both give -31.
  bool negative = false;
  int c = std::fgetc(f);
  while (c != EOF && hexDigit(c) < 0) {
    if (c == '-' && isSigned) negative = true;
    c = std::fgetc(f);
  }
  // Too little input ends the program, so a tap file must hold a number for every element asked
  // for.
  if (c == EOF) {
    std::fputs("End of file reached : input file not long enough", gv_ykstdout != nullptr ? gv_ykstdout : stdout);
    std::fflush(gv_ykstdout != nullptr ? gv_ykstdout : stdout);
    std::exit(-1);
  }
  // The character that ends a number is consumed. A "0x" prefix is not understood: "0x10" reads as
  // 0, and the next call then gets 16.
  u64 v = 0;
  for (; c != EOF && hexDigit(c) >= 0; c = std::fgetc(f)) v = v * 16 + u64(hexDigit(c));
  return negative ? -s64(v) : s64(v);
}

template <class T>
void store(void* p, u32 i, s64 v) {
  // The conversion keeps the low bits, so ffff stored as s16 becomes -1.
  const T t = T(v);
  std::memcpy(static_cast<u8*>(p) + i * sizeof(T), &t, sizeof(T));
}

// The names are printed without a null test; callers get here only after outputMatches, which
// refuses null names.
void lineHead(FILE* f, const char* SubModule, void* pInst, const char* Function) {
  std::fprintf(f, "%10s i:%10lx f:%s ", SubModule, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pInst)),
               Function);
}

// The caller owns `ap` and does its va_start and va_end. The line end is added here, so formats
// need none.
void outputArgV(const char* Module, const char* SubModule, void* pInst, const char* Function, const char* Entry,
                const char* FormString, va_list ap) {
  if (!outputsOn()) return;
  for (u16 i = 0; i < gv_OutputNbr; ++i) {
    if (!outputMatches(i, Module, SubModule, Function, Entry)) continue;
    FILE* f = gv_aOutputFile[i];
    lineHead(f, SubModule, pInst, Function);
    va_list copy;
    // vfprintf uses up its argument list, so each matching tap gets a fresh copy; without it a
    // second match would read spent arguments.
    va_copy(copy, ap);
    std::vfprintf(f, FormString, copy);
    va_end(copy);
    std::fputc('\n', f);
    std::fflush(f);
  }
}

}  // namespace

void dbg_OutputArg(const char* Module, const char* SubModule, void* pInst, const char* Function, const char* Entry,
                   const char* FormString, ...) {
  va_list ap;
  va_start(ap, FormString);
  outputArgV(Module, SubModule, pInst, Function, Entry, FormString, ap);
  va_end(ap);
}

// Each tap that matches gets the data. The flush makes them visible in the file after every call.
void dbg_Output(const char* Module, const char* SubModule, const char* Function, const char* Entry,
                const void* pDataStart, u16 u16DataLength, DataType Type) {
  if (!outputsOn() || pDataStart == nullptr) return;
  for (u16 i = 0; i < gv_OutputNbr; ++i) {
    if (!outputMatches(i, Module, SubModule, Function, Entry)) continue;
    writeData(gv_aOutputFile[i], pDataStart, u16DataLength, Type);
    std::fflush(gv_aOutputFile[i]);
  }
}

// The call carries no sub-module, so a tap's SubModule shapes its file name but plays no part in
// the match. The file stays open between calls, so successive calls read successive numbers. If
// several taps match, the last one's values remain.
void dbg_Input(const char* Module, const char* Function, const char* Entry, void* pDataStart, u16 u16DataLength,
               DataType Type) {
  if (gv_bDBGInitialised != 1 || gv_szInPath == nullptr || pDataStart == nullptr) return;
  for (u16 i = 0; i < gv_InputNbr; ++i) {
    const DBG_LISTENTRY& t = gv_aInputList[i];
    if (!same(t.Module, Module) || !same(t.Function, Function) || !same(t.Entry, Entry)) continue;
    FILE* f = gv_aInputFile[i];
    for (u32 k = 0; k < u16DataLength; ++k) {
      switch (Type) {
        case E_S8: store<s8>(pDataStart, k, readNumber(f, true)); break;
        case E_U8: store<u8>(pDataStart, k, readNumber(f, false)); break;
        case E_S16: store<s16>(pDataStart, k, readNumber(f, true)); break;
        case E_U16: store<u16>(pDataStart, k, readNumber(f, false)); break;
        case E_S32: store<s32>(pDataStart, k, readNumber(f, true)); break;
        case E_U32: store<u32>(pDataStart, k, readNumber(f, false)); break;
        default: return;  // other types are left alone
      }
    }
  }
}

// Only pointers are kept, so the names must outlive the object.
DbgTaps::DbgTaps(const char* szSubMod, const void* pInst, const char* szFunc, const char* szBlockName)
    : mod_(dbg_GetRegisteredModule(dbgInstance(pInst))),
      sub_(szSubMod),
      inst_(dbgInstance(pInst)),
      func_(szFunc),
      block_(szBlockName) {}

// The result is either Entry itself or the caller's buffer, which therefore has to live as long as
// the name is used. A joined name longer than 159 characters is cut, and the cut form is what gets
// compared.
const char* DbgTaps::entry(const char* Entry, char (&buf)[160]) const {
  if (block_ == nullptr) return Entry;
  std::snprintf(buf, sizeof buf, "%s_%s", Entry, block_);
  return buf;
}

// Writes the line itself because dbg_Output has no format for floats. The values 1 and 0.5 give
// "1.000000 0.500000" after the head, and Count is used in full, not narrowed to 16 bits.
void DbgTaps::Floats(const char* Entry, const float* pData, u32 Count) const {
  if (!outputsOn() || pData == nullptr) return;
  char name[160];
  const char* e = entry(Entry, name);
  for (u16 i = 0; i < gv_OutputNbr; ++i) {
    if (!outputMatches(i, mod_, sub_, func_, e)) continue;
    FILE* f = gv_aOutputFile[i];
    lineHead(f, sub_, inst_, func_);
    for (u32 k = 0; k < Count; ++k) std::fprintf(f, k ? " %f" : "%f", double(pData[k]));
    std::fputc('\n', f);
    std::fflush(f);
  }
}

// The length travels as 16 bits, so one call can carry at most 65535 elements.
void DbgTaps::Data(const char* Entry, const void* pData, u32 Count, DataType Type) const {
  char name[160];
  dbg_Output(mod_, sub_, func_, entry(Entry, name), pData, static_cast<u16>(Count), Type);
}

void DbgTaps::Line(const char* Entry, const char* FormString, ...) const {
  char name[160];
  va_list ap;
  va_start(ap, FormString);
  outputArgV(mod_, sub_, inst_, func_, entry(Entry, name), FormString, ap);
  va_end(ap);
}

void DbgTaps::Text(const char* Entry, const char* FormString, ...) const {
  char text[256];
  va_list ap;
  va_start(ap, FormString);
  const int n = std::vsnprintf(text, sizeof text, FormString, ap);
  va_end(ap);
  // vsnprintf returns the length the whole text would need, not what it stored. A 300-character
  // text therefore counts as the 255 that fit, and a formatting error as an empty line.
  u32 len = n < 0 ? 0 : (u32(n) < sizeof text ? u32(n) : u32(sizeof text - 1));
  // writeData ends the line itself, so "12,\n" goes out as the 3 characters before its newline.
  if (len > 0 && text[len - 1] == '\n') --len;
  char name[160];
  dbg_Output(mod_, sub_, func_, entry(Entry, name), text, static_cast<u16>(len), E_YKTCHAR);
}

// Only module, function and entry select the input tap; sub_ is not used here.
void DbgTaps::Input(const char* Entry, void* pData, u32 Count, DataType Type) const {
  char name[160];
  dbg_Input(mod_, func_, entry(Entry, name), pData, static_cast<u16>(Count), Type);
}

// len never exceeds 1023, which leaves room for the terminator. At len 1000 a piece of 50
// characters is cut to 23 and len becomes 1023, after which further calls return at once. A
// formatting error leaves len as it was.
void DbgTapLine::add(const char* FormString, ...) {
  if (len >= sizeof text - 1) return;
  va_list ap;
  va_start(ap, FormString);
  const int n = std::vsnprintf(text + len, sizeof text - len, FormString, ap);
  va_end(ap);
  if (n > 0) len = len + u32(n) < sizeof text ? len + u32(n) : u32(sizeof text - 1);
}

void dbgTapFloats(const char* szSubMod, const void* pInst, const char* szFunc, const char* szBlockName,
                  const char* Entry, const float* pData, u32 Count) {
  DbgTaps(szSubMod, pInst, szFunc, szBlockName).Floats(Entry, pData, Count);
}

// No block name is joined on, so Entry must equal the tap's Entry as it stands.
void dbgTapLine(const char* szSubMod, const void* pInst, const char* szFunc, const char* Entry, const char* FormString,
                ...) {
  va_list ap;
  va_start(ap, FormString);
  outputArgV(dbg_GetRegisteredModule(dbgInstance(pInst)), szSubMod, dbgInstance(pInst), szFunc, Entry, FormString, ap);
  va_end(ap);
}
