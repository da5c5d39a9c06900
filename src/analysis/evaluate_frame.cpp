#include "analysis/evaluate_frame.h"

#include "analysis/lookups.h"
#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm::evaluation {

PassFrame::PassFrame(int32_t count, const std::string& noun, std::string procedure, bool showsProgress)
    : count_(count), procedure_(std::move(procedure)), showsProgress_(showsProgress) {
  StatusAction("Evaluating " + vb::FormatNumber(count, "#,0 ") + noun);
  StatusFile(FileKindNames[fk::All]);
  if (DisplayUpdating != 0) step_ = ProgressStep(count);
}

bool PassFrame::Entry(int32_t i, const std::string& name, const std::function<void()>& step) {
  if (i % 20 == 0 && CurrentSettings().General[gen::Interaction] != 0) {
    platform::KeepAlive();
    if (CancelFlag) return false;
  }
  if (DisplayUpdating > 1) StatusRoutine(name);
  if (showsProgress_ && DisplayUpdating != 0 && count_ > 0 && (i % step_ == 0 || i == count_))
    StatusComplete(PercentText(static_cast<double>(i) / count_));
  return Run(step);
}

bool PassFrame::Run(const std::function<void()>& step) { return RunStep(procedure_, step); }

std::vector<std::string> LookupNames(const std::string& text) {
  std::vector<std::string> words;
  SplitIntoTokens(text, words);
  std::vector<std::string> names;
  for (size_t i = 1; i < words.size(); ++i)
    if (static_cast<unsigned char>(words[i][0]) > 64) names.push_back(std::move(words[i]));
  return names;
}

void CountUse(int32_t& useCount, std::string& usedRefBy, Item user, Item used, std::string& userRefTo) {
  if (useCount < INT32_MAX) ++useCount;
  constexpr int32_t kLastCodedIndex = 65535;
  if (user.index > kLastCodedIndex || used.index > kLastCodedIndex) return;
  AddCrossReference(ItemCode(user.kind, user.index), ItemCode(used.kind, used.index), usedRefBy, userRefTo);
}

void CountOLEConstant(const std::string& name) {
  int32_t kind = -1;
  int32_t i = IsOLEName(name, kind);
  if (kind == olekind::Constant && i >= 1 && static_cast<size_t>(i) < OLEConstantTable.size())
    ++OLEConstantTable[static_cast<size_t>(i)].UseCount;
}

ProjectFileRec* FileOf(std::vector<ProjectFileRec>& files, int32_t component) {
  return component >= 1 && static_cast<size_t>(component) < files.size() ? &files[static_cast<size_t>(component)]
                                                                          : nullptr;
}

void CountByType(int32_t type, Item user, std::string& userRefTo, std::vector<ProjectFileRec>& files, TypeUses uses) {
  if (type > 30000 && type <= 40000) {
    if (uses != TypeUses::All) return;
    if (ProjectFileRec* f = FileOf(files, type - 30000)) ++f->Referenced;
  } else if (type > 20000 && type <= 30000) {
    if (uses == TypeUses::TypesOnly) return;
    size_t e = static_cast<size_t>(type - 20000);
    if (e < EnumTable.size())
      CountUse(EnumTable[e].UseCount, EnumTable[e].RefBy, user, {ik::Enum, type - 20000}, userRefTo);
  } else if (type > 10000 && type <= 20000) {
    size_t t = static_cast<size_t>(type - 10000);
    if (t < TypeTable.size())
      CountUse(TypeTable[t].UseCount, TypeTable[t].RefBy, user, {ik::Type, type - 10000}, userRefTo);
  }
}

CircleNotes::CircleNotes(std::string what)
    : what_(std::move(what)), on_(CurrentSettings().General[gen::DebugMode] != 0) {}

void CircleNotes::Link(int32_t from, int32_t to) {
  if (on_) links_.emplace_back(from, to);
}

void CircleNotes::Write(int32_t count, const std::function<std::string(int32_t)>& nameOf) const {
  if (!on_ || links_.empty() || count <= 0) return;
  auto valid = [count](int32_t i) { return i >= 1 && i <= count; };
  // The links of each item, without repeats (compressed rows).
  std::vector<int32_t> first(static_cast<size_t>(count) + 2, 0);
  for (const auto& [from, to] : links_)
    if (valid(from) && valid(to)) ++first[static_cast<size_t>(from) + 1];
  for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  std::vector<int32_t> targets(static_cast<size_t>(first.back()));
  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  for (const auto& [from, to] : links_)
    if (valid(from) && valid(to)) targets[static_cast<size_t>(fill[static_cast<size_t>(from)]++)] = to;
  std::vector<int32_t> last(first.begin(), first.end() - 1);  // end of each item's distinct links
  std::vector<int32_t> stamp(static_cast<size_t>(count) + 1, 0);
  for (int32_t u = 1; u <= count; ++u) {
    int32_t out = first[static_cast<size_t>(u)];
    for (int32_t e = first[static_cast<size_t>(u)]; e < first[static_cast<size_t>(u) + 1]; ++e) {
      int32_t t = targets[static_cast<size_t>(e)];
      if (stamp[static_cast<size_t>(t)] == u) continue;
      stamp[static_cast<size_t>(t)] = u;
      targets[static_cast<size_t>(out++)] = t;
    }
    last[static_cast<size_t>(u)] = out;
  }
  // A depth-first walk with its own stack; a link back to an item on the stack closes a circle.
  enum : uint8_t { kNew, kOnStack, kDone };
  std::vector<uint8_t> state(static_cast<size_t>(count) + 1, kNew);
  std::vector<int32_t> depth(static_cast<size_t>(count) + 1, 0);
  std::vector<std::pair<int32_t, int32_t>> stack;  // item, next link
  constexpr size_t kNamesShown = 8;
  for (int32_t root = 1; root <= count; ++root) {
    if (state[static_cast<size_t>(root)] != kNew) continue;
    state[static_cast<size_t>(root)] = kOnStack;
    depth[static_cast<size_t>(root)] = 0;
    stack.emplace_back(root, first[static_cast<size_t>(root)]);
    while (!stack.empty()) {
      auto [u, e] = stack.back();
      if (e >= last[static_cast<size_t>(u)]) {
        state[static_cast<size_t>(u)] = kDone;
        stack.pop_back();
        continue;
      }
      ++stack.back().second;
      int32_t t = targets[static_cast<size_t>(e)];
      if (state[static_cast<size_t>(t)] == kNew) {
        state[static_cast<size_t>(t)] = kOnStack;
        depth[static_cast<size_t>(t)] = static_cast<int32_t>(stack.size());
        stack.emplace_back(t, first[static_cast<size_t>(t)]);
      } else if (state[static_cast<size_t>(t)] == kOnStack) {
        size_t from = static_cast<size_t>(depth[static_cast<size_t>(t)]);
        std::string note = what_ + " refer to each other in a circle: ";
        for (size_t k = from; k < stack.size() && k < from + kNamesShown; ++k) note += nameOf(stack[k].first) + " -> ";
        if (stack.size() - from > kNamesShown) note += "... -> ";
        WriteDebugLog(note + nameOf(t));
      }
    }
  }
}

}  // namespace kelm::evaluation
