// The token loop of the second reading: plain names in their lookup order,
// members by the context they belong to, special words, the recording of
// references, inference and the following of object types.
#include "analysis/token_resolution.h"

#include <algorithm>

#include "analysis/condcomp.h"
#include "analysis/form_members.h"
#include "analysis/local_tables.h"
#include "analysis/lookups.h"
#include "analysis/scanner.h"
#include "analysis/statement_words.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/errhandl.h"
#include "core/lexers.h"
#include "core/utility.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm::reading {

namespace {

// Reference kinds of a token (a table item's kind is also its ItemCode kind).
namespace rk {
constexpr int None = 0, Component = 1, Control = 2, Object = 3, Constant = 4, Variable = 5, Type = 6, Enum = 7,
              Declare = 8, Event = 9, Procedure = 10, LocalConstant = 11, LocalVariable = 12, Parameter = 16,
              Label = 17, Word = 18, TypeLibrary = 20, TypeMember = 21, ObjectMember = 22, MissingTypeMember = 24,
              ControlMember = 26, Unplaced = 35;
}

// Item classes of a token.
namespace icl {
constexpr int32_t None = 0, Component = 1, Control = 2, Object = 3, ModuleVariable = 5, Enum = 7, Procedure = 10,
                  LocalVariable = 12, Parameter = 16, Word = 18, TypeLibrary = 20, TypeMember = 21, Type = 10000;
}

// Data type codes the resolution gives or tests.
namespace dt {
constexpr int32_t None = 0, Long = 2, String = 6, Variant = 8, Object = 9, Collection = 12, Nothing = 15, Form = 16,
                  Control = 17, Project = 18, Property = 19, TypeLibraryObject = 20, EnumMember = 21, Designer = 22,
                  Udt = 10000, EnumType = 20000, ComponentType = 30000, External = 40000;
}

constexpr int32_t kLastLevel = kContextLevels - 1;
constexpr int32_t kLastCodedIndex = 65535;

struct ResolvedToken {
  int kind = rk::None;
  int32_t index = 0;
  int32_t component = 0;
  int32_t itemClass = icl::None;
  int32_t dataType = dt::None;
  int32_t typeDetail = 0;
  std::string tag = "?";
  bool giveUp = false;
  bool external = false;  // a member of a control, or of such a member
  bool isVariable() const {
    return kind == rk::LocalVariable || kind == rk::Parameter || kind == rk::Variable || kind == rk::TypeMember;
  }
};

bool InWords(const std::string& word, const char* list) {
  // list is " A B C " (blank-separated, blanks at both ends)
  if (word.empty() || word.find(' ') != std::string::npos) return false;
  const std::string_view words(list);
  for (size_t at = words.find_first_not_of(' '); at != std::string_view::npos;) {
    const size_t end = words.find(' ', at);
    if (end == std::string_view::npos) return false;  // the last word has no blank after it
    if (end - at == word.size() && cp1252::EqualsNoCase(words.substr(at, end - at), word)) return true;
    at = words.find_first_not_of(' ', end);
  }
  return false;
}

template <class Rec>
bool Has(const std::vector<Rec>& table, int64_t i) {
  return i >= 1 && static_cast<size_t>(i) < table.size();
}

int32_t TokenFileKindOf(int32_t component) {
  return component >= 0 && static_cast<size_t>(component) < ProjectFileKinds.size()
             ? ProjectFileKinds[static_cast<size_t>(component)]
             : 0;
}

// The name of a data type for the trace.
std::string TypeName(int32_t code) {
  auto pick = [](const auto& table, int64_t i) { return Has(table, i) ? table[static_cast<size_t>(i)].Name : "?"; };
  if (code > dt::External) return pick(ExternalTypeTable, code - dt::External);
  if (code > dt::ComponentType) return pick(ComponentNameTable, code - dt::ComponentType);
  if (code > dt::EnumType) return pick(EnumTable, code - dt::EnumType);
  if (code > dt::Udt) return pick(TypeTable, code - dt::Udt);
  return BasicDataTypeName(code);
}

// The words with a meaning of their own in a statement.
constexpr const char* kSpecialWords =
    " Me Parent Nothing Forms ActiveForm GetObject CreateObject With Set Each Error If RaiseEvent ";

const char* const kDebugKindNames[] = {"", "evt", "msub", "sub", "fnc", "mfnc", "pset", "pget", "plet"};

bool HasResult(const ProcRec& p) {
  return p.Kind == pk::Function || p.Kind == pk::MethodFunction || p.Kind == pk::PropertyGet;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters after which a member context at depth 0 ends.
bool EndsContext(char c) { return c == ' ' || c == '\t' || c == ';' || c == ','; }

// The project's Name key value (either slot) without its quotes.
bool IsProjectName(const VBProjectRec& project, const std::string& name) {
  for (int slot = 1; slot <= 2; ++slot) {
    std::string v = project.KeyValues[pkey::Name][static_cast<size_t>(slot)];
    v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
    if (!v.empty() && cp1252::EqualsNoCase(v, name)) return true;
  }
  return false;
}

std::string ComponentKey(int32_t component, const std::string& name) {
  return std::to_string(component) + ":" + NameKey(name);
}

// The contents of the string literals of text from position from (0-based) on.
std::vector<std::string> LiteralContents(const std::string& text, size_t from) {
  std::vector<std::string> out;
  size_t i = from;
  while (i < text.size()) {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    std::string content;
    size_t k = i + 1;
    bool closed = false;
    while (k < text.size()) {
      if (text[k] == '"') {
        if (k + 1 < text.size() && text[k + 1] == '"') {
          content += '"';
          k += 2;
          continue;
        }
        closed = true;
        break;
      }
      content += text[k++];
    }
    if (!closed) break;
    out.push_back(std::move(content));
    i = k + 1;
  }
  return out;
}

// Appends a code to a cross-reference list by the rule of AppendCrossReference:
// unless its first occurrence starts at a code boundary, and while the list is
// short of its cap. Within a run the code of the procedure being read can only
// stand in the part of a list that was there when the run began (what a
// reading that gave up appended was taken back); only that part is searched,
// so that a list that many procedures reach does not make the run quadratic.
void AppendReference(Run& run, const std::string& code, std::string& list) {
  run.journal.List(list);
  if (list.size() >= kXRefCap) {
    AppendCrossReference(code, list);
    return;
  }
  auto it = run.listStart.find(&list);
  const size_t start = it == run.listStart.end() ? 0 : std::min(it->second, list.size());
  size_t p = std::string_view(list).substr(0, start).find(code);
  if (p != std::string::npos && p % 3 == 0) return;
  list += code;
}

// ---------------------------------------------------------------------------
// One statement.

class Resolver {
 public:
  Resolver(Run& run, const std::string& text, bool label)
      : run_(run),
        text_(text),
        labelStatement_(label),
        member_(run.memberContext),
        equals_(run.equalSigns),
        dates_(run.dateLiterals) {
    member_[0] = Context{};
    equals_.clear();
    dates_.clear();
    ScanAssignments();
  }
  void Resolve();

 private:
  // The reading procedure.
  ProcRec& Reader() { return ProcTable[static_cast<size_t>(run_.proc)]; }
  // What the run's name index notes of the name (nullptr: nothing); the last name's entry is kept.
  const NamePresence::Entry* Noted(const std::string& name) {
    if (!presenceKnown_ || name != presenceName_) {
      presenceName_ = name;
      presence_ = run_.names.Find(name);
      presenceKnown_ = true;
    }
    return presence_;
  }
  // False when the table cannot hold the name, which its look-up then would not find.
  bool May(const std::string& name, uint32_t table) {
    const NamePresence::Entry* e = Noted(name);
    return e != nullptr && (e->tables & table) != 0;
  }
  int32_t ReservedWordOf(const std::string& name) {
    const NamePresence::Entry* e = Noted(name);
    return e ? e->reservedWord : 0;
  }

  void ScanAssignments();
  bool Overflow(const char* what);
  void Note(const std::string& text);
  void Trace(const std::string& tag);

  // Name resolution.
  void PlainName(ResolvedToken& t, const std::string& name, int following, size_t end);
  bool LocalName(ResolvedToken& t, const std::string& name, bool labelPlace);
  bool ComponentItem(ResolvedToken& t, const std::string& name, int32_t component, int following, Reach reach,
                     size_t end);
  void ComponentToken(ResolvedToken& t, int32_t component);
  bool ModuleQualifier(ResolvedToken& t, const std::string& name, int following, size_t end);
  bool StatementKeyword(size_t start, const std::string& name);
  void SpecialWord(ResolvedToken& t, const std::string& name, size_t start, size_t end);
  void Member(ResolvedToken& t, const std::string& name, const Context& ctx, int following, size_t end);
  bool ComponentMember(ResolvedToken& t, const std::string& name, int32_t component, int following, size_t end);
  bool TypeLibraryName(ResolvedToken& t, const std::string& name);
  bool IdeWord(ResolvedToken& t, const std::string& name);
  bool Infer(ResolvedToken& t, const std::string& name, const Context& ctx);
  void AskToGiveUp(ResolvedToken& t, const std::string& name, const char* tag);

  // Recording.
  bool CrossReference(int kind, int32_t index, std::string& refBy);
  void ReferenceProcedure(ResolvedToken& t, int32_t proc, int following, size_t end, const Context* via);
  void ReachProcedure(int32_t proc);
  void ProcedureTwins(int32_t proc, const Context* via);
  void ReferenceVariable(ResolvedToken& t, int32_t v, const Context* via);
  int32_t ChooseAccessor(int32_t proc, size_t start, int following);
  char NextAfterName(size_t end, int following) const;
  bool StatementStart() const;
  bool AssignmentTarget(size_t end, int following) const;
  bool ResultOfReader(size_t end, int following) const;

  // Following types.
  void NoteArgument(const ResolvedToken& t);
  void FinishArgument();
  void EndCall();
  void Refine(const ResolvedToken& target, int32_t source);
  void CollectionAdd(size_t end);
  int32_t CollectionOf(const Context& ctx);

  Run& run_;
  const std::string& text_;
  const bool labelStatement_;  // the statement is a label of the procedure
  int32_t depth_ = 0;
  // The member contexts by parenthesis depth: the run's, which each statement
  // takes over (a level is emptied when the statement opens it).
  std::array<Context, kContextLevels>& member_;
  bool overflow_ = false;
  // The statement's "=" signs (0-based) outside literals, named arguments left out.
  std::vector<size_t>& equals_;  // the run's, which each statement takes over
  // The date literals (0-based positions of their two "#"), read as one literal each.
  std::vector<std::pair<size_t, size_t>>& dates_;  // the run's, which each statement takes over
  size_t nextDate_ = 0;
  size_t tokenStart_ = 0;
  size_t prevEnd_ = 0;
  std::string prevWord_;
  bool withStatement_ = false;
  bool raiseEvent_ = false;  // RaiseEvent was read: the next name is an event
  bool eventNext_ = false;
  size_t ifStart_ = std::string::npos, thenStart_ = std::string::npos;
  bool isSet_ = false;
  // Set and For Each: the position of the "=" (or " In "), the target and the source.
  size_t assignAt_ = std::string::npos;
  bool hasTarget_ = false, hasSource_ = false;
  ResolvedToken target_, source_;
  std::string sourceName_;
  // The call whose arguments are followed.
  int32_t callee_ = 0;
  size_t calleeStart_ = 0;
  int32_t argDepth_ = 0;
  bool argParens_ = false;
  int32_t argIndex_ = 0;
  int32_t argNamed_ = 0;
  int32_t argType_ = 0;
  // A Collection's Add waiting for its element's name.
  int32_t addCollection_ = 0;
  std::string addName_;
  int8_t lineWord_ = -1;
  // The name of the current token as written (for the context).
  std::string word_;
  bool keywordsKnown_ = false;  // run_.keywordStarts holds the statement's keywords
  // The last name Noted looked up and its entry.
  std::string presenceName_;
  const NamePresence::Entry* presence_ = nullptr;
  bool presenceKnown_ = false;
};

void Resolver::ScanAssignments() {
  bool literal = false;
  for (size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    if (c == '"') {
      literal = !literal;
    } else if (literal) {
      continue;
    } else if (c == '=' && (i == 0 || text_[i - 1] != ':')) {
      equals_.push_back(i);
    } else if (c == '#') {
      const size_t close = DateLiteralClose(text_, i);
      if (close != std::string::npos) {
        dates_.emplace_back(i, close);
        i = close;
      }
    }
  }
}

bool Resolver::Overflow(const char* what) {
  if (!overflow_) {
    overflow_ = true;
    WriteDebugLog("ReadRoutines: " + Reader().Name + ": " + what + ", the rest of the statement is left unresolved: " +
                  text_.substr(0, 200));
  }
  return true;
}

void Resolver::Note(const std::string& text) {
  if (run_.debugMode == 0) return;
  run_.unusual = true;
  run_.notes.push_back(text);
}

void Resolver::Trace(const std::string& tag) {
  if (run_.debugMode != 0) run_.trace += "<" + tag + ">";
}

void Resolver::AskToGiveUp(ResolvedToken& t, const std::string& name, const char* tag) {
  t.tag = tag;
  t.kind = rk::None;
  if (run_.finalMode) {
    RecordUnresolved(run_, name, 0);
  } else {
    t.giveUp = true;
    run_.giveUp = true;
  }
}

// ---------------------------------------------------------------------------
// Recording references.

// Records the reading procedure's reference to a table item: its code goes
// into the item's list and the item's code into the procedure's, once per
// reading. An index that no item code can hold records nothing. True when the
// reference is new for this reading.
bool Resolver::CrossReference(int kind, int32_t index, std::string& refBy) {
  if (index < 1 || index > kLastCodedIndex || run_.ownCode.empty()) return false;
  std::string code = ItemCode(kind, index);
  // The item's list, named by its address (an enum and its members share a code).
  const std::string* list = &refBy;
  std::string byKey(reinterpret_cast<const char*>(&list), sizeof list);
  bool added = false;
  if (run_.referencedBy.insert(std::move(byKey)).second) {
    AppendReference(run_, run_.ownCode, refBy);
    added = true;
  }
  if (run_.referenced.insert(code).second) {
    AppendReference(run_, code, Reader().RefTo);
    added = true;
  }
  return added;
}

void Resolver::ReachProcedure(int32_t proc) {
  if (run_.readingUnreached) return;  // a call from code no entry reaches reaches nothing
  if (static_cast<size_t>(proc) < ProcReached.size() && ProcReached[static_cast<size_t>(proc)] == 0) {
    ProcReached[static_cast<size_t>(proc)] = -1;
    if (static_cast<size_t>(proc) < run_.toRead.size()) run_.toRead[static_cast<size_t>(proc)] = 1;
  }
}

void Resolver::ProcedureTwins(int32_t proc, const Context* via) {
  const ProcRec& callee = ProcTable[static_cast<size_t>(proc)];
  if (callee.DupCount <= 0 || run_.sameNameProcsDone[static_cast<size_t>(proc)] != 0) return;
  auto it = run_.procTwins.find(NameKey(callee.Name));
  if (it == run_.procTwins.end()) return;
  const int32_t calleeKind = TokenFileKindOf(callee.Component);
  const bool throughVariable = run_.inference && via != nullptr && via->isVariable && calleeKind < fk::Module;
  for (int32_t twin : it->second) {
    if (twin == proc) continue;
    ProcRec& other = ProcTable[static_cast<size_t>(twin)];
    const bool otherPublic = other.Public != 0 || other.Friend != 0;
    const bool calleePublic = callee.Public != 0 || callee.Friend != 0;
    bool a = throughVariable && otherPublic && TokenFileKindOf(other.Component) == calleeKind;
    // An alternative of the callee (of its component, or public in a standard
    // module as the callee is, under a condition that excludes the callee's)
    // that the reading statement can be compiled with.
    const bool global = otherPublic && calleePublic && !IsObjectModuleKind(calleeKind) &&
                        !IsObjectModuleKind(TokenFileKindOf(other.Component));
    bool b = other.CondBlock != callee.CondBlock && (global || other.Component == callee.Component) &&
             EquivCompilation(other.CondBlock, callee.CondBlock) == 0 && EquivCompilation(other.CondBlock, run_.block) != 0;
    if (!a && !b) continue;
    run_.journal.Use(other.Referenced);
    CrossReference(rk::Procedure, twin, other.RefBy);
    ReachProcedure(twin);
    run_.journal.Mark(run_.sameNameProcsDone, static_cast<size_t>(twin));
  }
}

// The Property procedure of the name that the token's place in the statement calls for.
int32_t Resolver::ChooseAccessor(int32_t proc, size_t start, int following) {
  const ProcRec& p = ProcTable[static_cast<size_t>(proc)];
  if (p.Kind < pk::PropertySet || p.Kind > pk::PropertyLet) return proc;
  auto it = run_.properties.find(ComponentKey(p.Component, p.Name));
  if (it == run_.properties.end()) return proc;
  const int32_t set = it->second[0], get = it->second[1], let = it->second[2];
  auto first = [proc](std::initializer_list<int32_t> options) {
    for (int32_t o : options)
      if (o != 0) return o;
    return proc;
  };
  const bool betweenIfAndThen = ifStart_ != std::string::npos && start > ifStart_ &&
                                (thenStart_ == std::string::npos || start < thenStart_);
  if (equals_.size() > 1) return first({get, set, let});
  if (equals_.empty() || equals_[0] < start || betweenIfAndThen || following == 46) return first({get});
  if (isSet_) return first({set});
  return first({let});
}

// The first character after the name that ends at end, past its type suffix
// and blanks ('\0' at the end of the statement); following is 46 when a member
// follows it.
char Resolver::NextAfterName(size_t end, int following) const {
  if (end < text_.size() && following != 46 && std::string_view("%&@!#$").find(text_[end]) != std::string_view::npos)
    ++end;
  while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
  return end < text_.size() ? text_[end] : '\0';
}

// The token begins a statement: the statement's first, or the first after the
// Then or Else of a one-line If.
bool Resolver::StatementStart() const { return prevEnd_ == 0 || InWords(prevWord_, " Then Else "); }

// The token is what the statement assigns to: a name that begins a statement
// (or follows Set or Let) with the "=" right after it.
bool Resolver::AssignmentTarget(size_t end, int following) const {
  if (equals_.empty() || equals_.back() < tokenStart_) return false;
  if (!StatementStart() && !InWords(prevWord_, " Set Let ")) return false;
  return NextAfterName(end, following) == '=';
}

// Inside a Function or Property Get its bare name is its result wherever it
// stands (read, passed, tested, a member taken of it, also after Call); it
// calls itself through an argument list, Call or Me, and as a statement of its
// own (Walk n - 1, or the name alone): the result is never a statement.
bool Resolver::ResultOfReader(size_t end, int following) const {
  if (!HasResult(ProcTable[static_cast<size_t>(run_.proc)])) return false;
  if (text_[tokenStart_] == '.' || text_[tokenStart_] == '!') return false;
  const char next = NextAfterName(end, following);
  if (next == '(') return false;
  const bool member = following == 46;
  if (cp1252::EqualsNoCase(prevWord_, "Call")) return member;
  return member || next == '=' || !StatementStart();
}

void Resolver::ReferenceProcedure(ResolvedToken& t, int32_t proc, int following, size_t end, const Context* via) {
  proc = ChooseAccessor(proc, tokenStart_, following);
  ProcRec& p = ProcTable[static_cast<size_t>(proc)];
  const ProcRec& reader = Reader();
  t.kind = rk::Procedure;
  t.index = proc;
  t.component = p.Component;
  t.itemClass = icl::Procedure;
  t.dataType = HasResult(p) ? p.ReturnType : dt::None;
  t.tag = p.Kind >= 1 && p.Kind <= 8 ? kDebugKindNames[p.Kind] : "prc";
  if (HasResult(p)) t.tag += ":" + TypeName(p.ReturnType);
  const bool sameName = p.Component == reader.Component && cp1252::EqualsNoCase(p.Name, reader.Name);
  if ((proc == run_.proc && (AssignmentTarget(end, following) || ResultOfReader(end, following))) ||
      (sameName && reader.Kind == pk::PropertyGet && (p.Kind == pk::PropertyLet || p.Kind == pk::PropertySet))) {
    t.tag = "Ret";
    return;
  }
  run_.journal.Use(p.Referenced);
  CrossReference(rk::Procedure, proc, p.RefBy);
  ReachProcedure(proc);
  ProcedureTwins(proc, via);
  // The arguments of a call are followed while the callee is still to read.
  if (callee_ == 0 && proc != run_.proc && following != 46 && run_.toRead[static_cast<size_t>(proc)] != 0 &&
      p.NonObjectParams != 0) {
    const bool parens = following == 40;
    if (parens || prevEnd_ == 0 || cp1252::EqualsNoCase(prevWord_, "Call")) {
      callee_ = proc;
      calleeStart_ = tokenStart_;
      argParens_ = parens;
      argDepth_ = parens ? depth_ + 1 : depth_;
      argIndex_ = 0;
      argNamed_ = 0;
      argType_ = 0;
    }
  }
}

void Resolver::ReferenceVariable(ResolvedToken& t, int32_t v, const Context* via) {
  VarRec& var = VariableTable[static_cast<size_t>(v)];
  t.kind = rk::Variable;
  t.index = v;
  t.component = var.Component;
  t.itemClass = icl::ModuleVariable;
  t.dataType = var.Type;
  t.tag = "var:" + TypeName(var.Type);
  run_.journal.Use(var.UseCount);
  CrossReference(rk::Variable, v, var.RefBy);
  // Like-named module variables reached through an object variable.
  const int32_t kind = TokenFileKindOf(var.Component);
  if (!run_.inference || via == nullptr || !via->isVariable || var.DupCount <= 0 || kind >= fk::Module ||
      static_cast<size_t>(v) >= run_.sameNameVarsDone.size() || run_.sameNameVarsDone[static_cast<size_t>(v)] != 0)
    return;
  run_.journal.Mark(run_.sameNameVarsDone, static_cast<size_t>(v));
  auto it = run_.variableTwins.find(NameKey(var.Name));
  if (it == run_.variableTwins.end()) return;
  for (int32_t twin : it->second) {
    if (twin == v) continue;
    VarRec& other = VariableTable[static_cast<size_t>(twin)];
    if (other.Public == 0 || TokenFileKindOf(other.Component) != kind) continue;
    run_.journal.Use(other.UseCount);
    CrossReference(rk::Variable, twin, other.RefBy);
    run_.journal.Mark(run_.sameNameVarsDone, static_cast<size_t>(twin));
  }
}

// ---------------------------------------------------------------------------
// Plain names.

// A label is named only where a label stands (its own statement, given as
// labelPlace, and the target of a jump), and there before any other local name;
// elsewhere its name is another item's.
bool Resolver::LocalName(ResolvedToken& t, const std::string& name, bool labelPlace) {
  auto it = run_.locals.find(ScratchKey(run_, name));
  if (it == run_.locals.end()) return false;
  const LocalNames& n = it->second;
  t.component = run_.component;
  if (n.label != 0 && (labelPlace || IsJumpTargetAt(text_, tokenStart_))) {
    LabelRec& l = LabelTable[static_cast<size_t>(n.label)];
    run_.journal.Use(l.UseCount);
    t.kind = rk::Label;
    t.index = n.label;
    t.tag = "lbl";
  } else if (n.variable != 0) {
    VarRec& v = LocalVariableTable[static_cast<size_t>(n.variable)];
    run_.journal.Use(v.UseCount);
    t.kind = rk::LocalVariable;
    t.index = n.variable;
    t.itemClass = icl::LocalVariable;
    t.dataType = v.Type;
    t.tag = "lVar:" + TypeName(v.Type);
  } else if (n.parameter != 0) {
    ParamRec& p = ProcParamTable[static_cast<size_t>(n.parameter)];
    run_.journal.Use(p.ReservedA);
    t.kind = rk::Parameter;
    t.index = n.parameter;
    t.itemClass = icl::Parameter;
    t.dataType = p.Type;
    t.tag = "arg:" + TypeName(p.Type);
  } else if (n.constant != 0) {
    ConstRec& c = LocalConstantTable[static_cast<size_t>(n.constant)];
    run_.journal.Use(c.UseCount);
    t.kind = rk::LocalConstant;
    t.index = n.constant;
    t.tag = "lCon";
  } else {
    return false;
  }
  return true;
}

// Steps 2 and 4 to 9 of the plain names, seen from a component: with Own its
// own declarations (controls among them), with Global the public ones of the
// standard modules and the public enums, with Member the public members of
// the component (a member access through an object of it).
bool Resolver::ComponentItem(ResolvedToken& t, const std::string& name, int32_t component, int following, Reach reach,
                             size_t end) {
  if (reach != Reach::Global) {
    if (int32_t c = May(name, kControlNames) ? IsControl(name, component) : 0) {
      ControlRec& control = ControlTable[static_cast<size_t>(c)];
      if (run_.project.UserControlCount > 0 && Has(ControlClassTable, control.ClassId)) {
        std::string cls = ControlClassTable[static_cast<size_t>(control.ClassId)].Name;
        cls = cls.substr(cls.rfind('.') == std::string::npos ? 0 : cls.rfind('.') + 1);
        if (int32_t k = IsComponentName(cls); k != 0 && static_cast<size_t>(k) < run_.files.size()) {
          ComponentToken(t, k);
          return true;
        }
      }
      t.kind = rk::Control;
      t.index = c;
      t.component = control.Component;
      t.itemClass = icl::Control;
      t.dataType = dt::Control;
      t.tag = "ctl";
      run_.journal.Use(control.UseCount);
      CrossReference(rk::Control, c, control.RefBy);
      return true;
    }
  }
  if (following != 46) {
    if (int32_t k = May(name, kConstantNames) ? IsConstant(name, component, reach) : 0) {
      ConstRec& c = ConstantTable[static_cast<size_t>(k)];
      // A public constant gives way to a private variable of the component.
      int32_t v = c.Public != 0 && reach == Reach::Own && May(name, kVariableNames)
                      ? IsVariable(name, component, Reach::Own)
                      : 0;
      bool yields = v != 0 && VariableTable[static_cast<size_t>(v)].Public == 0;
      if (!yields) {
        t.kind = rk::Constant;
        t.index = k;
        t.component = c.Component;
        t.tag = "cnst";
        run_.journal.Use(c.UseCount);
        CrossReference(rk::Constant, k, c.RefBy);
        return true;
      }
    }
  }
  if (int32_t e = May(name, kEnumNames) ? IsEnum(name, component, reach) : 0) {
    UdtRec& en = EnumTable[static_cast<size_t>(e)];
    t.kind = rk::Enum;
    t.index = e;
    t.component = en.Component;
    t.itemClass = icl::Enum;
    t.dataType = dt::EnumType + e;
    t.tag = "enum";
    if (following != 46) {
      run_.journal.Use(en.UseCount);
      CrossReference(rk::Enum, e, en.RefBy);
    }
    return true;
  }
  if (int32_t m = May(name, kEnumMemberNames) ? IsEnumMember(name, 0, component, reach) : 0) {
    EnumMemberRec& member = EnumMemberTable[static_cast<size_t>(m)];
    if (Has(EnumTable, member.Owner)) {
      t.kind = rk::Enum;
      t.index = member.Owner;
      t.component = EnumTable[static_cast<size_t>(member.Owner)].Component;
      t.dataType = dt::Long;
      t.tag = "enumM";
      run_.journal.Use(member.UseCount);
      CrossReference(rk::Enum, member.Owner, member.RefBy);
      return true;
    }
  }
  if (int32_t v = May(name, kVariableNames) ? IsVariable(name, component, reach) : 0) {
    ReferenceVariable(t, v, nullptr);
    return true;
  }
  int32_t p = May(name, kProcedureNames) ? IsProcedure(name, component, run_.block, reach) : 0;
  // A procedure that cannot be compiled together with the reading statement is not the one it names.
  if (p != 0 && EquivCompilation(ProcTable[static_cast<size_t>(p)].CondBlock, run_.block) == 0) p = 0;
  // The target of a jump names a label of the procedure, never a procedure or Declare.
  if (p != 0 && IsJumpTargetAt(text_, tokenStart_)) return false;
  if (p != 0) {
    ReferenceProcedure(t, p, following, end, nullptr);
    return true;
  }
  if (int32_t d = May(name, kDeclareNames) ? IsDeclare(name, component, run_.block, reach) : 0;
      d != 0 && !IsJumpTargetAt(text_, tokenStart_)) {
    DeclareRec& decl = DeclareTable[static_cast<size_t>(d)];
    t.kind = rk::Declare;
    t.index = d;
    t.component = decl.Component;
    t.dataType = decl.Kind == pk::Function ? decl.ReturnType : dt::None;
    t.tag = decl.Kind == pk::Function ? "api:" + TypeName(decl.ReturnType) : "api";
    run_.journal.Use(decl.UseCount);
    CrossReference(rk::Declare, d, decl.RefBy);
    return true;
  }
  return false;
}

// The token names component k (its reference counted unless it is the reading one).
void Resolver::ComponentToken(ResolvedToken& t, int32_t k) {
  t.kind = rk::Component;
  t.index = k;
  t.component = k;
  t.itemClass = icl::Component;
  t.dataType = dt::ComponentType + k;
  t.tag = "cls";
  ProjectFileRec& f = run_.files[static_cast<size_t>(k)];
  if (k != run_.component) {
    run_.journal.Use(f.Referenced);
    CrossReference(rk::Component, k, f.RefBy);
  }
}

bool Resolver::TypeLibraryName(ResolvedToken& t, const std::string& name) {
  int32_t table = -1;
  int32_t i = 0;
  if (const NamePresence::Entry* e = Noted(name); e != nullptr && (e->tables & kOLENames) != 0) {
    if (e->oleKind == -1) {
      int32_t kind = -1;
      e->oleIndex = IsOLEName(name, kind);
      e->oleKind = kind < 0 ? -2 : kind;
    }
    i = e->oleIndex;
    table = e->oleKind < 0 ? -1 : e->oleKind;
  }
  if (i == 0 || table < 0) return false;
  t.kind = rk::TypeLibrary + table;
  t.index = i;
  t.itemClass = icl::TypeLibrary;
  t.dataType = cp1252::EqualsNoCase(name, "Collection") ? dt::Collection : dt::TypeLibraryObject;
  static const char* const kTags[] = {"ole_tl", "ole_cc", "ole_di", "ole_cg", "ole_c", "ole_pr"};
  t.tag = kTags[std::clamp<int32_t>(table, 0, 5)];
  if (table == olekind::Library) {
    if (Has(ODFCatalog, i)) run_.journal.Use(ODFCatalog[static_cast<size_t>(i)].UseCount);
    return true;
  }
  std::vector<OLEMemberRec>* tables[] = {nullptr, &OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable,
                                         &OLEConstantTable, &OLEProcedureTable};
  std::vector<OLEMemberRec>& entries = *tables[std::clamp<int32_t>(table, 1, 5)];
  if (Has(entries, i)) {
    OLEMemberRec& e = entries[static_cast<size_t>(i)];
    run_.journal.Use(e.UseCount);
    CrossReference(rk::TypeLibrary + table, i, e.RefBy);
  }
  return true;
}

bool Resolver::IdeWord(ResolvedToken& t, const std::string& name) {
  struct Group {
    const char* words;
    const char* tag;
    int32_t type;
  };
  static const Group kGroups[] = {
      {" ActiveProject Application LoadProject ProjectTemplate ", "ide-prj", dt::Project},
      {" ActiveForm AddFormTemplate AddMDIFormTemplate Forms FormTemplate InsertFile ", "ide-frm", dt::Form},
      {" ActiveControl AddMenu AddMenuTemplate Controls ControlTemplate ControlTemplates MenuItems MenuLine SubMenu ",
       "ide-ctl", dt::Control},
      {" Properties Property CreateProperty ", "ide-prp", dt::Property}};
  for (const Group& g : kGroups)
    if (InWords(name, g.words)) {
      t.kind = rk::Word;
      t.itemClass = icl::Word;
      t.tag = g.tag;
      t.dataType = g.type;
      return true;
    }
  return false;
}

// A module's name before "." names the module when what follows is one of the
// module's own names, also where a variable of the module's name is in reach.
bool Resolver::ModuleQualifier(ResolvedToken& t, const std::string& name, int following, size_t end) {
  if (following != 46 || !May(name, kComponentNames)) return false;
  const int32_t k = IsComponentName(name);
  if (k == 0 || static_cast<size_t>(k) >= run_.files.size() || run_.files[static_cast<size_t>(k)].Kind != fk::Module)
    return false;
  size_t from = end + 1, to = from;
  if (from < text_.size() && text_[from] == '[') ++from, ++to;
  while (to < text_.size() && (cp1252::IsAlpha(static_cast<unsigned char>(text_[to])) || text_[to] == '_' ||
                               IsDigit(text_[to])))
    ++to;
  if (to == from) return false;
  const std::string member = text_.substr(from, to - from);
  const NamePresence::Entry* e = run_.names.Find(member);
  if (e == nullptr) return false;
  const bool declared =
      ((e->tables & kProcedureNames) != 0 && IsProcedure(member, k, run_.block, Reach::Own) != 0) ||
      ((e->tables & kVariableNames) != 0 && IsVariable(member, k, Reach::Own) != 0) ||
      ((e->tables & kConstantNames) != 0 && IsConstant(member, k, Reach::Own) != 0) ||
      ((e->tables & kDeclareNames) != 0 && IsDeclare(member, k, run_.block, Reach::Own) != 0);
  presenceKnown_ = false;  // the look-up above took the name index's last answer
  if (!declared) return false;
  ComponentToken(t, k);
  return true;
}

// The words the language's statements use (Open ... For Append As #1, Print #1,
// Name ... As ...) in the statement being read, found at the first question.
bool Resolver::StatementKeyword(size_t start, const std::string& name) {
  // Only a name the project declares could be taken for anything else.
  if (!May(name, kProjectItemNames) || !IsStatementWord(name)) return false;
  if (!keywordsKnown_) {
    keywordsKnown_ = true;
    run_.keywordStarts.clear();
    StatementKeywords(text_, run_.keywordStarts);
  }
  return std::find(run_.keywordStarts.begin(), run_.keywordStarts.end(), start) != run_.keywordStarts.end();
}

void Resolver::PlainName(ResolvedToken& t, const std::string& name, int following, size_t end) {
  const int32_t c = run_.component;
  // A named argument names a parameter of the procedure called, never an item.
  if (IsNamedArgumentAt(text_, end)) {
    t.tag = "narg";
    if (callee_ != 0) {
      const ProcIndexRec& pi = ProcIndexTable[static_cast<size_t>(callee_)];
      for (int32_t i = 0; i < pi.ParamCount; ++i)
        if (Has(ProcParamTable, pi.FirstParam + i) &&
            cp1252::EqualsNoCase(ProcParamTable[static_cast<size_t>(pi.FirstParam + i)].Name, name))
          argNamed_ = pi.FirstParam + i;
    }
    return;
  }
  if (StatementKeyword(tokenStart_, name)) {
    t.kind = rk::Word;
    t.itemClass = icl::Word;
    t.tag = "vb";
    return;
  }
  if (LocalName(t, name, labelStatement_)) return;
  if (eventNext_) {
    if (ProjectFileRec* f = c >= 1 && static_cast<size_t>(c) < run_.files.size() ? &run_.files[static_cast<size_t>(c)]
                                                                                : nullptr) {
      if (int32_t e = May(name, kEventNames) ? IsEvent(name, f->FirstEventIndex, f->EventCount) : 0) {
        EventRec& ev = EventTable[static_cast<size_t>(e)];
        t.kind = rk::Event;
        t.index = e;
        t.tag = "uevent";
        run_.journal.Use(ev.UseCount);
        CrossReference(rk::Event, e, ev.RefBy);
        return;
      }
    }
  }
  if (ModuleQualifier(t, name, following, end)) return;
  // The component's own names (the properties and methods of a form's or user
  // control's object among them), then the global ones.
  if (ComponentItem(t, name, c, following, Reach::Own, end)) return;
  // The built-in object a user control, property page or user document is, and
  // its Ambient and Extender: their members are never the project's.
  if (IsBuiltInObjectName(name, TokenFileKindOf(c))) {
    t.kind = rk::Word;
    t.itemClass = icl::Object;
    t.dataType = dt::Object;
    t.external = true;
    t.tag = "vbo";
    return;
  }
  if (May(name, kProjectItemNames) && !IsOwnObjectMember(name, TokenFileKindOf(c)) &&
      ComponentItem(t, name, c, following, Reach::Global, end))
    return;
  if (int32_t k = May(name, kComponentNames) ? IsComponentName(name) : 0; k != 0 && static_cast<size_t>(k) < run_.files.size()) {
    ComponentToken(t, k);
    return;
  }
  if (int32_t u = May(name, kTypeNames) ? IsType(name, c) : 0) {
    UdtRec& type = TypeTable[static_cast<size_t>(u)];
    t.kind = rk::Type;
    t.index = u;
    t.component = type.Component;
    t.itemClass = icl::Type;
    t.dataType = dt::Udt + u;
    t.tag = "udt";
    run_.journal.Use(type.UseCount);
    CrossReference(rk::Type, u, type.RefBy);
    return;
  }
  bool found = false;
  if (int32_t x = IsExternalTypeName(name)) {
    NameTableEntry& e = ExternalTypeTable[static_cast<size_t>(x)];
    run_.journal.ExternalUse(x, e.UseCount);
    if (e.UseCount < INT16_MAX) ++e.UseCount;
    t.kind = rk::Object;
    t.index = x;
    t.itemClass = icl::Object;
    t.dataType = dt::Object;
    t.tag = "oo";
    found = true;
  }
  if (int32_t o = May(name, kDesignerObjectNames) ? IsDesignerObject(name, c) : 0) {
    run_.journal.Raised(DesignerObjectTable[static_cast<size_t>(o)].UseCount);
    t.kind = rk::TypeLibrary;
    t.itemClass = icl::Object;
    t.dataType = dt::Designer;
    t.tag = "dsrp";
    return;
  }
  if (TypeLibraryName(t, name) || found) {
    // A word of the language that the language library lists too keeps its meaning in a statement.
    if (InWords(name, kSpecialWords)) SpecialWord(t, name, tokenStart_, end);
    return;
  }
  if (ReservedWordOf(name)) {
    t.kind = rk::Word;
    t.itemClass = icl::Word;
    t.tag = "vb";
    SpecialWord(t, name, tokenStart_, end);
    return;
  }
  if (cp1252::EqualsNoCase(name, "B") || cp1252::EqualsNoCase(name, "BF")) {
    if (lineWord_ < 0) {
      int32_t words = 0;
      std::vector<std::string> list;
      words = SplitIntoTokens(text_, list);
      lineWord_ = 0;
      for (int32_t i = 1; i <= words; ++i)
        if (cp1252::EqualsNoCase(list[static_cast<size_t>(i)], "Line")) lineWord_ = 1;
    }
    if (lineWord_ == 1) {
      t.kind = rk::Word;
      t.tag = "vb";
      return;
    }
  }
  if (IsProjectName(run_.project, name)) {
    t.kind = rk::Word;
    t.itemClass = icl::Word;
    t.dataType = dt::Project;
    t.tag = "prj";
    return;
  }
  char suffix = end < text_.size() && std::string_view("%&@!#$").find(text_[end]) != std::string_view::npos
                    ? text_[end]
                    : 0;
  // A "!" followed by a name is a member access, not a suffix.
  if (suffix == '!' && following == 46) suffix = 0;
  t.tag = RecordUnresolved(run_, name, suffix) ? "?" : "unk";
}

void Resolver::SpecialWord(ResolvedToken& t, const std::string& name, size_t start, size_t end) {
  auto is = [&](const char* w) { return cp1252::EqualsNoCase(name, w); };
  const int32_t c = run_.component;
  if (is("Me")) {
    ComponentToken(t, c);  // the reading component's own: no reference counted
  } else if (is("Parent")) {
    t.kind = rk::Component;
    t.itemClass = icl::Component;
    t.dataType = dt::Form;
    t.tag = "cls";
  } else if (is("Nothing")) {
    t.dataType = dt::Nothing;
  } else if (is("Forms") || is("ActiveForm")) {
    t.dataType = dt::Form;
  } else if (is("GetObject") || is("CreateObject")) {
    std::vector<std::string> literals = LiteralContents(text_, end);
    t.itemClass = icl::Object;
    if (literals.empty()) {
      t.tag = "vbo";
      t.dataType = dt::Object;
      return;
    }
    std::string cls = literals.size() >= 2 ? literals[0] + "::" + literals[1] : literals[0];
    size_t dot = cls.find('.');
    if (dot != std::string::npos && IsProjectName(run_.project, cls.substr(0, dot))) {
      if (int32_t k = IsComponentName(cls.substr(dot + 1)); k != 0 && static_cast<size_t>(k) < run_.files.size()) {
        ComponentToken(t, k);
        return;
      }
    }
    run_.journal.ExternalTypes();
    const int32_t known = ExternalTypeCount;
    int32_t id = IsOnTable(ExternalTypeTable, ExternalTypeCount, cls);
    if (id >= 1 && id <= known && static_cast<size_t>(id) < ExternalTypeTable.size())
      run_.journal.ExternalUse(id, static_cast<int16_t>(ExternalTypeTable[static_cast<size_t>(id)].UseCount - 1));
    t.kind = rk::Object;
    t.index = id;
    t.dataType = dt::External + id;
    t.tag = "oo";
  } else if (is("With")) {
    if (cp1252::EqualsNoCase(prevWord_, "End")) {
      if (run_.withDepth > 0) run_.withContext[static_cast<size_t>(run_.withDepth--)] = Context{};
      return;
    }
    if (run_.withDepth >= kLastLevel) {
      Overflow("With blocks nested too deeply");
      return;
    }
    run_.withContext[static_cast<size_t>(++run_.withDepth)] = Context{};
    withStatement_ = true;
  } else if (is("Set") || is("Each")) {
    isSet_ = is("Set");
    if (isSet_) {
      for (size_t e : equals_)
        if (e >= end) {
          assignAt_ = e;
          break;
        }
    } else {
      size_t in = cp1252::FindNoCase(text_, " In ", end);
      if (in != std::string::npos) assignAt_ = in + 1;
    }
  } else if (is("Error")) {
    Reader().ErrorHandling = -1;
  } else if (is("If")) {
    ifStart_ = start;
    thenStart_ = cp1252::FindNoCase(text_, " Then", end);
  } else if (is("RaiseEvent")) {
    raiseEvent_ = true;
  } else if (int32_t w = ReservedWordOf(name);
             w > 0 && static_cast<size_t>(w) < ReservedWordObjectFlags.size() &&
             ReservedWordObjectFlags[static_cast<size_t>(w)] != 0) {
    t.itemClass = icl::Object;
    t.dataType = dt::Object;
    t.tag = "vbo";
  }
}

// ---------------------------------------------------------------------------
// Members.

bool Resolver::ComponentMember(ResolvedToken& t, const std::string& name, int32_t component, int following, size_t end) {
  // Through an object of another component only its public members; through its own, all its names.
  const Reach reach = component == run_.component ? Reach::Own : Reach::Member;
  if (ComponentItem(t, name, component, following, reach, end)) return true;
  return TypeLibraryName(t, name) || IdeWord(t, name);
}

bool Resolver::Infer(ResolvedToken& t, const std::string& name, const Context& ctx) {
  if (!run_.inference) return false;
  // Only a public member of an object module can be a member of an object.
  if (int32_t p = May(name, kProcedureNames) ? IsProcedure(name, 0, 0, Reach::Object) : 0) {
    ReferenceProcedure(t, p, 0, tokenStart_ + name.size(), &ctx);
    return true;
  }
  if (int32_t v = May(name, kVariableNames) ? IsVariable(name, 0, Reach::Object) : 0) {
    ReferenceVariable(t, v, &ctx);
    return true;
  }
  return false;
}

int32_t Resolver::CollectionOf(const Context& ctx) {
  auto it = run_.collections.find(NameKey(ctx.name));
  return it == run_.collections.end() ? 0 : it->second;
}

void Resolver::CollectionAdd(size_t end) {
  std::string args = vb::Trim(text_.substr(std::min(end, text_.size())));
  if (!args.empty() && args[0] == '(') args.erase(0, 1);
  // The Item:= form names the element after it.
  for (size_t at = cp1252::FindNoCase(args, "Item"); at != std::string::npos;
       at = cp1252::FindNoCase(args, "Item", at + 1)) {
    bool before = at == 0 || args[at - 1] == ' ';
    size_t k = at + 4;
    while (k < args.size() && args[k] == ' ') ++k;
    if (before && k + 1 < args.size() && args[k] == ':' && args[k + 1] == '=') {
      args = vb::Trim(args.substr(k + 2));
      break;
    }
  }
  bool literal = false;
  int64_t level = 0;
  size_t cut = args.size();
  for (size_t i = 0; i < args.size(); ++i) {
    char ch = args[i];
    if (ch == '"') literal = !literal;
    else if (literal) continue;
    else if (ch == '(') ++level;
    else if (ch == ')') --level;
    else if ((ch == ' ' || ch == ',') && level == 0) {
      cut = ch == ',' ? i + 1 : i;
      break;
    }
  }
  std::string arg = args.substr(0, cut);
  if (!arg.empty() && arg.back() == ',') arg.pop_back();
  size_t last = arg.find_last_of(".)! ");
  addName_ = last == std::string::npos ? arg : arg.substr(last + 1);
}

void Resolver::Member(ResolvedToken& t, const std::string& name, const Context& ctx, int following, size_t end) {
  const int32_t type = ctx.dataType;
  auto word = [&](const char* tag, int32_t dataType = dt::None) {
    t.kind = rk::Word;
    t.itemClass = icl::Word;
    t.tag = tag;
    t.dataType = dataType;
  };
  auto untyped = [&]() {
    if (Infer(t, name, ctx)) return;
    t.kind = rk::Unplaced;
    t.dataType = dt::Object;
    t.tag = "?obj p/m";
  };
  // A member that cannot be placed: inference, else giving up on the procedure.
  auto unplaceable = [&](const char* tag) {
    if (Infer(t, name, ctx)) return;
    AskToGiveUp(t, name, tag);
  };
  // What a control's member gives is an object of its library, never one of the
  // project's: its members are not the project's to credit.
  if (ctx.external) {
    t.kind = rk::Unplaced;
    t.dataType = dt::Object;
    t.external = true;
    t.tag = "ext p/m";
    return;
  }
  if (ctx.kind == rk::Word && cp1252::EqualsNoCase(ctx.name, "Err")) {
    if (InWords(name, " Number Source Description Clear Raise HelpFile HelpContextID HelpContext LastDllError ")) {
      TypeLibraryName(t, name);
      word("epm");
      return;
    }
    untyped();
    return;
  }
  if (type > dt::External) {
    t.kind = rk::ObjectMember;
    t.dataType = dt::Object;
    t.tag = "oo-p/m";
    return;
  }
  if (type > dt::ComponentType) {
    const int32_t component = type - dt::ComponentType;
    if (!ComponentMember(t, name, component, following, end)) {
      t.kind = rk::Unplaced;
      t.tag = "?cls p/m";
    }
    return;
  }
  if (type > dt::EnumType) {
    const int32_t e = type - dt::EnumType;
    if (int32_t m = Has(EnumTable, e) ? IsEnumMember(name, e, ctx.component) : 0) {
      EnumMemberRec& member = EnumMemberTable[static_cast<size_t>(m)];
      t.kind = rk::Object;
      t.index = e;
      t.dataType = dt::EnumMember;
      t.tag = EnumTable[static_cast<size_t>(e)].Name + ":Member";
      run_.journal.Use(member.UseCount);
      CrossReference(rk::Enum, e, member.RefBy);
    } else {
      t.tag = "?";
    }
    return;
  }
  if (type > dt::Udt) {
    const int32_t u = type - dt::Udt;
    if (int32_t m = IsTypeMember(name, u)) {
      const UdtMemberRec& member = TypeMemberTable[static_cast<size_t>(m)];
      t.kind = rk::TypeMember;
      t.index = m;
      t.dataType = member.Type;
      t.typeDetail = member.Type;
      t.itemClass = icl::TypeMember;
      t.tag = TypeTable[static_cast<size_t>(u)].Name + ":el";
      if (run_.debugMode != 0) t.tag += ":" + TypeName(member.Type);
    } else {
      t.kind = rk::MissingTypeMember;
      t.tag = "?";
    }
    return;
  }
  switch (type) {
    case dt::Collection:
      if (InWords(name, " Add Count Item Remove _NewEnum ")) {
        word("cpm");
        int32_t col = CollectionOf(ctx);
        if (cp1252::EqualsNoCase(name, "Item")) {
          int32_t element = Has(CollectionTable, col) ? CollectionTable[static_cast<size_t>(col)].ElementType : 0;
          t.dataType = element != 0 ? element : dt::Collection;
        } else if (cp1252::EqualsNoCase(name, "Add") && col != 0) {
          addCollection_ = col;
          CollectionAdd(end);
        }
        return;
      }
      untyped();
      return;
    case dt::Project:
      if (int32_t k = IsComponentName(name); k != 0 && static_cast<size_t>(k) < run_.files.size()) {
        ComponentToken(t, k);
        return;
      }
      if (!TypeLibraryName(t, name) && !IdeWord(t, name)) t.tag = "?cls p/m";
      return;
    case dt::Form:
      if (!TypeLibraryName(t, name) && !IdeWord(t, name)) t.tag = "?cls p/m";
      return;
    case dt::Control:
      if (cp1252::EqualsNoCase(name, "Add")) word("ide-ctl");
      else if (InWords(name, " Properties Property CreateProperty ")) word("prp-p/m", dt::Property);
      else {
        // A member its library does not name leaves the object's class unknown.
        t.external = !TypeLibraryName(t, name);
        t.tag = "ctl p/m";
      }
      return;
    case dt::Property:
      word("prp-p/m");
      return;
    case dt::Designer:
      if (int32_t o = IsDesignerObject(name, ctx.component)) {
        run_.journal.Raised(DesignerObjectTable[static_cast<size_t>(o)].UseCount);
        t.kind = rk::TypeLibrary;
        t.dataType = dt::Designer;
        t.tag = "dsrp";
      } else {
        t.tag = "dsr p/m";
      }
      return;
    default:
      break;
  }
  switch (ctx.itemClass) {
    case icl::Component:
      if (!ComponentMember(t, name, ctx.component, following, end)) t.tag = "?cls p/m";
      return;
    case icl::Enum:
      if (int32_t m = IsEnumMember(name, ctx.itemIndex, ctx.component)) {
        EnumMemberRec& member = EnumMemberTable[static_cast<size_t>(m)];
        t.kind = rk::Object;
        t.index = ctx.itemIndex;
        t.dataType = dt::EnumMember;
        t.tag = "enumM";
        run_.journal.Use(member.UseCount);
        CrossReference(rk::Enum, ctx.itemIndex, member.RefBy);
      }
      return;
    case icl::Control:
      t.kind = rk::ControlMember;
      t.tag = "p/m";
      return;
    case icl::TypeLibrary:
      if (TypeLibraryName(t, name)) return;
      // What a library named before the dot holds is the library's, never the project's.
      if (ctx.kind == rk::TypeLibrary + olekind::Library) {
        t.kind = rk::Unplaced;
        t.dataType = dt::Object;
        t.external = true;
        t.tag = "ext p/m";
        return;
      }
      untyped();
      return;
    default:
      break;
  }
  if (type == dt::Variant || type == dt::Object || type == dt::Nothing || type == dt::None ||
      type == dt::TypeLibraryObject) {
    if (ctx.kind != rk::None) {
      untyped();
      return;
    }
    unplaceable("??urt");
    return;
  }
  if (ctx.isVariable) {
    unplaceable("?urt");
    return;
  }
  untyped();
}

// ---------------------------------------------------------------------------
// Following types.

void Resolver::NoteArgument(const ResolvedToken& t) {
  if (callee_ != 0 && depth_ == argDepth_ && tokenStart_ != calleeStart_ && t.tag != "narg") argType_ = t.dataType;
}

void Resolver::FinishArgument() {
  if (callee_ == 0) return;
  const ProcIndexRec& pi = ProcIndexTable[static_cast<size_t>(callee_)];
  int32_t param = argNamed_ != 0 ? argNamed_ : (argIndex_ < pi.ParamCount ? pi.FirstParam + argIndex_ : 0);
  if (Has(ProcParamTable, param) && argType_ != dt::None) {
    ParamRec& p = ProcParamTable[static_cast<size_t>(param)];
    // Only a parameter declared without a type of its own takes the argument's.
    const int32_t declared = p.EvaluatedType;
    const bool loose = declared == dt::Variant || declared == dt::Object || declared == dt::None;
    const bool open = p.Type == dt::Variant || p.Type == dt::Object || p.Type == dt::None;
    if (loose && open && p.ArrayKind == 0) p.Type = argType_;
  }
  argType_ = 0;
  argNamed_ = 0;
}

void Resolver::EndCall() {
  FinishArgument();
  callee_ = 0;
}

void Resolver::Refine(const ResolvedToken& target, int32_t source) {
  int32_t declared = 0;
  int32_t* current = nullptr;
  switch (target.kind) {
    // An array keeps its declared type: what is assigned goes to one of its elements.
    case rk::Parameter: {
      ParamRec& p = ProcParamTable[static_cast<size_t>(target.index)];
      if (p.ArrayKind != 0) return;
      declared = p.EvaluatedType;
      current = &p.Type;
      break;
    }
    case rk::LocalVariable: {
      VarRec& v = LocalVariableTable[static_cast<size_t>(target.index)];
      if (v.ArrayKind != 0) return;
      declared = v.EvaluatedType;
      current = &v.Type;
      break;
    }
    case rk::Variable: {
      VarRec& v = VariableTable[static_cast<size_t>(target.index)];
      if (v.ArrayKind != 0) return;
      declared = v.EvaluatedType;
      current = &v.Type;
      break;
    }
    case rk::Procedure: {
      ProcRec& p = ProcTable[static_cast<size_t>(target.index)];
      if (!HasResult(p)) return;
      declared = p.EvaluatedReturnType;
      current = &p.ReturnType;
      break;
    }
    default:
      return;
  }
  const bool formLike = declared == dt::Form || declared == dt::Control || declared == dt::Property;
  const bool loose = source == dt::Variant || source == dt::Object || source == dt::None ||
                     source == dt::Collection || source == dt::TypeLibraryObject;
  if (source == dt::None && !formLike) {
    Note("Setstack TDT Unknown");
    if (!run_.finalMode) run_.giveUp = true;
    return;
  }
  // A declared type of its own is kept; Variant and Object take what is assigned.
  if (declared == dt::Variant || declared == dt::Object || declared == dt::None) {
    if (source == dt::Nothing) *current = declared;
    else if (source != dt::Object) *current = source;
  } else if (formLike && !loose) {
    *current = source;
  }
}

// ---------------------------------------------------------------------------
// The token loop.

void Resolver::Resolve() {
  int32_t position = 1;
  while (position != 0) {
    int32_t start1 = 0, following = 0;
    std::string token = GetNextCodeToken(position, start1, following, text_);
    if (token.empty()) break;
    const size_t start = static_cast<size_t>(start1) - 1;
    const size_t end = start + token.size();
    tokenStart_ = start;
    // The gap before the token: argument separators of a followed call.
    if (callee_ != 0 && depth_ == argDepth_)
      for (size_t i = prevEnd_; i < start && i < text_.size(); ++i)
        if (text_[i] == ',') {
          FinishArgument();
          ++argIndex_;
        }
    if (overflow_) {
      Trace("?");
      continue;
    }
    if (token == "(") {
      if (depth_ >= kLastLevel) {
        Overflow("parentheses nested too deeply");
        Trace("?");
        continue;
      }
      member_[static_cast<size_t>(++depth_)] = Context{};
      prevEnd_ = end;
      continue;
    }
    if (token == ")") {
      if (depth_ <= 0) {
        Overflow("a \")\" without its \"(\"");
        Trace("?");
        continue;
      }
      --depth_;
      if (callee_ != 0 && argParens_ && depth_ < argDepth_) EndCall();
      if (end < text_.size() && EndsContext(text_[end])) member_[static_cast<size_t>(depth_)].active = false;
      prevEnd_ = end;
      continue;
    }
    // A date literal is one literal; the tokens inside it are not read.
    while (nextDate_ < dates_.size() && dates_[nextDate_].second < start) ++nextDate_;
    if (nextDate_ < dates_.size() && dates_[nextDate_].first < start) {
      const auto [open, close] = dates_[nextDate_++];
      RecordLiteral(run_, text_.substr(open, close - open + 1));
      Trace("nlt");
      position = close + 1 < text_.size() ? static_cast<int32_t>(close) + 2 : 0;
      prevEnd_ = close + 1;
      continue;
    }
    ResolvedToken t;
    t.component = run_.component;
    const unsigned char c0 = static_cast<unsigned char>(token[0]);
    const bool dotted = c0 == '.' || c0 == '!';
    const bool literal = c0 == '"' || IsDigit(static_cast<char>(c0)) || c0 == '&' ||
                         (dotted && token.size() > 1 &&
                          (IsDigit(token[1]) || token[1] == '.' || token[1] == '&' || token[1] == '"'));
    std::string name = token;
    // A line number in the place of a label: the label statement itself, or after a jump.
    const bool labelNumber =
        IsDigit(static_cast<char>(c0)) &&
        (token.size() == text_.size() || InWords(prevWord_, " GoTo GoSub Resume Then Else ")) &&
        LocalName(t, token, true);
    if (labelNumber) {
    } else if (literal) {
      t.kind = RecordLiteral(run_, token);
      t.dataType = t.kind == kStringLiteralKind ? dt::String : dt::Long;
      t.tag = t.kind == kStringLiteralKind ? "slt" : "nlt";
    } else if (dotted) {
      name = token.substr(1);
      if (!name.empty() && name[0] == '[') name.erase(0, 1);
      if (!name.empty() && name.back() == ']') name.pop_back();
      // The innermost With block; in a With statement, the one around it.
      const int32_t with = run_.withDepth - (withStatement_ ? 1 : 0);
      const Context* ctx = nullptr;
      if (member_[static_cast<size_t>(depth_)].active) ctx = &member_[static_cast<size_t>(depth_)];
      else if (with > 0 && run_.withContext[static_cast<size_t>(with)].active)
        ctx = &run_.withContext[static_cast<size_t>(with)];
      if (ctx == nullptr) {
        Note("???Dotted Token, But Stack Empty " + token);
      } else {
        const Context context = *ctx;
        Member(t, name, context, following, end);
      }
    } else {
      eventNext_ = raiseEvent_;
      raiseEvent_ = false;
      PlainName(t, name, following, end);
    }
    // A Collection's element named by its Add.
    if (addCollection_ != 0 && !literal && !addName_.empty() && cp1252::EqualsNoCase(name, addName_) &&
        Has(CollectionTable, addCollection_)) {
      CollectionTable[static_cast<size_t>(addCollection_)].ElementType =
          t.dataType != dt::None ? t.dataType : dt::Collection;
      addCollection_ = 0;
    }
    NoteArgument(t);
    // Set and For Each: the target before the "=" (or " In "), the source after it.
    if (assignAt_ != std::string::npos && !literal && depth_ == 0) {
      if (start < assignAt_) {
        if (t.kind != rk::Word) {
          target_ = t;
          hasTarget_ = true;
        }
      } else if (start > assignAt_ && !cp1252::EqualsNoCase(name, "New")) {
        source_ = t;
        sourceName_ = name;
        hasSource_ = true;
      }
    }
    // The object of a With block: the last name of the With statement's expression.
    if (withStatement_ && depth_ == 0 && !cp1252::EqualsNoCase(name, "With")) {
      Context& w = run_.withContext[static_cast<size_t>(run_.withDepth)];
      w = Context{true,    t.component,    t.itemClass, t.dataType, t.typeDetail,
                  t.index, t.isVariable(), t.kind,      name,       t.external};
    }
    Context& m = member_[static_cast<size_t>(depth_)];
    if (following == 40 || following == 46) {
      m = Context{true,    t.component,    t.itemClass, t.dataType, t.typeDetail,
                  t.index, t.isVariable(), t.kind,      name,       t.external};
    } else if (end < text_.size() && EndsContext(text_[end])) {
      m.active = false;
    }
    Trace(t.tag);
    prevWord_ = name;
    prevEnd_ = end;
  }
  if (callee_ != 0) EndCall();
  if (!hasTarget_) return;
  if (isSet_) {
    Refine(target_, hasSource_ ? source_.dataType : dt::None);
  } else if (hasSource_) {
    // For Each over a Collection gives its elements' type, when known.
    int32_t source = source_.dataType;
    if (source == dt::Collection) {
      auto it = run_.collections.find(NameKey(sourceName_));
      source = it != run_.collections.end() && Has(CollectionTable, it->second)
                   ? CollectionTable[static_cast<size_t>(it->second)].ElementType
                   : dt::None;
    }
    if (source != dt::None) Refine(target_, source);
  }
}

}  // namespace

void PrepareResolution(Run& run) {
  run.names.Build();
  run.procTwins.clear();
  run.variableTwins.clear();
  run.properties.clear();
  run.collections.clear();
  for (size_t i = 1; i < ProcTable.size(); ++i) {
    const ProcRec& p = ProcTable[i];
    if (p.DupCount > 0) run.procTwins[NameKey(p.Name)].push_back(static_cast<int32_t>(i));
    if (p.Kind >= pk::PropertySet && p.Kind <= pk::PropertyLet) {
      int32_t& slot = run.properties[ComponentKey(p.Component, p.Name)][static_cast<size_t>(p.Kind - pk::PropertySet)];
      if (slot == 0) slot = static_cast<int32_t>(i);
    }
  }
  for (size_t i = 1; i < VariableTable.size(); ++i)
    if (VariableTable[i].DupCount > 0) run.variableTwins[NameKey(VariableTable[i].Name)].push_back(static_cast<int32_t>(i));
  for (int32_t i = 1; i <= NumCollections && static_cast<size_t>(i) < CollectionTable.size(); ++i)
    run.collections.emplace(NameKey(CollectionTable[static_cast<size_t>(i)].Name), i);
  run.listStart.clear();
  auto note = [&run](const std::string& list) {
    if (!list.empty()) run.listStart.emplace(&list, list.size());
  };
  auto lists = [&](const auto& table) {
    for (const auto& r : table) note(r.RefBy);
  };
  auto both = [&](const auto& table) {
    for (const auto& r : table) {
      note(r.RefBy);
      note(r.RefTo);
    }
  };
  both(ProcTable);
  both(ConstantTable);
  both(VariableTable);
  both(TypeTable);
  both(EnumTable);
  both(DeclareTable);
  both(run.files);
  lists(ControlTable);
  lists(EnumMemberTable);
  lists(EventTable);
  for (const auto* table : {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable,
                            &OLEProcedureTable})
    lists(*table);
}

void BeginReferences(Run& run) {
  run.journal.Begin();
  run.withDepth = 0;
  run.withContext.fill(Context{});
}

void ResolveStatement(Run& run, const std::string& statement, bool label) {
  run.giveUp = false;
  run.unusual = false;
  run.trace.clear();
  run.notes.clear();
  Resolver(run, statement, label).Resolve();
}

}  // namespace kelm::reading
