// Data taps switched on for a test: the debug facility writes the named taps into a fresh temp
// folder while the object lives, and the test reads each tap's lines back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speech/dbgspi/dbgspi.h"

// The file the facility writes tap t to, in folder dir.
inline std::filesystem::path tapPath(const std::filesystem::path& dir, const DBG_LISTENTRY& t) {
  return dir / (std::string(t.Module) + "_" + t.SubModule + "_" + t.Function + "_" + t.Entry + ".txt");
}

class TapsOn {
 public:
  explicit TapsOn(std::vector<DBG_LISTENTRY> taps) : taps_(std::move(taps)) {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("taps_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir_);
    ok_ = dbg_Init(0, nullptr, dir_.c_str(), taps_.data(), u16(taps_.size()), nullptr, nullptr, 0) == 0;
  }
  ~TapsOn() {
    dbg_Close();
    std::filesystem::remove_all(dir_);
  }
  TapsOn(const TapsOn&) = delete;
  TapsOn& operator=(const TapsOn&) = delete;

  bool ok() const { return ok_; }
  // The lines written so far to tap i, without the empty ones (a format that ends in a newline
  // of its own leaves one behind each line).
  std::vector<std::string> lines(size_t i) const {
    std::ifstream f(tapPath(dir_, taps_[i]));
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);)
      if (!l.empty()) out.push_back(l);
    return out;
  }
  // The numbers after a formatted line's head ("<sub-module> i:<instance> f:<function> ").
  static std::vector<double> values(const std::string& line) {
    std::istringstream s(line.substr(line.find(" f:") + 3));
    std::string function;
    s >> function;
    std::vector<double> v;
    for (double x; s >> x;) v.push_back(x);
    return v;
  }

 private:
  std::vector<DBG_LISTENTRY> taps_;
  std::filesystem::path dir_;
  bool ok_ = false;
};
