#include "analysis/user_fields.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "analysis/records.h"
#include "core/errhandl.h"
#include "core/progress.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "core/status.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

constexpr const char* kProcName = "FindUserFields";
// UserFieldValueIndex holds 2 x (items + 1) x (fields + 1) entries: past this
// many (128 MB) it is not built and the search reports "Out of memory".
constexpr int64_t kMaxValueIndexEntries = int64_t{1} << 25;
constexpr size_t npos = std::string::npos;

// n held within 0 .. size - 1: how many entries of a 1-based table of size elements to use.
int32_t Bounded(int32_t n, size_t size) {
  const int64_t top = std::max<int64_t>(static_cast<int64_t>(size) - 1, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, top));
}

// ---------------------------------------------------------------------------
// Skip prefixes.

struct SkipPrefixList {
  std::string source;  // the SkipPrefixes text the list was built from
  std::vector<std::string> prefixes;
};

SkipPrefixList& SkipPrefixesParsed() {
  static SkipPrefixList list;
  return list;
}

// Splits the text at blanks; "[]" stands for a blank and a leading apostrophe
// is dropped. Empty prefixes (two blanks in a row, an apostrophe alone) would
// exclude every line and are left out.
void BuildSkipPrefixes(SkipPrefixList& list, const std::string& source) {
  list.source = source;
  list.prefixes.clear();
  size_t pos = 0;
  while (pos <= source.size()) {
    const size_t blank = source.find(' ', pos);
    std::string prefix = source.substr(pos, blank == npos ? npos : blank - pos);
    pos = blank == npos ? source.size() + 1 : blank + 1;
    prefix = vb::Replace(prefix, "[]", " ");
    // The text compared is trimmed after its apostrophe, so a blank there could never match.
    if (!prefix.empty() && prefix[0] == '\'') prefix = vb::LTrim(std::string_view(prefix).substr(1));
    if (!prefix.empty()) list.prefixes.push_back(std::move(prefix));
  }
}

using cp1252::StartsWithNoCase;

// ---------------------------------------------------------------------------
// Lines of a region.

enum class LineKind { Empty, Comment, Code };

struct SourceLine {
  LineKind kind = LineKind::Empty;
  std::string text;   // tabs as blanks, trimmed
  size_t marker = 0;  // length of the comment marker ("'" or "Rem")
};

// The lines of text[begin, end); lines end in CR LF, LF or CR.
class RegionLines {
 public:
  RegionLines(const std::string& text, size_t begin, size_t end) : text_(text), pos_(begin), end_(end) {}
  bool Next(SourceLine& line) {
    if (pos_ >= end_) return false;
    size_t stop = pos_;
    while (stop < end_ && text_[stop] != '\r' && text_[stop] != '\n') ++stop;
    std::string raw = text_.substr(pos_, stop - pos_);
    pos_ = stop;
    if (pos_ < end_ && text_[pos_] == '\r') ++pos_;
    if (pos_ < end_ && text_[pos_] == '\n' && (pos_ == stop || text_[pos_ - 1] == '\r')) ++pos_;
    std::replace(raw.begin(), raw.end(), '\t', ' ');
    line.text = vb::Trim(raw);
    line.marker = 0;
    if (line.text.empty()) {
      line.kind = LineKind::Empty;
    } else if (line.text[0] == '\'') {
      line.kind = LineKind::Comment;
      line.marker = 1;
    } else if (line.text.size() > 3 && StartsWithNoCase(line.text, "rem ")) {
      line.kind = LineKind::Comment;
      line.marker = 3;
    } else {
      line.kind = LineKind::Code;
    }
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_, end_;
};

// A code line ending in " _" continues on the next line.
bool Continues(const std::string& code) {
  const size_t n = code.size();
  return n >= 1 && code[n - 1] == '_' && (n == 1 || code[n - 2] == ' ');
}

// ---------------------------------------------------------------------------
// The names of one level, for finding "name" followed by a delimiter anywhere
// in a line: names are kept by length and by a hash of their folded text, so a
// line is searched in one pass over its delimiters whatever the number of
// fields.

class NameIndex {
 public:
  // The field index of a name (without regard to case), 0 when unknown.
  int32_t Find(const std::string& folded) const {
    auto it = byName_.find(folded);
    return it == byName_.end() ? 0 : it->second;
  }
  // Registers field index for the name; the first field of a name keeps it.
  void Add(const std::string& name, int32_t index) {
    std::string folded = cp1252::LowerCase(name);
    if (folded.empty() || !byName_.emplace(folded, index).second) return;
    byKey_[Key(Hash(folded, 0, folded.size()), folded.size())].push_back(index);
    lengths_.insert(folded.size());
    if (static_cast<size_t>(index) >= folded_.size()) folded_.resize(static_cast<size_t>(index) + 1);
    folded_[static_cast<size_t>(index)] = std::move(folded);
  }

  // The first field (in field order, then in the order of the delimiters)
  // whose name followed by one of its delimiters the folded line holds, with the
  // position after that delimiter's first such place; 0 when none.
  // delimiterOrder maps a folded character to its delimiter's order (-1 none).
  int32_t FindInLine(const std::string& folded, const std::array<int, 256>& delimiterOrder, size_t& after) {
    if (byName_.empty()) return 0;
    int32_t bestField = std::numeric_limits<int32_t>::max();
    int bestOrder = std::numeric_limits<int>::max();
    bool hashed = false;
    for (size_t p = 0; p < folded.size(); ++p) {
      const int order = delimiterOrder[static_cast<unsigned char>(folded[p])];
      if (order < 0) continue;
      if (!hashed) {
        PrefixHashes(folded);
        hashed = true;
      }
      for (size_t length : lengths_) {
        if (length > p) break;
        auto it = byKey_.find(Key(Substring(p - length, p), length));
        if (it == byKey_.end()) continue;
        for (int32_t field : it->second) {
          if (field > bestField || (field == bestField && order >= bestOrder)) continue;
          if (std::string_view(folded).substr(p - length, length) != folded_[static_cast<size_t>(field)]) continue;
          bestField = field;
          bestOrder = order;
          after = p + 1;
        }
      }
    }
    return bestField == std::numeric_limits<int32_t>::max() ? 0 : bestField;
  }

 private:
  static constexpr uint64_t kBase = 1000003;
  static uint64_t Key(uint64_t hash, size_t length) { return hash ^ (length * 0x9E3779B97F4A7C15ull); }
  static uint64_t Hash(const std::string& s, size_t from, size_t to) {
    uint64_t h = 0;
    for (size_t i = from; i < to; ++i) h = h * kBase + static_cast<unsigned char>(s[i]) + 1;
    return h;
  }
  void PrefixHashes(const std::string& s) {
    prefix_.assign(s.size() + 1, 0);
    power_.assign(s.size() + 1, 1);
    for (size_t i = 0; i < s.size(); ++i) {
      prefix_[i + 1] = prefix_[i] * kBase + static_cast<unsigned char>(s[i]) + 1;
      power_[i + 1] = power_[i] * kBase;
    }
  }
  uint64_t Substring(size_t from, size_t to) const { return prefix_[to] - prefix_[from] * power_[to - from]; }

  std::unordered_map<std::string, int32_t> byName_;
  std::unordered_map<uint64_t, std::vector<int32_t>> byKey_;
  std::set<size_t> lengths_;
  std::vector<std::string> folded_;  // by field index
  std::vector<uint64_t> prefix_, power_;
};

// ---------------------------------------------------------------------------
// The search.

class Search {
 public:
  Search(ProjectState& state, const UserFieldOptions& options, UserField& fileFields, UserField& procFields,
         int caller, QWidget* form)
      : state_(state), options_(options), caller_(caller), form_(form) {
    levels_[uflevel::File].fields = &fileFields;
    levels_[uflevel::Procedure].fields = &procFields;
    findNames_ = (options.SearchMode & ufsearch::Fields) != 0;
    findValues_ = (options.SearchMode & ufsearch::Values) != 0;
    capture_ = options.CaptureComments != 0;
    delimiterOrder_.fill(-1);
    for (char c : options.FieldNameDelimiters) {
      const unsigned char folded = cp1252::ToLower(static_cast<unsigned char>(c));
      if (delimiterOrder_[folded] >= 0) continue;  // a repeated delimiter adds nothing
      delimiterOrder_[folded] = static_cast<int>(delimiters_.size());
      delimiters_.push_back(static_cast<char>(folded));
    }
    codeFiles_ = Bounded(state.Project.CodeFileCount, state.Files.size());
    procs_ = Bounded(state.Project.Counts[pc::Procs], state.ProcTable.size());
  }

  void Run() {
    Steps steps(kProcName);
    ShowAction("Scanning for User Fields");
    if (caller_ == ufcaller::Dialog && form_)
      ProgBar(progbar::kSet, form_, codeFiles_ * std::max(ProgBarInfo.Step, 1), 0);
    steps.Run([&] { Prepare(); });
    for (int32_t file = 1; file <= codeFiles_ && !steps.Aborted() && !CancelFlag; ++file) {
      steps.Run([&] { Component(file); });
      if (caller_ == ufcaller::Driver)
        StatusComplete(PercentText(static_cast<double>(file) / codeFiles_));
      else if (form_)
        ProgBar(progbar::kStep, form_, 0, 0);
    }
    if (!steps.Aborted() && !CancelFlag && options_.MinFrequency != 0 && (findNames_ || findValues_)) {
      ShowAction("Frequency Analysis");
      steps.Run([&] { DropRareFields(); });
    }
    if (!steps.Aborted() && !CancelFlag && findValues_) {
      ShowAction("Calculating Indices");
      steps.Run([&] { CollectValues(); }) && steps.Run([&] { BuildValueIndex(); });
    }
    if (caller_ == ufcaller::Dialog && form_) {
      ProgBar(progbar::kSet, form_, ProgBarInfo.Max, ProgBarInfo.Max);
      ShowAction("");
    }
  }

 private:
  struct Level {
    UserField* fields = nullptr;
    NameIndex names;
    // The values found, by (item, field): sparse, since most items hold few of the fields.
    std::map<std::pair<int32_t, int32_t>, std::string> scratch;
    // (item, field, value index) of each value, once the values are collected.
    std::vector<std::array<int32_t, 3>> entries;
  };
  // The value being collected over several comment lines.
  struct Collecting {
    bool active = false;
    int32_t field = 0;
    std::string value;
  };

  void ShowAction(const std::string& text) {
    if (caller_ == ufcaller::Driver) {
      StatusAction(text);
    } else if (form_) {
      if (auto* label = form_->findChild<QLabel*>("Action")) label->setText(cp1252::ToQString(text));
    }
  }

  // A record whose arrays and Count disagree is cut to what it holds.
  static void Normalise(UserField& uf) {
    int32_t n = std::max(uf.Count, 0);
    n = std::min<int32_t>(n, std::max<int32_t>(static_cast<int32_t>(uf.Names.size()) - 1, 0));
    uf.Count = n;
    const size_t size = static_cast<size_t>(n) + 1;
    uf.Names.resize(size);
    uf.Freq.resize(size, 0);
    uf.NUV.resize(size, 0);
    uf.Values.resize(size);
    for (auto& values : uf.Values)
      if (values.empty()) values.assign(1, std::string());
  }

  static void ClearFields(UserField& uf) {
    uf.Count = 0;
    uf.Names.assign(1, std::string());
    uf.Freq.assign(1, 0);
    uf.NUV.assign(1, 0);
    uf.Values.assign(1, std::vector<std::string>(1));
  }

  // Step 2: the lists to search with, the scratch and the comment arrays.
  void Prepare() {
    // A search for neither names nor values (comments only) leaves the lists as they are.
    if (findNames_ || findValues_) {
      for (Level& level : levels_) {
        UserField& uf = *level.fields;
        Normalise(uf);
        // Names found anew: the values of the former names mean nothing for them.
        if (findNames_) ClearFields(uf);
        std::fill(uf.Freq.begin(), uf.Freq.end(), 0);
        for (int32_t j = 1; j <= uf.Count; ++j) level.names.Add(uf.Names[static_cast<size_t>(j)], j);
      }
      if (findNames_ && !findValues_) state_.UserFieldValueIndex = LongArray3{};
    }
    if (capture_) {
      state_.FileComments.assign(static_cast<size_t>(std::max(state_.Project.FileCount, 0)) + 1, std::string());
      state_.ProcComments.assign(static_cast<size_t>(procs_) + 1, std::string());
    }
  }

  // Step 3: one code component, its file level and then each procedure.
  void Component(int32_t file) {
    const ProjectFileRec& f = state_.Files[static_cast<size_t>(file)];
    if (caller_ == ufcaller::Driver) StatusFile(platform::PathInMessage(f.File.NameExt));
    SourceText source;
    if (!ReadSourceFile(f.File.FullPath, source))
      Raise(platform::Stamp(f.File.FullPath).exists ? err::kPathFileAccess : err::kFileNotFound);
    const std::string& text = source.bytes;
    const size_t size = text.size();
    const size_t begin = static_cast<size_t>(std::max(f.HeaderEndOffset, 1)) - 1;
    if (begin >= size) return;  // the attribute block reaches the end of the file
    const size_t end = f.ProcSectionOffset > 0 ? std::min(static_cast<size_t>(f.ProcSectionOffset) - 1, size) : size;
    Region(levels_[uflevel::File], file, Comments(state_.FileComments, file), text, begin, end, false);

    // The procedures in their order in the file; a start outside the file is skipped.
    std::vector<std::pair<int32_t, size_t>> procs;
    if (static_cast<size_t>(file) < state_.ProcMap.size()) {
      const std::vector<int32_t>& row = state_.ProcMap[static_cast<size_t>(file)];
      const int32_t n = Bounded(f.Counts[pc::Procs], row.size());
      for (int32_t k = 1; k <= n; ++k) {
        const int32_t proc = row[static_cast<size_t>(k)];
        if (proc < 1 || proc > procs_) continue;
        const int32_t start = state_.ProcTable[static_cast<size_t>(proc)].StartOffset;
        if (start < 1 || static_cast<size_t>(start) > size) continue;
        procs.emplace_back(proc, static_cast<size_t>(start) - 1);
      }
    }
    for (size_t k = 0; k < procs.size(); ++k) {
      const size_t from = procs[k].second;
      const size_t to = k + 1 < procs.size() && procs[k + 1].second > from ? procs[k + 1].second : size;
      Region(levels_[uflevel::Procedure], procs[k].first, Comments(state_.ProcComments, procs[k].first), text, from,
             to, true);
    }
  }

  std::string* Comments(std::vector<std::string>& texts, int32_t item) const {
    return capture_ && item >= 0 && static_cast<size_t>(item) < texts.size() ? &texts[static_cast<size_t>(item)]
                                                                             : nullptr;
  }

  // One region: the file level ends at a code line other than Option, Def or
  // #...; a procedure's at the first code line after its header.
  void Region(Level& level, int32_t item, std::string* captured, const std::string& text, size_t begin, size_t end,
              bool procedure) {
    RegionLines lines(text, begin, end);
    SourceLine line;
    Collecting collecting;
    bool headerSeen = false, inHeader = false;
    while (lines.Next(line)) {
      switch (line.kind) {
        case LineKind::Empty:
          if (collecting.active && options_.FieldEnd[fieldend::BlankLine] != 0) Store(level, item, collecting);
          break;
        case LineKind::Comment:
          CommentLine(level, item, captured, line, collecting);
          break;
        case LineKind::Code:
          if (collecting.active) Store(level, item, collecting);
          if (!procedure) {
            if (!StartsWithNoCase(line.text, "Option") && !StartsWithNoCase(line.text, "Def") && line.text[0] != '#')
              return;
          } else if (!headerSeen || inHeader) {
            headerSeen = true;
            inHeader = Continues(line.text);
          } else {
            return;
          }
          break;
      }
    }
    // A value still being collected at the region's end is dropped.
  }

  void CommentLine(Level& level, int32_t item, std::string* captured, const SourceLine& line, Collecting& collecting) {
    if (!PassesSkipPrefixes(line.text, options_)) return;
    const std::string body = vb::Trim(std::string_view(line.text).substr(line.marker));
    if (captured) {
      if (!captured->empty()) *captured += "\r\n";
      *captured += body;
    }
    if (collecting.active) {
      if (body.empty()) {
        if (options_.FieldEnd[fieldend::BlankComment] != 0) Store(level, item, collecting);
        return;
      }
      collecting.value += ' ';
      collecting.value += body;
      return;
    }
    if (!findNames_ && !findValues_) return;
    const std::string folded = cp1252::LowerCase(line.text);
    if (findNames_) FindNames(level, line, folded);
    if (findValues_) FindValue(level, item, line, folded, collecting);
  }

  // Bit 1: the text between the comment marker and each delimiter's first place names a field.
  void FindNames(Level& level, const SourceLine& line, const std::string& folded) {
    UserField& uf = *level.fields;
    for (char delimiter : delimiters_) {
      const size_t at = folded.find(delimiter, line.marker);
      if (at == npos) continue;
      std::string name = vb::Trim(std::string_view(line.text).substr(line.marker, at - line.marker));
      if (name.empty()) continue;
      int32_t field = level.names.Find(cp1252::LowerCase(name));
      if (field == 0) {
        field = ++uf.Count;
        uf.Names.push_back(name);
        uf.Freq.push_back(findValues_ ? 0 : 1);
        uf.NUV.push_back(0);
        uf.Values.emplace_back(1);
        level.names.Add(name, field);
        if (caller_ == ufcaller::Driver && DisplayUpdating != 0) StatusRoutine(name);
      } else if (!findValues_) {
        ++uf.Freq[static_cast<size_t>(field)];
      }
    }
  }

  // Bit 2: the first field named on the line starts a value.
  void FindValue(Level& level, int32_t item, const SourceLine& line, const std::string& folded,
                 Collecting& collecting) {
    size_t after = 0;
    const int32_t field = level.names.FindInLine(folded, delimiterOrder_, after);
    if (field == 0) return;
    ++level.fields->Freq[static_cast<size_t>(field)];
    collecting.active = true;
    collecting.field = field;
    collecting.value = vb::Trim(std::string_view(line.text).substr(after));
    if (options_.FieldEnd[fieldend::NewLine] != 0) Store(level, item, collecting);
  }

  static void Store(Level& level, int32_t item, Collecting& collecting) {
    level.scratch.insert_or_assign({item, collecting.field}, std::move(collecting.value));
    collecting = Collecting{};
  }

  // Step 4: fields found fewer than MinFrequency times go, with their values.
  void DropRareFields() {
    for (Level& level : levels_) {
      UserField& uf = *level.fields;
      std::vector<int32_t> renumber(static_cast<size_t>(uf.Count) + 1, 0);
      int32_t kept = 0;
      for (int32_t j = 1; j <= uf.Count; ++j) {
        const size_t J = static_cast<size_t>(j);
        if (uf.Freq[J] < options_.MinFrequency) continue;
        const size_t K = static_cast<size_t>(++kept);
        renumber[J] = kept;
        if (K == J) continue;
        uf.Names[K] = std::move(uf.Names[J]);
        uf.Freq[K] = uf.Freq[J];
        uf.NUV[K] = uf.NUV[J];
        uf.Values[K] = std::move(uf.Values[J]);
      }
      uf.Count = kept;
      const size_t size = static_cast<size_t>(kept) + 1;
      uf.Names.resize(size);
      uf.Freq.resize(size);
      uf.NUV.resize(size);
      uf.Values.resize(size);
      std::map<std::pair<int32_t, int32_t>, std::string> scratch;
      for (auto& [key, value] : level.scratch)
        if (const int32_t field = renumber[static_cast<size_t>(key.second)]; field != 0)
          scratch.emplace(std::make_pair(key.first, field), std::move(value));
      level.scratch = std::move(scratch);
    }
  }

  // Step 5: the distinct values of each field (without regard to case), in the
  // order of the items.
  void CollectValues() {
    for (Level& level : levels_) {
      UserField& uf = *level.fields;
      const size_t size = static_cast<size_t>(uf.Count) + 1;
      uf.NUV.assign(size, 0);
      uf.Values.assign(size, std::vector<std::string>(1));
      std::vector<std::unordered_map<std::string, int32_t>> known(size);
      level.entries.clear();
      for (const auto& [key, raw] : level.scratch) {
        const auto [item, field] = key;
        std::string value = vb::Trim(raw);
        if (value.empty()) continue;
        const size_t F = static_cast<size_t>(field);
        auto [it, added] = known[F].emplace(cp1252::LowerCase(value), uf.NUV[F] + 1);
        if (added) {
          ++uf.NUV[F];
          uf.Values[F].push_back(std::move(value));
        }
        level.entries.push_back({item, field, it->second});
      }
      level.scratch.clear();
    }
  }

  void BuildValueIndex() {
    LongArray3& index = state_.UserFieldValueIndex;
    index = LongArray3{};
    const int64_t items = std::max(codeFiles_, procs_);
    const int64_t fields = std::max(levels_[0].fields->Count, levels_[1].fields->Count);
    const int64_t entries = 2 * (items + 1) * (fields + 1);
    if (entries > kMaxValueIndexEntries)
      Raise(err::kOutOfMemory, "The value index of " + std::to_string(fields) + " user fields over " +
                                   std::to_string(items) + " items is too large; raise the minimum frequency");
    index.LBound = {0, 0, 0};
    index.UBound = {1, static_cast<int32_t>(items), static_cast<int32_t>(fields)};
    index.Data.assign(static_cast<size_t>(entries), 0);
    for (int32_t level = 0; level <= 1; ++level)
      for (const auto& [item, field, value] : levels_[static_cast<size_t>(level)].entries)
        index.Data[static_cast<size_t>(level + 2 * (item + (items + 1) * field))] = value;
  }

  ProjectState& state_;
  const UserFieldOptions& options_;
  int caller_;
  QWidget* form_;
  std::array<Level, 2> levels_;
  bool findNames_ = false, findValues_ = false, capture_ = false;
  std::vector<char> delimiters_;        // folded, in order, each once
  std::array<int, 256> delimiterOrder_;  // folded character -> its order, -1 when not a delimiter
  int32_t codeFiles_ = 0, procs_ = 0;
};

}  // namespace

bool PassesSkipPrefixes(const std::string& text, const UserFieldOptions& options) {
  SkipPrefixList& list = SkipPrefixesParsed();
  if (list.source != options.SkipPrefixes) BuildSkipPrefixes(list, options.SkipPrefixes);
  if (list.prefixes.empty()) return true;
  std::string t = vb::Trim(text);
  if (!t.empty() && t[0] == '\'') t = vb::Trim(std::string_view(t).substr(1));
  for (const std::string& prefix : list.prefixes) {
    if (StartsWithNoCase(t, prefix)) return false;
    if (options.PatternMatching != 0 && vb::LikeText(t, prefix)) return false;
  }
  return true;
}

void FindUserFieldsIn(ProjectState& state, const UserFieldOptions& options, UserField& fileFields,
                      UserField& procFields, int caller, QWidget* form) {
  Search(state, options, fileFields, procFields, caller, form).Run();
}

}  // namespace kelm
