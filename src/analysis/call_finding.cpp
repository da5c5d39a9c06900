// Call finding: which procedures can run. From the entry procedures the scanner
// marked, the bodies of reached procedures are searched for the names of those
// not reached yet, pass after pass until a pass searches nothing new.
//
// The names are looked up through one automaton of all their forms, so each
// body is read once whatever the number of procedures; a name is judged by the
// same rule as a search for each name on its own: on the logical line that
// holds it, comment taken off, only its first occurrence decides.
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "analysis/condcomp.h"
#include "analysis/form_members.h"
#include "analysis/lookups.h"
#include "analysis/passes.h"
#include "analysis/scanner.h"
#include "analysis/statement_words.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/files.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/source_files.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

// A procedure's text is read in chunks of this many characters after the
// partial line carried from the chunk before.
constexpr size_t kChunkSize = 53248;
// The characters that may stand before and after a call.
constexpr std::string_view kBeforeCall = " =+*/-\\.():;,\t";
constexpr std::string_view kAfterCall = " =+*/-\\.():;,\t%&@!#$";

unsigned char Fold(char c) { return cp1252::ToLower(static_cast<unsigned char>(c)); }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The length of the line end at text[at] (CR LF, LF or CR).
size_t LineEndLength(std::string_view text, size_t at) {
  return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The end of the logical line that starts at start: before the first line end
// whose physical line does not end with " _", or the end of the text. next
// receives where the following line starts.
size_t LogicalLineEnd(std::string_view text, size_t start, size_t& next) {
  size_t physical = start;
  for (;;) {
    size_t end = physical;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    if (end == text.size()) break;
    size_t after = end + LineEndLength(text, end);
    if (end - physical < 2 || text[end - 2] != ' ' || text[end - 1] != '_') {
      next = after;
      return end;
    }
    physical = after;
  }
  next = text.size();
  return text.size();
}

// The edges of the automaton below: child node by (node, character) key, in
// one open-addressed table (a look-up per character of every body searched).
class FormEdges {
 public:
  // The child at key, -1 when there is none.
  int32_t Find(uint64_t key) const {
    if (slots_.empty()) return -1;
    for (size_t i = Spread(key) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.key == key) return s.child;
      if (s.key == kEmpty) return -1;
    }
  }
  void Insert(uint64_t key, int32_t child) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Place(key, child);
    ++count_;
  }
  template <class Each>
  void ForEach(Each&& each) const {
    for (const Slot& s : slots_)
      if (s.key != kEmpty) each(s.key, s.child);
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  struct Slot {
    uint64_t key = kEmpty;
    int32_t child = -1;
  };
  static size_t Spread(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20); }
  void Place(uint64_t key, int32_t child) {
    size_t i = Spread(key) & mask_;
    while (slots_[i].key != kEmpty) i = (i + 1) & mask_;
    slots_[i] = Slot{key, child};
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
      if (s.key != kEmpty) Place(s.key, s.child);
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// Every form of every procedure name in one automaton (Aho-Corasick) over the
// forms folded to lower case: one scan of a line finds the first occurrence of
// each form in it.
class FormIndex {
 public:
  // The id of a form; forms equal without regard to case share one.
  int32_t Add(std::string_view form) {
    int32_t node = 0;
    for (char c : form) {
      uint64_t key = Key(node, Fold(c));
      int32_t child = children_.Find(key);
      if (child < 0) {
        nodes_.push_back(Node{});
        child = static_cast<int32_t>(nodes_.size() - 1);
        children_.Insert(key, child);
      }
      node = child;
    }
    if (nodes_[static_cast<size_t>(node)].form < 0) {
      nodes_[static_cast<size_t>(node)].form = static_cast<int32_t>(lengths_.size());
      lengths_.push_back(form.size());
      quotes_.push_back(static_cast<int32_t>(std::count(form.begin(), form.end(), '"')));
    }
    return nodes_[static_cast<size_t>(node)].form;
  }

  // Links the automaton once every form is added.
  void Build() {
    seen_.assign(lengths_.size(), 0);
    std::vector<std::vector<std::pair<unsigned char, int32_t>>> children(nodes_.size());
    children_.ForEach([&children](uint64_t key, int32_t child) {
      children[static_cast<size_t>(key >> 8)].emplace_back(static_cast<unsigned char>(key & 0xFF), child);
    });
    rootChild_.fill(0);
    std::vector<int32_t> queue;
    for (const auto& [c, child] : children[0]) {
      rootChild_[c] = child;
      queue.push_back(child);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t node = queue[head];
      const Node& n = nodes_[static_cast<size_t>(node)];
      for (const auto& [c, child] : children[static_cast<size_t>(node)]) {
        int32_t fail = n.fail;
        int32_t target = Next(fail, c);
        Node& ch = nodes_[static_cast<size_t>(child)];
        ch.fail = target;
        const Node& f = nodes_[static_cast<size_t>(target)];
        ch.output = f.form >= 0 ? target : f.output;
        queue.push_back(child);
      }
    }
  }

  size_t Length(int32_t form) const { return lengths_[static_cast<size_t>(form)]; }

  // Calls found(form, start, quotes before the start) for the first occurrence
  // of each form in text.
  template <class Found>
  void FirstOccurrences(std::string_view text, Found&& found) {
    if (++line_ == 0) {
      seen_.assign(seen_.size(), 0);
      line_ = 1;
    }
    int32_t node = 0;
    int32_t quotes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '"') ++quotes;
      node = Next(node, Fold(text[i]));
      const Node& here = nodes_[static_cast<size_t>(node)];
      // Forms ending here, longest first; one seen before had its shorter ones seen with it.
      for (int32_t n = here.form >= 0 ? node : here.output; n > 0; n = nodes_[static_cast<size_t>(n)].output) {
        const int32_t form = nodes_[static_cast<size_t>(n)].form;
        if (seen_[static_cast<size_t>(form)] == line_) break;
        seen_[static_cast<size_t>(form)] = line_;
        found(form, i + 1 - lengths_[static_cast<size_t>(form)], quotes - quotes_[static_cast<size_t>(form)]);
      }
    }
  }

  // Calls found(form) for each form that text begins with.
  template <class Found>
  void Prefixes(std::string_view text, Found&& found) const {
    int32_t node = 0;
    for (char c : text) {
      const int32_t child = children_.Find(Key(node, Fold(c)));
      if (child < 0) return;
      node = child;
      if (nodes_[static_cast<size_t>(node)].form >= 0) found(nodes_[static_cast<size_t>(node)].form);
    }
  }

 private:
  struct Node {
    int32_t fail = 0;
    int32_t form = -1;    // the form that ends here
    int32_t output = -1;  // the nearest node on the failure chain where a form ends
  };
  static uint64_t Key(int32_t node, unsigned char c) { return static_cast<uint64_t>(node) << 8 | c; }

  int32_t Next(int32_t node, unsigned char c) const {
    while (node != 0) {
      if (const int32_t child = children_.Find(Key(node, c)); child >= 0) return child;
      node = nodes_[static_cast<size_t>(node)].fail;
    }
    return rootChild_[c];
  }

  std::vector<Node> nodes_{Node{}};
  FormEdges children_;
  std::array<int32_t, 256> rootChild_{};
  std::vector<size_t> lengths_;
  std::vector<int32_t> quotes_;
  std::vector<uint32_t> seen_;
  uint32_t line_ = 0;
};

// A component file open for reading while its procedures are searched; closed
// when the component is done, also when a read fails.
class ComponentFile {
 public:
  explicit ComponentFile(std::string path) : path_(std::move(path)) {}
  ComponentFile(const ComponentFile&) = delete;
  ComponentFile& operator=(const ComponentFile&) = delete;
  ~ComponentFile() {
    if (open_) platform::CloseChannel(number_);
  }
  // The file number, opening the file at the first call; 0 when it cannot be
  // opened (MyOpen reported it), then and at every later call.
  int Number() {
    if (!open_ && !failed_) {
      open_ = OpenSourceFile(path_, 4, number_);
      failed_ = !open_;
    }
    return open_ ? number_ : 0;
  }

 private:
  std::string path_;
  int number_ = 0;
  bool open_ = false, failed_ = false;
};

// False for a name at [at, end) of a line that the language's statements
// use as their own word (Open ... For Append As #1), that names an argument
// (flag:=True) or a label (GoTo Failed).
bool IsCallAt(std::string_view line, size_t at, size_t end) {
  if (IsNamedArgumentAt(line, end) || IsJumpTargetAt(line, at)) return false;
  return !IsStatementWord(line.substr(at, end - at)) || !IsStatementKeywordAt(line, at);
}

class CallFinder {
 public:
  CallFinder(VBProjectRec& project, std::vector<ProjectFileRec>& files);
  void Run();

 private:
  // Searches procedure p's body in chunks.
  void Search(int32_t p, int fileNumber);
  // Searches one chunk of p's body up to its carry.
  void SearchChunk(std::string_view text, int32_t p);
  // The candidates of form reached by p when judge() says the form is a call.
  // Where an occurrence stands: after a "." (a member of an object), or at a
  // line's start before a ":" as a qualified name or a word of the language
  // (only the reading component's own; any other name there is a label).
  enum class Place { Plain, Member, Label };
  template <class Judge>
  void Consider(int32_t form, int32_t p, Place place, Judge&& judge);
  // Marks the candidates the last chunk reached, in candidate order.
  void MarkReached(int32_t p);
  bool HasCandidates(int32_t p) const;
  void NoteHidingNames();
  bool HiddenIn(int32_t candidate, int32_t component) const;
  bool Compatible(int32_t p, int32_t candidate);
  void Unreach(int32_t candidate);

  VBProjectRec& project_;
  std::vector<ProjectFileRec>& files_;
  int32_t count_ = 0;
  bool server_ = false;
  FormIndex index_;
  std::vector<std::vector<int32_t>> formProcs_;  // by form: the procedures that have it
  std::vector<int32_t> rank_;                    // candidate order; 0: never a candidate
  std::vector<uint8_t> ownOnly_;                 // a candidate only in its own component
  std::vector<uint8_t> memberOnly_;              // elsewhere only as a member ("object.Name")
  std::vector<uint8_t> qualifiedForm_;           // by form: "Module.Name"
  // By procedure: the other components whose own names hide its plain name.
  std::vector<std::vector<int32_t>> hiddenIn_;
  int32_t openCandidates_ = 0;                   // unreached candidates in every component
  std::vector<int32_t> ownCandidates_;           // by component: unreached candidates there only
  std::vector<int32_t> found_;                   // reached by the chunk being searched
  std::vector<uint32_t> foundIn_;                // the search that found each procedure
  uint32_t searchId_ = 0;
  std::unordered_map<uint32_t, bool> compatible_;
  std::string carry_;
};

CallFinder::CallFinder(VBProjectRec& project, std::vector<ProjectFileRec>& files)
    : project_(project), files_(files) {
  count_ = std::clamp<int32_t>(project.Counts[pc::Procs], 0, static_cast<int32_t>(ProcTable.size()) - 1);
  server_ = CurrentSettings().RunState[4] != 0;
  const size_t n = static_cast<size_t>(count_) + 1;
  ProcReached.assign(n, 0);
  for (size_t i = 1; i < n; ++i) {
    ProcReached[i] = ProcTable[i].Referenced;
    ProcTable[i].Referenced = 0;
  }
  rank_.assign(n, 0);
  ownOnly_.assign(n, 0);
  memberOnly_.assign(n, 0);
  foundIn_.assign(n, 0);
  ownCandidates_.assign(files_.size(), 0);
  int32_t rank = 0;
  const int32_t components = std::min<int32_t>(project.CodeFileCount, static_cast<int32_t>(files_.size()) - 1);
  for (int32_t c = 1; c <= components && static_cast<size_t>(c) < ProcMap.size(); ++c) {
    const std::vector<int32_t>& map = ProcMap[static_cast<size_t>(c)];
    const int32_t procs = std::min<int32_t>(files_[static_cast<size_t>(c)].Counts[pc::Procs],
                                            static_cast<int32_t>(map.size()) - 1);
    for (int32_t j = 1; j <= procs; ++j) {
      const int32_t p = map[static_cast<size_t>(j)];
      if (p < 1 || p > count_ || rank_[static_cast<size_t>(p)] != 0) continue;
      const ProcRec& r = ProcTable[static_cast<size_t>(p)];
      const bool property = r.Kind >= pk::PropertySet && r.Kind <= pk::PropertyLet;
      const bool method = r.Kind == pk::MethodSub || r.Kind == pk::MethodFunction;
      const bool lineBreak = r.Name.find_first_of("\r\n") != std::string::npos;  // never on one line
      if (r.Name.empty() || lineBreak || r.Component != c || (!server_ && property)) continue;
      rank_[static_cast<size_t>(p)] = ++rank;
      ownOnly_[static_cast<size_t>(p)] = (r.Public == 0 && r.Friend == 0) || (!server_ && method);
      const ProjectFileRec& f = files_[static_cast<size_t>(c)];
      // A public member of a class, form or other object module is named elsewhere through an object.
      memberOnly_[static_cast<size_t>(p)] = IsObjectModuleKind(f.Kind);
      std::string qualified;
      if (project.VBVersion >= 4 && f.Kind != fk::Class && f.ObjectName.find_first_of("\r\n") == std::string::npos)
        qualified = f.ObjectName + "." + r.Name;
      for (const std::string* form : std::array<const std::string*, 2>{&qualified, &r.Name}) {
        if (form->empty()) continue;
        const auto id = static_cast<size_t>(index_.Add(*form));
        if (id >= formProcs_.size()) formProcs_.resize(id + 1);
        if (id >= qualifiedForm_.size()) qualifiedForm_.resize(id + 1, 0);
        if (form == &qualified) qualifiedForm_[id] = 1;
        formProcs_[id].push_back(p);
      }
      if (ProcReached[static_cast<size_t>(p)] == 0) {
        if (ownOnly_[static_cast<size_t>(p)]) ++ownCandidates_[static_cast<size_t>(c)];
        else ++openCandidates_;
      }
    }
  }
  index_.Build();
  NoteHidingNames();
}

// The names each component declares at module level (procedures, variables,
// constants, Declares, controls, enum members) and the members of a form's or
// user control's object: in that component a plain name is its own before any
// other component's.
void CallFinder::NoteHidingNames() {
  hiddenIn_.assign(static_cast<size_t>(count_) + 1, {});
  std::unordered_map<std::string, std::vector<int32_t>> candidates;  // folded name -> procedures
  for (int32_t p = 1; p <= count_; ++p)
    if (rank_[static_cast<size_t>(p)] != 0) candidates[cp1252::LowerCase(ProcTable[static_cast<size_t>(p)].Name)].push_back(p);
  auto note = [&](const std::string& name, int32_t component) {
    if (name.empty()) return;
    auto it = candidates.find(cp1252::LowerCase(name));
    if (it == candidates.end()) return;
    for (int32_t p : it->second) {
      if (ProcTable[static_cast<size_t>(p)].Component == component) continue;
      std::vector<int32_t>& in = hiddenIn_[static_cast<size_t>(p)];
      if (std::find(in.begin(), in.end(), component) == in.end()) in.push_back(component);
    }
  };
  for (size_t i = 1; i < ProcTable.size(); ++i) note(ProcTable[i].Name, ProcTable[i].Component);
  for (size_t i = 1; i < VariableTable.size(); ++i) note(VariableTable[i].Name, VariableTable[i].Component);
  for (size_t i = 1; i < ConstantTable.size(); ++i) note(ConstantTable[i].Name, ConstantTable[i].Component);
  for (size_t i = 1; i < DeclareTable.size(); ++i) note(DeclareTable[i].Name, DeclareTable[i].Component);
  for (size_t i = 1; i < ControlTable.size(); ++i) note(ControlTable[i].Name, ControlTable[i].Component);
  for (size_t i = 1; i < EnumMemberTable.size(); ++i) {
    const int32_t owner = EnumMemberTable[i].Owner;
    if (owner >= 1 && static_cast<size_t>(owner) < EnumTable.size())
      note(EnumMemberTable[i].Name, EnumTable[static_cast<size_t>(owner)].Component);
  }
  // The properties and methods of the object a form or user control is.
  for (const auto& [name, procs] : candidates) {
    if (!IsOwnObjectMember(name, fk::UserControl)) continue;  // the widest list
    for (size_t c = 1; c < files_.size(); ++c)
      if (IsOwnObjectMember(name, files_[c].Kind)) note(ProcTable[static_cast<size_t>(procs[0])].Name, static_cast<int32_t>(c));
  }
}

bool CallFinder::HiddenIn(int32_t candidate, int32_t component) const {
  const std::vector<int32_t>& in = hiddenIn_[static_cast<size_t>(candidate)];
  return std::find(in.begin(), in.end(), component) != in.end();
}

bool CallFinder::HasCandidates(int32_t p) const {
  const auto c = static_cast<size_t>(ProcTable[static_cast<size_t>(p)].Component);
  return openCandidates_ > 0 || (c < ownCandidates_.size() && ownCandidates_[c] > 0);
}

bool CallFinder::Compatible(int32_t p, int32_t candidate) {
  const auto a = static_cast<uint16_t>(ProcTable[static_cast<size_t>(p)].CondBlock);
  const auto b = static_cast<uint16_t>(ProcTable[static_cast<size_t>(candidate)].CondBlock);
  auto [it, added] = compatible_.try_emplace(static_cast<uint32_t>(a) << 16 | b, false);
  if (added) it->second = EquivCompilation(ProcTable[static_cast<size_t>(p)].CondBlock,
                                           ProcTable[static_cast<size_t>(candidate)].CondBlock) != 0;
  return it->second;
}

void CallFinder::Unreach(int32_t candidate) {
  const ProcRec& r = ProcTable[static_cast<size_t>(candidate)];
  if (ownOnly_[static_cast<size_t>(candidate)]) --ownCandidates_[static_cast<size_t>(r.Component)];
  else --openCandidates_;
}

void CallFinder::Run() {
  const int32_t step = DisplayUpdating != 0 ? std::max(ProgressStep(count_), 1) : 1;
  std::vector<uint8_t> searched(static_cast<size_t>(count_) + 1, 0);
  int32_t searchedCount = 0;
  const int32_t components = std::min<int32_t>(project_.CodeFileCount, static_cast<int32_t>(files_.size()) - 1);
  for (int32_t pass = 1;; ++pass) {
    StatusAction("Finding Procedure Calls: Pass " + vb::CStr(pass));
    if (DisplayUpdating > 1) StatusRoutine("[None New This Pass]");
    const int32_t before = searchedCount;
    for (int32_t c = 1; c <= components; ++c) {
      const ProjectFileRec& f = files_[static_cast<size_t>(c)];
      if (f.Counts[pc::Procs] <= 0 || static_cast<size_t>(c) >= ProcMap.size()) continue;
      StatusFile(platform::PathInMessage(f.File.NameExt) +
                 vb::FormatNumber(f.File.Lines, " \\(#,# \\l\\i\\n\\e\\s\\)"));
      ComponentFile file(f.File.FullPath);
      const std::vector<int32_t>& map = ProcMap[static_cast<size_t>(c)];
      const int32_t procs = std::min<int32_t>(f.Counts[pc::Procs], static_cast<int32_t>(map.size()) - 1);
      for (int32_t j = 1; j <= procs; ++j) {
        const int32_t p = map[static_cast<size_t>(j)];
        if (CurrentSettings().General[gen::Interaction] != 0) {
          platform::KeepAlive();
          if (CancelFlag) return;
        }
        if (p < 1 || p > count_) continue;
        if (DisplayUpdating != 0 && (p % step == 0 || p == count_))
          StatusComplete(PercentText(static_cast<double>(p) / count_));
        if (searched[static_cast<size_t>(p)] != 0 || ProcReached[static_cast<size_t>(p)] == 0) continue;
        searched[static_cast<size_t>(p)] = 1;
        ++searchedCount;
        if (!HasCandidates(p)) continue;
        const int number = file.Number();
        if (CancelFlag) return;
        if (number != 0) Search(p, number);
      }
    }
    if (searchedCount == before) break;
  }
}

void CallFinder::Search(int32_t p, int fileNumber) {
  const ProcRec& r = ProcTable[static_cast<size_t>(p)];
  if (r.BodyOffset < 1 || r.BodyLength <= 0) return;
  ++searchId_;
  const size_t length = static_cast<size_t>(r.BodyLength);
  const size_t chunks = length / kChunkSize + 1;
  carry_.clear();
  platform::SeekChannel(fileNumber, r.BodyOffset - 1);
  for (size_t k = 0; k < chunks && HasCandidates(p); ++k) {
    const size_t want = std::min(kChunkSize, length - k * kChunkSize);
    std::string chunk = std::move(carry_);
    const size_t held = chunk.size();
    chunk.resize(held + want);
    chunk.resize(held + platform::GetBytes(fileNumber, chunk.data() + held, want));
    size_t cut = chunk.size();
    if (k + 1 < chunks) {
      // After the last line end; a CR at the very end may be the first half of a CR LF.
      size_t last = chunk.size() > 1 ? chunk.find_last_of("\r\n", chunk.size() - 2) : std::string::npos;
      if (chunk.back() == '\n') last = chunk.size() - 1;
      cut = last == std::string::npos ? 0 : last + 1;
    }
    carry_ = chunk.substr(cut);
    chunk.resize(cut);
    SearchChunk(chunk, p);
    MarkReached(p);
  }
}

template <class Judge>
void CallFinder::Consider(int32_t form, int32_t p, Place place, Judge&& judge) {
  const bool member = place == Place::Member;
  std::vector<int32_t>& procs = formProcs_[static_cast<size_t>(form)];
  const bool plain = qualifiedForm_[static_cast<size_t>(form)] == 0;
  const int32_t here = ProcTable[static_cast<size_t>(p)].Component;
  int verdict = -1;  // not judged yet
  for (size_t i = 0; i < procs.size();) {
    const int32_t candidate = procs[i];
    if (ProcReached[static_cast<size_t>(candidate)] != 0) {  // never a candidate again
      procs[i] = procs.back();
      procs.pop_back();
      continue;
    }
    ++i;
    if (foundIn_[static_cast<size_t>(candidate)] == searchId_) continue;
    const bool elsewhere = ProcTable[static_cast<size_t>(candidate)].Component != here;
    if (elsewhere && ownOnly_[static_cast<size_t>(candidate)]) continue;
    // Elsewhere a member of an object module is named as a member ("x.Name"),
    // any other procedure by its plain name, which is first the reading
    // component's own, or by its qualified name ("Module.Name").
    if (elsewhere && plain && memberOnly_[static_cast<size_t>(candidate)] != (member ? 1 : 0)) continue;
    if (elsewhere && plain && !member && HiddenIn(candidate, here)) continue;
    if (elsewhere && place == Place::Label) continue;
    if (!Compatible(p, candidate)) continue;
    if (verdict < 0) verdict = judge() ? 1 : 0;
    if (verdict == 0) return;
    foundIn_[static_cast<size_t>(candidate)] = searchId_;
    found_.push_back(candidate);
  }
}

void CallFinder::SearchChunk(std::string_view text, int32_t p) {
  // An occurrence at the chunk's second character is judged on the line from
  // there on.
  size_t next = 0;
  if (const size_t end = LogicalLineEnd(text, 0, next); end >= 2) {
    const std::string_view line = text.substr(1, end - 1);
    size_t code = std::string::npos;
    index_.Prefixes(line, [&](int32_t form) {
      Consider(form, p, Place::Plain, [&] {
        if (code == std::string::npos) code = StripComment(std::string(line)).size();
        const size_t length = index_.Length(form);
        return length <= code && (length == code || kAfterCall.find(line[length]) != std::string_view::npos) &&
               IsCallAt(line, 0, length);
      });
    });
  }
  size_t start = 0;
  while (start < text.size()) {
    const std::string_view line = text.substr(start, LogicalLineEnd(text, start, next) - start);
    size_t code = std::string::npos;  // the line's length without its comment, once needed
    index_.FirstOccurrences(line, [&](int32_t form, size_t at, int32_t quotes) {
      const size_t end = at + index_.Length(form);
      const bool labelPlace = at == 0 && IsLabelColonAt(line, end);
      // A name at the first column before a ":" is a label, whatever else has
      // that name; a word of the language there is its statement.
      if (labelPlace && qualifiedForm_[static_cast<size_t>(form)] == 0 &&
          IsReservedWord(std::string(line.substr(0, end))) == 0)
        return;
      const Place place = at > 0 && line[at - 1] == '.' ? Place::Member
                          : labelPlace                  ? Place::Label
                                                        : Place::Plain;
      Consider(form, p, place, [&] {
        if (code == std::string::npos) code = StripComment(std::string(line)).size();
        return end <= code && quotes % 2 == 0 &&
               (at == 0 || kBeforeCall.find(line[at - 1]) != std::string_view::npos) &&
               (end == code || kAfterCall.find(line[end]) != std::string_view::npos) && IsCallAt(line, at, end);
      });
    });
    start = next;
  }
}

void CallFinder::MarkReached(int32_t p) {
  std::sort(found_.begin(), found_.end(),
            [&](int32_t a, int32_t b) { return rank_[static_cast<size_t>(a)] < rank_[static_cast<size_t>(b)]; });
  for (int32_t candidate : found_) {
    ProcReached[static_cast<size_t>(candidate)] = -1;
    Unreach(candidate);
    if (DisplayUpdating >= 2)
      StatusRoutine(ProcTable[static_cast<size_t>(p)].Name + " => " + ProcTable[static_cast<size_t>(candidate)].Name);
  }
  found_.clear();
}

}  // namespace

void FindProcedureCalls(VBProjectRec& project, ProjectState& state) {
  CallFinder finder(project, state.Files);
  finder.Run();
}

}  // namespace kelm
