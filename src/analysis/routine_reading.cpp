// ReadRoutines: the passes over the components, the two readings of each
// procedure, giving up and reading again, final mode, the progress display and
// the debug trace; and the statement routine both readings share.
#include "analysis/routine_reading.h"

#include <algorithm>

#include "analysis/condcomp.h"
#include "analysis/evaluate_frame.h"
#include "analysis/local_tables.h"
#include "analysis/passes.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "analysis/token_resolution.h"
#include "analysis/vocabulary.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "core/status.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

namespace reading {

namespace {

// Whether a statement is a procedure's header: the other header of a procedure
// that has one under each branch of an #If stands in the body of the first.
bool IsProcedureHeader(std::string_view text) {
  size_t at = 0;
  const auto word = [&]() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t from = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '(') ++at;
    return text.substr(from, at - from);
  };
  std::string_view w = word();
  for (int scopes = 0; scopes < 2 && IsScopeKeyword(w); ++scopes) w = word();
  return at < text.size() && IsProcKeyword(w);  // a name follows the keyword
}

constexpr const char* kReadRoutinesProc = "ReadRoutines";
// The most of a procedure's text held in memory; the rest is read line by line.
constexpr int64_t kHeldText = 53248;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text, size_t from, size_t to) {
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

// The same into out (whose buffer is kept).
void TrimmedInto(const std::string& text, size_t from, size_t to, std::string& out) {
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  out.assign(text, from, to - from);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements.

StatementSource::StatementSource(Run& run, const std::string& held, const LineTable& lines, int32_t heldRows,
                                 int fileNumber, Reading reading)
    : run_(run),
      held_(held),
      lines_(lines),
      heldRows_(static_cast<size_t>(std::max(heldRows, 0))),
      file_(fileNumber),
      reading_(reading) {}

void StatementSource::AppendCodeOf(size_t row, std::string& out) {
  const LineIndexRow& r = lines_.Rows[row];
  if (r.CodeLength <= 0) return;
  if (row <= heldRows_) {
    size_t at = static_cast<size_t>(std::max(r.CodeStart, 1)) - 1;
    if (at >= held_.size()) return;
    out.append(held_, at, static_cast<size_t>(r.CodeLength));
    return;
  }
  if (file_ == 0) return;
  const size_t before = out.size();
  out.resize(before + static_cast<size_t>(r.CodeLength));
  platform::SeekChannel(file_, int64_t{r.CodeStart} - 1);
  out.resize(before + platform::GetBytes(file_, out.data() + before, static_cast<size_t>(r.CodeLength)));
}

// Takes the next line of code with its continuation lines into current_.
bool StatementSource::NextLine() {
  const size_t rows = lines_.Rows.size();
  while (row_ < rows && lines_.Rows[row_].CodeLength <= 0) ++row_;
  if (row_ >= rows) return false;
  const size_t first = row_;
  current_.clear();
  AppendCodeOf(row_++, current_);
  atLineStart_ = lines_.Rows[first].CodeStart == lines_.Rows[first].Start;
  while (current_.size() >= 2 && current_.compare(current_.size() - 2, 2, " _") == 0) {
    current_.pop_back();
    if (row_ >= rows) break;
    AppendCodeOf(row_++, current_);
  }
  while (!current_.empty() && IsBlank(current_.back())) current_.pop_back();
  line_ = static_cast<int32_t>(first);
  physicalLines_ = static_cast<int32_t>(row_ - first);
  // A line number becomes a label.
  if (!current_.empty() && current_[0] >= '0' && current_[0] <= '9') {
    size_t blank = current_.find_first_of(" \t");
    if (blank == std::string::npos) {
      if (current_.find_first_not_of("0123456789") == std::string::npos) current_ += ':';
    } else if (current_[blank - 1] != ':') {
      current_.insert(blank, ":");
    }
  }
  restAt_ = 0;
  return true;
}

void StatementSource::PassOver(const std::string& directive) {
  if (IsCondCompEnd(directive)) return;
  for (;;) {
    if (restAt_ >= current_.size() && !NextLine()) return;
    std::string piece = Trimmed(current_, restAt_, current_.size());
    restAt_ = current_.size();
    if (IsCondCompEnd(piece)) return;
  }
}

bool StatementSource::Next(Statement& statement) {
  for (;;) {
    bool fresh = false;
    if (restAt_ >= current_.size()) {
      if (!NextLine()) return false;
      fresh = true;
    }
    while (restAt_ < current_.size() && IsBlank(current_[restAt_])) ++restAt_;
    // The first ":" separates unless it stands in a string or date literal or
    // begins a named argument's ":=".
    size_t colon = std::string::npos;
    bool literal = false;
    for (size_t i = restAt_; i < current_.size(); ++i) {
      char c = current_[i];
      if (c == '"') {
        literal = !literal;
      } else if (c == '#' && !literal) {
        const size_t close = DateLiteralClose(current_, i);
        if (close != std::string::npos) i = close;
      } else if (c == ':') {
        size_t k = i + 1;
        while (k < current_.size() && IsBlank(current_[k])) ++k;
        bool named = k < current_.size() && current_[k] == '=';
        if (!literal && !named) colon = i;
        break;
      }
    }
    // The piece is read in the statement's own buffer.
    std::string& piece = statement.text;
    const bool atStart = fresh && atLineStart_;
    if (colon != std::string::npos) {
      TrimmedInto(current_, restAt_, colon, piece);
      restAt_ = colon + 1;
    } else {
      TrimmedInto(current_, restAt_, current_.size(), piece);
      restAt_ = current_.size();
    }
    if (piece.empty()) continue;
    statement.label = false;
    if (colon != std::string::npos && piece.find_first_of(" \t.") == std::string::npos) {
      const bool number = piece[0] >= '0' && piece[0] <= '9';
      // A line number, or a name at the first column, before a ":" is a label,
      // whatever procedure or Declare has that name (a word of the language
      // there is its statement); a name further in is no label.
      if ((atStart || number) && run_.names.ReservedWord(piece) == 0) {
        AddLabel(run_, piece, line_);
        statement.label = true;
      }
    }
    if (piece[0] == '#') {
      const int16_t before = run_.block;
      std::string directive = piece;
      const bool open = ConditionChainOpen();
      int32_t result = CondCompLine(directive);
      int32_t position = 1;
      std::string word = GetToken(position, directive, " \t");
      const bool alternative = cp1252::EqualsNoCase(word, "#Else") || cp1252::EqualsNoCase(word, "#ElseIf");
      if (alternative && !open) {
        // An #Else without its #If: outside any condition the lines up to its
        // #End are passed over; under the procedure's condition they keep it.
        if (before == 0) PassOver(directive);
        run_.block = ProcTable[static_cast<size_t>(run_.proc)].CondBlock;
      } else {
        run_.block = ToInteger(result);
      }
      continue;
    }
    if (reading_ == Reading::References && piece.size() >= 10 &&
        cp1252::EqualsNoCase(std::string_view(piece).substr(0, 10), "Attribute "))
      continue;
    statement.line = line_;
    statement.physicalLines = physicalLines_;
    return true;
  }
}

// ---------------------------------------------------------------------------
// The driver.

namespace {

class RoutineReader {
 public:
  RoutineReader(VBProjectRec& project, std::vector<ProjectFileRec>& files) : run_(project, files) {}
  void ReadAll();

 private:
  bool ReadProcedure(int32_t proc, int32_t component);
  bool ReadBody(const ProcRec& p, std::string& held, LineTable& lines, int32_t& heldRows);
  void OpenTrace();
  void TraceLine(const std::string& text);
  void TraceStatement(const Statement& s, bool givingUp);
  int32_t CountToRead() const;
  bool ReadUnreached();

  Run run_;
  int file_ = 0;
  bool trace_ = false;
  bool traceHeading_ = false, componentHeading_ = false, procedureHeading_ = false;
};

// Once every procedure an entry reaches is read, the procedures none reaches are
// read as well (once): what they call is referenced all the same, and the
// project does not build without it; they stay unreached. False when there are
// none.
bool RoutineReader::ReadUnreached() {
  if (run_.readingUnreached) return false;
  run_.readingUnreached = true;
  bool any = false;
  for (size_t i = 1; i < run_.toRead.size() && i < ProcReached.size(); ++i) {
    if (ProcReached[i] != 0) continue;
    run_.toRead[i] = 1;
    any = true;
  }
  return any;
}

int32_t RoutineReader::CountToRead() const {
  int32_t n = 0;
  for (size_t i = 1; i < run_.toRead.size(); ++i) n += run_.toRead[i] != 0 ? 1 : 0;
  return n;
}

// The trace is written to the debug log (the file its setting names, "%Project%"
// or "$Project" at its start standing for the project's folder), after the
// lines the run wrote there before; without a file named there is no trace.
void RoutineReader::OpenTrace() {
  const Settings& s = CurrentSettings();
  trace_ = !s.FilePaths[BatchRunning ? fpath::BatchDebugLog : fpath::DebugLog].empty();
}

void RoutineReader::TraceLine(const std::string& text) {
  if (trace_) WriteDebugLog(text);
}

void RoutineReader::TraceStatement(const Statement& s, bool givingUp) {
  if (!trace_) return;
  const ProjectFileRec& f = run_.files[static_cast<size_t>(run_.component)];
  bool report;
  if (BatchRunning && f.OptionExplicit == 0 && !run_.unusual) report = false;
  else if (run_.unusual) report = true;
  else if (run_.debugMode == 1)
    report = run_.trace.find("?urt") != std::string::npos || run_.trace.find("<?>") != std::string::npos ||
             run_.trace.find("unk") != std::string::npos;
  else if (run_.debugMode == 2) report = run_.trace.find('?') != std::string::npos;
  else report = true;
  if (!report) return;
  if (!traceHeading_) {
    traceHeading_ = true;
    TraceLine(std::string(60, '='));
    TraceLine(run_.project.File.FullPath);
    TraceLine("");
  }
  if (!componentHeading_) {
    componentHeading_ = true;
    TraceLine(platform::PathText(f.File.NameExt) + " O/E=" + std::to_string(f.OptionExplicit));
  }
  if (!procedureHeading_) {
    procedureHeading_ = true;
    TraceLine(ProcTable[static_cast<size_t>(run_.proc)].Name);
  }
  TraceLine(s.text);
  for (const std::string& note : run_.notes) TraceLine(note);
  TraceLine(std::to_string(run_.pass) + " " + run_.trace);
  if (givingUp) TraceLine("Bailing Out...");
  TraceLine("");
}

bool RoutineReader::ReadBody(const ProcRec& p, std::string& held, LineTable& lines, int32_t& heldRows) {
  const int64_t length = std::max(p.BodyLength, 0);
  const int64_t take = std::min(length, kHeldText);
  held.assign(static_cast<size_t>(take), '\0');
  if (take > 0) {
    platform::SeekChannel(file_, std::max<int64_t>(p.BodyOffset, 1) - 1);
    held.resize(platform::GetBytes(file_, held.data(), held.size()));
  }
  const bool partial = take < length && static_cast<int64_t>(held.size()) == take;
  if (partial) {
    // Cut after the last line end whose line is complete in memory.
    size_t cut = held.find_last_of("\r\n");
    if (cut != std::string::npos && held[cut] == '\r' && cut + 1 == held.size())
      cut = cut == 0 ? std::string::npos : held.find_last_of("\r\n", cut - 1);
    held.resize(cut == std::string::npos ? 0 : cut + 1);
  }
  heldRows = IndexLinesInText(held, lines, 0);
  if (partial) {
    int32_t position = p.BodyOffset + static_cast<int32_t>(held.size());
    int64_t sectionEnd = int64_t{p.StartOffset} + p.Length;
    IndexLinesFromFile(file_, position, static_cast<int32_t>(std::min<int64_t>(sectionEnd, INT32_MAX)), lines);
  }
  return true;
}

// Reads one procedure; false when the run must end (Abort).
bool RoutineReader::ReadProcedure(int32_t proc, int32_t component) {
  ProcRec& p = ProcTable[static_cast<size_t>(proc)];
  run_.proc = proc;
  run_.component = component;
  run_.ownCode = proc <= 65535 ? ItemCode(ik::Procedure, proc) : std::string();
  if (DisplayUpdating > 1) StatusRoutine(p.Name + " (" + vb::FormatNumber(p.LineCount, "#,0") + " lines)");
  procedureHeading_ = false;
  std::string held;
  LineTable lines;
  int32_t heldRows = 0;
  if (!RunStep(kReadRoutinesProc, [&] { ReadBody(p, held, lines, heldRows); })) return false;
  StatusAction(run_.pass == 1 ? std::string("Analyzing Procedures")
                              : "Analyzing Procedures: Pass " + std::to_string(run_.pass));
  BeginProcedure(run_);
  auto readAll = [&](Reading reading, const std::function<bool(const Statement&)>& each) {
    // Each reading starts under the procedure's own condition, no #If open.
    run_.block = p.CondBlock;
    BeginConditions(p.CondBlock);
    StatementSource source(run_, held, lines, heldRows, file_, reading);
    Statement s;
    for (;;) {
      bool more = false;
      bool go = true;
      if (!RunStep(kReadRoutinesProc, [&] { more = source.Next(s); }, s.text)) return false;
      if (!more) return true;
      if (!RunStep(kReadRoutinesProc, [&] { go = each(s); }, s.text)) return false;
      if (!go) return true;
    }
  };
  if (run_.declarationsDone[static_cast<size_t>(proc)] == 0) {
    if (!readAll(Reading::Declarations, [&](const Statement& s) {
          if (!IsProcedureHeader(s.text)) Declarations(run_, s);
          return true;
        }))
      return false;
    run_.declarationsDone[static_cast<size_t>(proc)] = 1;
  }
  BeginReferences(run_);
  bool gaveUp = false;
  if (!readAll(Reading::References, [&](const Statement& s) {
        if (IsProcedureHeader(s.text)) return true;
        ResolveStatement(run_, s.text, s.label);
        const bool givingUp = run_.giveUp && !run_.finalMode;
        if (run_.debugMode != 0) TraceStatement(s, givingUp);
        if (givingUp) {
          gaveUp = true;
          return false;
        }
        return true;
      }))
    return false;
  if (gaveUp) TakeBack(run_);
  else run_.toRead[static_cast<size_t>(proc)] = 0;
  return true;
}

void RoutineReader::ReadAll() {
  VBProjectRec& project = run_.project;
  std::vector<ProjectFileRec>& files = run_.files;
  const Settings& s = CurrentSettings();
  const int32_t n = evaluation::Entries(project.Counts[pc::Procs], ProcTable.size());
  if (ProcReached.size() < static_cast<size_t>(n) + 1) ProcReached.resize(static_cast<size_t>(n) + 1, 0);
  if (ProcIndexTable.size() < static_cast<size_t>(n) + 1) ProcIndexTable.resize(static_cast<size_t>(n) + 1);
  run_.toRead.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) run_.toRead[static_cast<size_t>(i)] = ProcReached[static_cast<size_t>(i)] != 0;
  run_.declarationsDone.assign(static_cast<size_t>(n) + 1, 0);
  run_.sameNameProcsDone.assign(static_cast<size_t>(n) + 1, 0);
  run_.sameNameVarsDone.assign(static_cast<size_t>(std::max(project.Counts[pc::Variables], 0)) + 1, 0);
  run_.inference = s.RunState[5] != 0;
  run_.debugMode = s.General[gen::DebugMode];
  if (run_.debugMode != 0) OpenTrace();
  PrepareResolution(run_);
  const int32_t codeFiles = std::clamp<int32_t>(project.CodeFileCount, 0, static_cast<int32_t>(files.size()) - 1);
  const double allLines = std::max(project.Counts[pc::Lines], 1);
  int32_t previous = -1;
  bool stop = false;
  for (int32_t k = 1; !stop; ++k) {
    run_.pass = k;
    int32_t read = 0;
    StatusAction(k == 1 ? std::string("Reading Procedures") : "Reading Procedures " + std::to_string(k));
    double linesDone = 0;
    if (DisplayUpdating != 0) StatusComplete("0%");
    for (int32_t c = 1; c <= codeFiles && !stop; ++c) {
      ProjectFileRec& f = files[static_cast<size_t>(c)];
      const std::vector<int32_t>* map =
          static_cast<size_t>(c) < ProcMap.size() ? &ProcMap[static_cast<size_t>(c)] : nullptr;
      const int32_t procs = map ? std::min<int32_t>(f.Counts[pc::Procs], static_cast<int32_t>(map->size()) - 1) : 0;
      if (procs > 0) {
        StatusFile(platform::PathInMessage(f.File.NameExt) + " (" + vb::FormatNumber(f.File.Lines, "#,0") + " lines)");
        if (DisplayUpdating != 0) StatusComplete(PercentText(linesDone / allLines));
        int opened = 0;
        if (!RunStep(kReadRoutinesProc, [&] { OpenSourceFile(f.File.FullPath, 4, opened); })) break;
        file_ = opened;
        componentHeading_ = false;
        for (int32_t m = 1; m <= procs && file_ != 0; ++m) {
          if (s.General[gen::Interaction] != 0) {
            platform::KeepAlive();
            if (CancelFlag) {
              stop = true;
              break;
            }
          }
          int32_t proc = (*map)[static_cast<size_t>(m)];
          if (proc < 1 || proc > n || run_.toRead[static_cast<size_t>(proc)] == 0) continue;
          if (!ReadProcedure(proc, c)) {
            stop = true;
            break;
          }
          ++read;
        }
        if (file_ != 0) platform::CloseChannel(file_);
        file_ = 0;
      }
      if (stop || CancelFlag) {
        stop = true;
        break;
      }
      linesDone += f.File.Lines;
      if (DisplayUpdating != 0 && c == codeFiles) StatusComplete(PercentText(linesDone / allLines));
      StatusOverall(PercentText(0.35 + 0.64 * std::min(1.0, linesDone / allLines)));
    }
    if (stop) break;
    const int32_t count = CountToRead();
    if (run_.debugMode != 0 && count > 0) {
      TraceLine(" Unresolved, Pass " + std::to_string(k));
      for (int32_t i = 1; i <= n; ++i)
        if (run_.toRead[static_cast<size_t>(i)] != 0) {
          const ProcRec& p = ProcTable[static_cast<size_t>(i)];
          const std::string object = static_cast<size_t>(p.Component) < files.size()
                                         ? files[static_cast<size_t>(p.Component)].ObjectName
                                         : std::string();
          TraceLine(object + "." + p.Name);
        }
    }
    // In final mode every procedure read is read to its end, so the count left
    // is what this pass reached behind itself: the loop goes on while a pass
    // reads anything. A final pass that read nothing leaves only procedures no
    // file holds, which are given up.
    if (run_.finalMode && read == 0) std::fill(run_.toRead.begin(), run_.toRead.end(), uint8_t{0});
    else if (count == previous && k > 2 && count != 0 && !run_.finalMode) {
      if (run_.debugMode != 0) TraceLine(platform::PathText(project.File.NameExt) + ": >> Unresolvable Tokens <<");
      run_.finalMode = true;
    }
    previous = count;
    if (CountToRead() == 0 && !ReadUnreached()) break;
  }
  CutLocalTables(project);
  project.Counts[pc::Conditions] = ConditionCount;
  if (file_ != 0) platform::CloseChannel(file_);
  file_ = 0;
}

}  // namespace

}  // namespace reading

void ReadRoutines(VBProjectRec& project, ProjectState& state) {
  reading::RoutineReader reader(project, state.Files);
  reader.ReadAll();
}

}  // namespace kelm
