// Building and reading the cells of one record's text form under the error
// routine (internal to the record converters).
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "core/errhandl.h"
#include "template/textform.h"

namespace kelm::conv {

// Whether a line read while the check is alive was cut short: a record in it
// whose braces do not close, or that holds fewer cells than its kind writes.
// The readers of the records note it; the reader of a file's line reports it.
// Outside a check nothing is noted.
class CutShortCheck {
 public:
  CutShortCheck();
  ~CutShortCheck();
  CutShortCheck(const CutShortCheck&) = delete;
  CutShortCheck& operator=(const CutShortCheck&) = delete;
  bool Found() const { return found_; }
  // Marks the innermost check alive.
  static void Note();

 private:
  CutShortCheck* outer_;
  bool found_ = false;
};

// The cells of a record being written. Every step runs under the error routine
// with the converter's name; after an Abort the text is empty.
class Out {
 public:
  explicit Out(const char* proc) : steps_(proc) {}
  void Num(int64_t v) { cells_.push_back(NumberCell(v)); }
  void Text(const std::string& s) { cells_.push_back(TextCell(s)); }
  void Raw(std::string s) { cells_.push_back(std::move(s)); }
  // One step; a nested writer that fails (returns false) ends the record.
  bool Step(const std::function<void()>& fn) { return ok_ && (ok_ = steps_.Run(fn)); }
  bool Nested(const std::function<bool(std::string&)>& write) {
    if (!ok_) return false;
    std::string nested;
    bool inner = true;
    if (!steps_.Run([&] { inner = write(nested); }) || !inner) return ok_ = false;
    Raw(std::move(nested));
    return true;
  }
  bool Finish(std::string& text) {
    text = ok_ ? ArrayToString(cells_) : std::string();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  Steps steps_;
  Cells cells_{std::string()};
  bool ok_ = true;
};

// The cells of a record being read; a missing cell reads as empty. Braces that
// do not close are noted to the cut-short check.
class In {
 public:
  In(const char* proc, const std::string& text) : steps_(proc) {
    bool bracesClose = true;
    ok_ = ArrayString(text, cells_, bracesClose) > 0;
    if (!bracesClose) CutShortCheck::Note();
  }
  int32_t NumCells() const { return static_cast<int32_t>(cells_.size()) - 1; }
  // Notes a record of fewer than n cells to the cut-short check; the writers
  // always write every cell of a record's kind.
  void Holds(int64_t n) const {
    if (NumCells() < n) CutShortCheck::Note();
  }
  const std::string& Cell(int64_t i) const {
    static const std::string empty;
    return i >= 1 && i < static_cast<int64_t>(cells_.size()) ? cells_[static_cast<size_t>(i)] : empty;
  }
  bool Step(const std::function<void()>& fn) { return ok_ && (ok_ = steps_.Run(fn)); }
  bool Long(int64_t i, int32_t& field) {
    return Step([&] { field = CellLong(Cell(i)); });
  }
  bool Int(int64_t i, int16_t& field) {
    return Step([&] { field = CellInt(Cell(i)); });
  }
  bool Text(int64_t i, std::string& field) {
    return Step([&] { field = CellText(Cell(i)); });
  }
  bool Nested(int64_t i, const std::function<bool(const std::string&)>& read) {
    if (!ok_) return false;
    bool inner = true;
    if (!steps_.Run([&] { inner = read(Cell(i)); }) || !inner) return ok_ = false;
    return true;
  }
  // Reads a count into n. A count outside low..high is reported (error 9) after
  // n was set to the nearest limit, so Ignore goes on with that.
  bool Count(int64_t i, int32_t& n, int32_t low, int32_t high, const char* what) {
    return Step([&] {
      int32_t v = CellLong(Cell(i));
      n = std::clamp(v, low, high);
      if (n != v) ReportCount(what, v, low, high);
    });
  }
  bool ok() const { return ok_; }

  [[noreturn]] static void ReportCount(const char* what, int64_t value, int64_t low, int64_t high) {
    Raise(9, std::string(what) + " " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
                 std::to_string(high) + ")");
  }

 private:
  Steps steps_;
  Cells cells_;
  bool ok_ = true;
};

// A converter by direction: 0 returns the record's text, 1 fills the record from text.
template <typename R, typename W, typename Rd>
std::string Convert(int direction, R& rec, const std::string& text, W write, Rd read) {
  if (direction == 0) {
    std::string out;
    write(rec, out);
    return out;
  }
  if (direction == 1) read(text, rec);
  return {};
}

}  // namespace kelm::conv
