/*
 * Records what each procedure declares and contains into project-wide tables whose entries start
 * at index 1. Each record is added with Append, which raises the table's count. CountOne raises
 * the component file's count, and Extend lengthens the procedure's run in ProcIndexTable, which
 * holds a first index and a count. The Run's per-procedure maps point at those entries: locals and
 * unresolved by folded name, strings and numbers by exact token. BeginProcedure rebuilds locals
 * from the runs and empties the other maps; TakeBack drops a procedure's literal and unresolved
 * runs by lowering the counts; CutLocalTables trims the tables to their counts.
 */
#include "analysis/local_tables.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "analysis/evaluate_frame.h"
#include "analysis/lookups.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "core/lexers.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/vbrt.h"

namespace kelm::reading {

std::string NameKey(const std::string& name) { return cp1252::LowerCase(name); }

// Folds into the run's reusable scratchKey, so the returned reference changes with the next call
// on the same run. The 256-entry table is built once with cp1252::ToLower, giving one lookup per
// byte.
const std::string& ScratchKey(Run& run, const std::string& name) {
  static const std::array<unsigned char, 256> fold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = cp1252::ToLower(static_cast<unsigned char>(c));
    return table;
  }();
  run.scratchKey.assign(name);
  for (char& c : run.scratchKey) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  return run.scratchKey;
}

namespace {

constexpr int32_t kGrowth = 32;
constexpr const char* kListDelimiters = ",( \t";

// The entry after the last of a table whose count grows by one.
template <class Rec>
Rec& Append(std::vector<Rec>& table, int32_t& count) {
  // Entries live at 1..count and index 0 is never handed out; a negative count counts as empty.
  // The table keeps kGrowth spare entries past count: from count 0 and an empty table, the first
  // append makes count 1, resizes to 33 entries and returns entry 1.
  if (count < 0) count = 0;
  if (count == INT32_MAX) Raise(err::kOverflow);
  ++count;
  if (static_cast<size_t>(count) >= table.size()) {
    // The capacity doubles, so that the entries are not moved again and again.
    if (table.capacity() < static_cast<size_t>(count) + kGrowth) table.reserve(2 * (static_cast<size_t>(count) + kGrowth));
    table.resize(static_cast<size_t>(count) + kGrowth);
  }
  Rec& r = table[static_cast<size_t>(count)];
  // Resetting makes the returned entry start from default values, whatever the slot held.
  r = Rec{};
  return r;
}

ProcIndexRec& IndexOf(Run& run) {
  // Grows ProcIndexTable so that run.proc has an entry; new entries start with empty runs.
  if (static_cast<size_t>(run.proc) >= ProcIndexTable.size()) ProcIndexTable.resize(static_cast<size_t>(run.proc) + 1);
  return ProcIndexTable[static_cast<size_t>(run.proc)];
}

// One more entry of count k (namespace pc) for the project and the procedure's component.
void CountOne(Run& run, int k) {
  if (ProjectFileRec* f = evaluation::FileOf(run.files, run.component)) ++f->Counts[static_cast<size_t>(k)];
}

// A run of a table: its first index is set with its first entry.
void Extend(int32_t& first, int32_t& count, int32_t index) {
  // 0 marks an empty run, which works because table indices start at 1; later entries only raise
  // the count.
  if (first == 0) first = index;
  ++count;
}

bool IsDeclarationWord(const std::string& word) {
  for (const char* k : {"Static", "Dim", "Redim", "Const", "Shared", "WithEvents", "Preserve"})
    if (cp1252::EqualsNoCase(word, k)) return true;
  return false;
}

// The next token of text from position on with the list delimiters, stepping
// over the declaration words; start receives its 0-based start. "" at the end.
std::string NextName(const std::string& text, int32_t& position, size_t& start) {
  while (position != 0) {
    std::string t = GetToken(position, text, kListDelimiters);
    if (t.empty()) return t;
    // start comes from where GetToken leaves position, or from the text's end once position is 0,
    // less the token length. Declaration words are passed over, so after "ReDim" in "ReDim
    // Preserve arr(5)" the name returned is "arr".
    start = (position == 0 ? text.size() : static_cast<size_t>(position) - 1) - t.size();
    if (!IsDeclarationWord(t)) return t;
  }
  return {};
}

// The 0-based position of the first "," at or after from that stands outside
// parentheses (and outside string literals); npos when none does.
size_t CommaOutsideParens(const std::string& text, size_t from) {
  bool literal = false;
  int64_t depth = 0;
  for (size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    // A quote toggles the literal state, so a doubled quote inside a literal leaves it unchanged.
    // For example, in `a(1, 2) As Long, b` the first comma is at depth 1 and skipped, and the one
    // after "Long" is returned.
    if (c == '"') literal = !literal;
    else if (literal) continue;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) return i;
  }
  return std::string::npos;
}

// The 0-based position of the first "," at or after from outside string literals.
size_t CommaOutsideQuotes(const std::string& text, size_t from) {
  bool literal = false;
  for (size_t i = from; i < text.size(); ++i) {
    // Only quotes are tracked here, not parentheses: in `A = "x,y", B = 2` the comma inside the
    // literal is passed over.
    if (text[i] == '"') literal = !literal;
    else if (text[i] == ',' && !literal) return i;
  }
  return std::string::npos;
}

const std::string& DefTypeMapOf(Run& run) {
  // When the component has no file record, a static empty map is returned, so the reference
  // outlives the call.
  static const std::string none;
  ProjectFileRec* f = evaluation::FileOf(run.files, run.component);
  return f ? f->DefTypeMap : none;
}

void AddCollection(Run& run, const std::string& name, int32_t variable) {
  if (NumCollections < 0) NumCollections = 0;
  CollectionRec& c = Append(CollectionTable, NumCollections);
  c.Name = name;
  c.Component = ToInteger(run.component);
  c.VariableIndex = variable;
  // emplace keeps the first entry for a name, so a later like-named collection variable does not
  // replace it in run.collections.
  run.collections.emplace(NameKey(name), NumCollections);
}

void NewLocalVariable(Run& run, const std::string& name, const std::string& declaration, bool isStatic,
                      int32_t line) {
  int32_t& count = run.project.Counts[pc::LocalVariables];
  VarRec& v = Append(LocalVariableTable, count);
  // After Append, count is the new entry's table index, which the run, the collection entry and
  // the name index all use.
  const int32_t index = count;
  CountOne(run, pc::LocalVariables);
  ProcIndexRec& pi = IndexOf(run);
  Extend(pi.FirstLocalVar, pi.LocalVarCount, index);
  v.Component = ToInteger(run.component);
  v.Owner = run.proc;
  v.Line = line;
  v.UseCount = -1;
  v.Name = StripTypeSuffix(name);
  v.Type = GetDeclaredDataType(1, declaration, DefTypeMapOf(run), v.TypeText, v.NewFlag, run.component, v.TypeSource);
  // Types from 10001 to 19999 refer to TypeTable entry Type - 10000; for example, 10003 refers to
  // entry 3. When that type has the variable's own name, a use of the type by this procedure is
  // counted, along with its cross reference.
  if (v.Type > 10000 && v.Type < 20000) {
    size_t t = static_cast<size_t>(v.Type - 10000);
    if (t < TypeTable.size() && cp1252::EqualsNoCase(TypeTable[t].Name, v.Name))
      evaluation::CountUse(TypeTable[t].UseCount, TypeTable[t].RefBy, {ik::Procedure, run.proc},
                           {ik::Type, static_cast<int32_t>(t)}, ProcTable[static_cast<size_t>(run.proc)].RefTo);
  }
  // A variable of type 12 also gets a CollectionTable entry that points back at it.
  if (v.Type == 12) AddCollection(run, v.Name, index);
  v.EvaluatedType = v.Type;
  v.Static = isStatic ? -1 : 0;
  // A declaration containing "()" gets ArrayKind 2. Any other parenthesis gets ArrayKind 1 and
  // keeps the whole declaration text, bounds included, as TypeText.
  if (declaration.find("()") != std::string::npos) {
    v.ArrayKind = 2;
  } else if (declaration.find('(') != std::string::npos) {
    v.ArrayKind = 1;
    v.TypeText = declaration;
  }
  v.CondBlock = run.block;
  LocalNames& names = run.locals[NameKey(v.Name)];
  // The first declaration of a name in the procedure keeps the name's slot; later ones are still
  // tabled but not indexed.
  if (names.variable == 0) names.variable = index;
}

// True when a ReDim names a parameter or variable the procedure or its module
// already declares. Its use is the one the second reading counts when it
// resolves the name, as it does for every other statement.
bool ReDimOfKnown(Run& run, std::string name) {
  name = StripTypeSuffix(name);
  // The search starts at 1 so that a leading dot stays; "arr.Field" is cut to "arr".
  size_t dot = name.find('.', 1);
  if (dot != std::string::npos) name.resize(dot);
  auto it = run.locals.find(NameKey(name));
  if (it != run.locals.end() && (it->second.parameter != 0 || it->second.variable != 0)) return true;
  // A name that is not local is looked up among the component's module and public variables, with
  // IsVariable's default reach.
  return IsVariable(name, run.component) != 0;
}

void VariableList(Run& run, const std::string& text, int32_t position, bool redim, bool isStatic, int32_t line) {
  size_t start = 0;
  std::string name = NextName(text, position, start);
  if (name.empty()) return;
  // A comma is appended so that the last declaration also ends at a comma. For example, "Dim a As
  // Long, b(1 To 3)" gives the declarations "a As Long" and "b(1 To 3)", each passed with its
  // name.
  const std::string list = text.substr(start) + ",";
  size_t from = 0;
  while (!name.empty()) {
    size_t comma = CommaOutsideParens(list, from);
    if (comma == std::string::npos) comma = list.size();
    const std::string declaration = list.substr(from, comma - from);
    // In a ReDim, a name starting with "." is skipped, and so is one already declared; only a
    // ReDim of an unknown name declares a new local.
    bool stepOver = redim && name[0] == '.';
    if (!stepOver && !(redim && ReDimOfKnown(run, name))) NewLocalVariable(run, name, declaration, isStatic, line);
    if (comma + 1 >= list.size()) break;
    from = comma + 1;
    // GetToken takes 1-based positions, so the character at 0-based from is 1-based from + 1.
    int32_t p = static_cast<int32_t>(from) + 1;
    name = NextName(list, p, start);
    from = start;
  }
}

void ConstantList(Run& run, const std::string& text, int32_t position, int32_t line) {
  size_t start = 0;
  std::string name = NextName(text, position, start);
  if (name.empty()) return;
  const std::string list = text.substr(start) + ",";
  size_t from = 0;
  while (!name.empty()) {
    int32_t& count = run.project.Counts[pc::LocalConstants];
    ConstRec& c = Append(LocalConstantTable, count);
    CountOne(run, pc::LocalConstants);
    ProcIndexRec& pi = IndexOf(run);
    Extend(pi.FirstLocalConst, pi.LocalConstCount, count);
    c.Component = ToInteger(run.component);
    c.Owner = run.proc;
    // A constant written without spaces, such as "A=1", is cut at "=" before its type suffix is
    // removed.
    c.Name = StripTypeSuffix(name.substr(0, name.find('=')));
    c.UseCount = -1;
    c.CondBlock = run.block;
    c.Line = line;
    LocalNames& names = run.locals[NameKey(c.Name)];
    if (names.constant == 0) names.constant = count;
    size_t comma = CommaOutsideQuotes(list, from);
    if (comma == std::string::npos || comma + 1 >= list.size()) break;
    // comma is 0-based, so comma + 2 is the 1-based position just after it. The values are skipped
    // by seeking the next comma outside quotes, so only the names are scanned.
    int32_t p = static_cast<int32_t>(comma) + 2;
    name = NextName(list, p, start);
    from = start;
  }
}

void DeclarationsIn(Run& run, const std::string& text, int32_t line) {
  // Lines starting with '#' are skipped.
  if (text.empty() || text[0] == '#') return;
  // Only a statement whose first word starts like one of the words below declares.
  const size_t first = text.find_first_not_of("( \t");
  if (first == std::string::npos) return;
  const char initial = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(text[first])));
  // These are the initials of Static, Shared, Dim, Redim, Const, If, WithEvents and Preserve; any
  // other statement is dropped without being tokenized.
  if (std::string_view("sdrciwp").find(initial) == std::string_view::npos) return;
  int32_t position = 1;
  std::string word = GetToken(position, text, "( \t");
  bool isStatic = false;
  while (!word.empty()) {
    // Static decides by itself: "Static x As Long" sends the rest of the line to VariableList as
    // static.
    if (cp1252::EqualsNoCase(word, "Static")) isStatic = true;
    if (isStatic || cp1252::EqualsNoCase(word, "Dim") || cp1252::EqualsNoCase(word, "Redim")) {
      // position 0 means nothing follows the word, so nothing is declared.
      if (position != 0) VariableList(run, text, position, cp1252::EqualsNoCase(word, "Redim"), isStatic, line);
      return;
    }
    if (cp1252::EqualsNoCase(word, "Const")) {
      if (position != 0) ConstantList(run, text, position, line);
      return;
    }
    if (cp1252::EqualsNoCase(word, "If")) {
      int32_t then = vb::InStrRevText(text, " Then");
      // then is 1-based, so then + 4 is the 0-based index just past " Then". In "If x Then Dim y",
      // then is 5, and the trimmed rest read is "Dim y".
      if (then > 0) DeclarationsIn(run, vb::Trim(text.substr(static_cast<size_t>(then) + 4)), line);
      return;
    }
    bool skipped = cp1252::EqualsNoCase(word, "Shared") || cp1252::EqualsNoCase(word, "WithEvents") ||
                   cp1252::EqualsNoCase(word, "Preserve");
    // Only Shared, WithEvents and Preserve are stepped over; any other word ends the reading of
    // the statement.
    if (!skipped || position == 0) return;
    word = GetToken(position, text, "( \t");
  }
}

}  // namespace

void BeginProcedure(Run& run) {
  // The maps of the previous procedure are dropped before locals is rebuilt from this procedure's
  // runs.
  run.locals.clear();
  run.strings.clear();
  run.numbers.clear();
  run.unresolved.clear();
  run.referenced.clear();
  run.referencedBy.clear();
  const ProcIndexRec pi = IndexOf(run);
  // Entries first .. first + count - 1 of a table name their first entry of the
  // kind given by the member of LocalNames.
  auto index = [&run](int32_t first, int32_t count, const auto& table, int32_t LocalNames::*kind) {
    // first below 1 means the run is empty. The end is clipped to the table size, and the first
    // entry of each name keeps its slot, as in NewLocalVariable.
    if (first < 1) return;
    int64_t end = std::min<int64_t>(int64_t{first} + count, static_cast<int64_t>(table.size()));
    for (int64_t i = first; i < end; ++i) {
      int32_t& slot = run.locals[NameKey(table[static_cast<size_t>(i)].Name)].*kind;
      if (slot == 0) slot = static_cast<int32_t>(i);
    }
  };
  // Each kind has its own member of LocalNames, so one name can index a variable, a parameter, a
  // label and a constant at once.
  index(pi.FirstLocalVar, pi.LocalVarCount, LocalVariableTable, &LocalNames::variable);
  index(pi.FirstParam, pi.ParamCount, ProcParamTable, &LocalNames::parameter);
  index(pi.FirstLabel, pi.LabelCount, LabelTable, &LocalNames::label);
  index(pi.FirstLocalConst, pi.LocalConstCount, LocalConstantTable, &LocalNames::constant);
}

void Declarations(Run& run, const Statement& statement) { DeclarationsIn(run, statement.text, statement.line); }

void AddLabel(Run& run, const std::string& name, int32_t line) {
  LocalNames& names = run.locals[NameKey(name)];
  // A label already indexed is not added again, so a second definition of the name is ignored.
  if (names.label != 0) return;
  int32_t& count = run.project.Counts[pc::Labels];
  LabelRec& l = Append(LabelTable, count);
  CountOne(run, pc::Labels);
  ProcIndexRec& pi = IndexOf(run);
  Extend(pi.FirstLabel, pi.LabelCount, count);
  l.Name = name;
  l.Component = ToInteger(run.component);
  l.Owner = run.proc;
  l.Line = line;
  l.UseCount = -1;
  names.label = count;
}

int RecordLiteral(Run& run, const std::string& token) {
  const bool isString = !token.empty() && token[0] == '"';
  const int kind = isString ? kStringLiteralKind : kNumericLiteralKind;
  if (token == "\"\"") return kind;
  // Keys are the exact token text, not folded, so the literals "a" and "A" are separate entries.
  auto& index = isString ? run.strings : run.numbers;
  auto& table = isString ? StringLiteralTable : NumericLiteralTable;
  if (auto it = index.find(token); it != index.end()) {
    int32_t& n = table[static_cast<size_t>(it->second)].Count;
    // A repeated literal only raises the count of its entry, which stops at INT32_MAX.
    if (n < INT32_MAX) ++n;
    return kind;
  }
  const int k = isString ? pc::StringLiterals : pc::NumericLiterals;
  int32_t& count = run.project.Counts[static_cast<size_t>(k)];
  LiteralRec& r = Append(table, count);
  CountOne(run, k);
  ProcIndexRec& pi = IndexOf(run);
  if (isString) Extend(pi.FirstString, pi.StringCount, count);
  else Extend(pi.FirstNumber, pi.NumberCount, count);
  r.Text = token;
  r.Owner = run.proc;
  r.Count = 1;
  index.emplace(token, count);
  return kind;
}

bool RecordUnresolved(Run& run, const std::string& token, char suffix) {
  // With suffix '$', token "x" is looked up first as "x$" and then as "x", so an earlier bare
  // record of "x" absorbs "x$". A new record keeps the suffixed name.
  const std::string name = suffix != 0 ? token + suffix : token;
  auto it = run.unresolved.find(NameKey(name));
  if (it == run.unresolved.end() && suffix != 0) it = run.unresolved.find(NameKey(token));
  if (it != run.unresolved.end()) {
    int16_t& n = UnresolvedTable[static_cast<size_t>(it->second)].UseCount;
    // The use count is 16-bit and stops at INT16_MAX.
    if (n < INT16_MAX) ++n;
    return false;
  }
  int32_t& count = run.project.Counts[pc::Unresolved];
  NameTableEntry& e = Append(UnresolvedTable, count);
  CountOne(run, pc::Unresolved);
  ProcIndexRec& pi = IndexOf(run);
  Extend(pi.FirstUnresolved, pi.UnresolvedCount, count);
  e.Name = name;
  e.ReservedA = run.component;
  e.ReservedB = run.proc;
  e.UseCount = 1;
  run.unresolved.emplace(NameKey(name), count);
  return true;
}

void TakeBack(Run& run) {
  ProcIndexRec& pi = IndexOf(run);
  ProjectFileRec* f = evaluation::FileOf(run.files, run.component);
  auto back = [&](int k, int32_t& first, int32_t& count, auto& table) {
    // Both the project's count and the file's count drop by the length of the run.
    run.project.Counts[static_cast<size_t>(k)] -= count;
    if (f) f->Counts[static_cast<size_t>(k)] -= count;
    // The entries are overwritten by the next appends; until then they hold nothing.
    for (int64_t i = first; first >= 1 && i < int64_t{first} + count && i < static_cast<int64_t>(table.size()); ++i)
      table[static_cast<size_t>(i)] = {};
    first = 0;
    count = 0;
  };
  back(pc::StringLiterals, pi.FirstString, pi.StringCount, StringLiteralTable);
  back(pc::NumericLiterals, pi.FirstNumber, pi.NumberCount, NumericLiteralTable);
  back(pc::Unresolved, pi.FirstUnresolved, pi.UnresolvedCount, UnresolvedTable);
  run.strings.clear();
  run.numbers.clear();
  run.unresolved.clear();
  run.journal.Undo();
}

void CutLocalTables(VBProjectRec& project) {
  // The size is one more than the count because index 0 is unused: a count of 40 leaves 41
  // entries, and a negative count leaves only entry 0.
  auto cut = [](auto& table, int32_t count) { table.resize(static_cast<size_t>(std::max(count, 0)) + 1); };
  cut(LocalVariableTable, project.Counts[pc::LocalVariables]);
  cut(LocalConstantTable, project.Counts[pc::LocalConstants]);
  cut(LabelTable, project.Counts[pc::Labels]);
  cut(UnresolvedTable, project.Counts[pc::Unresolved]);
}

}  // namespace kelm::reading
