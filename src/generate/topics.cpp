#include "generate/topics.h"

#include <unordered_map>

#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "template/aliases.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "generate/rtf_format.h"
#include "generate/textlang.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

std::vector<HelpTopic> HelpTopics(1);
int32_t NumHelpTopics = 0;
std::array<int16_t, 7> DataNeededFlags{};
std::array<int32_t, 3> AutoJumpTargets{};

namespace {

// (section, item) -> the first topic with them.
std::unordered_map<uint64_t, int32_t> topicIndex;
size_t topicIndexSize = 0;

uint64_t TopicKey(int32_t section, int32_t item) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(section)) << 32) | static_cast<uint32_t>(item);
}

void IndexTopics() {
  topicIndex.clear();
  for (size_t k = 1; k < HelpTopics.size(); ++k)
    topicIndex.emplace(TopicKey(HelpTopics[k].SectionIndex, HelpTopics[k].ItemIndex), static_cast<int32_t>(k));
  topicIndexSize = HelpTopics.size();
}

std::string TopicDigits4(int64_t n) { return vb::FormatNumber(static_cast<double>(n), "0000"); }

using cp1252::StartsWithNoCase;

void SetNeed(int32_t index) {
  if (index >= 1 && index <= 6) DataNeededFlags[static_cast<size_t>(index)] = -1;
}

// The texts of a topic's content items, and the bitmap needs of its bitmap items.
void PreprocessContents(const TopicTemplate& topic, EnumX& x, bool buildTable) {
  const int32_t n = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
  for (int32_t c = 1; c <= n; ++c) {
    const TopicContent& item = topic.Contents[static_cast<size_t>(c)];
    for (int part = 0; part <= 1; ++part)
      if (!item.Texts[static_cast<size_t>(part)].empty()) PreprocessText(item.Texts[static_cast<size_t>(part)], x, buildTable);
    if (item.Kind == 3 && item.Detail >= 0 && item.Detail <= 2) SetNeed(item.Detail + 4);
  }
}

void AddKeyword(HelpTopic& t, const std::string& itemName, const std::string& keyword) {
  if (keyword.empty()) return;
  if (cp1252::FindNoCase(t.Title + itemName, keyword) != std::string::npos) return;
  t.IndexKeywords += ";" + keyword;
}

void ItemKeywords(HelpTopic& t, int32_t kind, int32_t item, const std::string& itemName) {
  if (kind == ek::File) {
    if (const ProjectFileRec* f = view::File(item)) {
      AddKeyword(t, itemName, platform::PathText(f->File.NameExt));
      AddKeyword(t, itemName, f->ObjectName);
      if (f->Kind >= 0 && f->Kind <= 9) AddKeyword(t, itemName, FileKindPlurals[static_cast<size_t>(f->Kind)]);
    }
  } else if (kind == ek::Procedure) {
    if (const ProcRec* p = view::Proc(item)) {
      const std::string kindName = p->Kind >= 1 && p->Kind <= 8 ? ProcKindNames[static_cast<size_t>(p->Kind)] : "";
      AddKeyword(t, itemName, p->DupCount > 0 ? "(" + view::ObjectName(p->Component) + ")" + p->Name : p->Name);
      AddKeyword(t, itemName, kindName);
      AddKeyword(t, itemName, ProcScopeName(*p) + " " + kindName);
    }
  }
}

}  // namespace

bool IsUserField(const std::string& name, const EnumX& x) {
  int level = x.Kind == ek::FileUserField ? 0 : x.Kind == ek::ProcUserField ? 1 : -1;
  if (level < 0) return false;
  const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
  for (int32_t j = 1; j <= uf.Count && static_cast<size_t>(j) < uf.Names.size(); ++j)
    if (cp1252::EqualsNoCase(uf.Names[static_cast<size_t>(j)], name)) return true;
  return false;
}

bool IsSectionIncluded(int32_t s, bool useSelection) {
  bool result = false;
  RunStep("IsSectionIncluded", [&] {
    const DocSection* section = SectionAt(s);
    if (!section) {
      result = false;
      return;
    }
    if (useSelection) {
      for (int32_t i = 1; i <= SectionUpperBound(); ++i) {
        if (SectionAt(i)->Include.Selected != 0) {
          result = section->Include.Selected != 0;
          return;
        }
      }
    }
    const Include& inc = section->Include;
    const bool filter = inc.Output == 0 || inc.Output == GenerationMode + 1;
    if (!inc.Test.empty() && inc.TestActive != 0) {
      EnumX empty;
      result = !vb::Trim(ExpandedText(inc.Test, empty)).empty() && filter;
    } else {
      result = filter;
    }
  });
  return result;
}

void PreprocessText(const std::string& text, EnumX& x, bool buildTable) {
  RunStep("PreprocessText", [&] {
    if (buildTable) FillOutEnumX(x);
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
      size_t lineEnd = text.find("\r\n", lineStart);
      const std::string line =
          text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
      size_t from = 0;
      if (StartsWithNoCase(line, "%IF ")) {
        size_t close = line.find('%', 1);
        from = close == std::string::npos ? line.size() : close + 1;
      }
      for (;;) {
        size_t open = line.find('%', from);
        if (open == std::string::npos) break;
        size_t close = line.find('%', open + 1);
        if (close == std::string::npos) break;
        const std::string token = line.substr(open + 1, close - open - 1);
        from = close + 1;
        if ((x.Kind == ek::FileUserField || x.Kind == ek::ProcUserField) && IsUserField(token, x)) {
          SetNeed(2);
        } else if (int32_t slot = GetAliasIndex(token); slot > 0) {
          SetNeed(AliasTable[static_cast<size_t>(slot)].NeedIndex);
        }
      }
      if (lineEnd == std::string::npos) break;
      lineStart = lineEnd + 2;
    }
  });
}

int32_t PreprocessRTF(bool buildTable) {
  DataNeededFlags.fill(0);
  HelpTopics.assign(1, HelpTopic{});
  NumHelpTopics = 0;
  auto addTopic = [](HelpTopic t) {
    t.TopicIndex = static_cast<int32_t>(HelpTopics.size());
    HelpTopics.push_back(std::move(t));
  };
  Steps steps("PreprocessRTF");
  const int32_t sections = SectionUpperBound();
  if (buildTable) {
    int32_t included = 0;
    for (int32_t s = 1; s <= sections; ++s)
      if (IsSectionIncluded(s, true)) ++included;
    HelpTopics.reserve(static_cast<size_t>(included) + 1);
  }
  for (int32_t s = 1; s <= sections && !CancelFlag; ++s) {
    DocSection& section = *SectionAt(s);
    if (buildTable && section.Include.Selected == 0) continue;
    const bool ok = steps.Run([&] {
      const int32_t contentsMode = ContentsOption(cnt::ContentsTopic);
      if (buildTable && GenerationMode == kHypertext && contentsMode != 0 && s == ContentsOption(cnt::InsertBefore)) {
        auto addContents = [&](int32_t i, const std::string& title) {
          HelpTopic t;
          t.SectionIndex = -1;
          t.EnumKind = -1;
          t.IsMain = -1;
          t.Title = title;
          t.JumpCode = "Contents" + std::to_string(HelpTopics.size());
          t.ContextString = "Contents" + std::to_string(i);
          addTopic(std::move(t));
        };
        addContents(0, "Contents");
        if (contentsMode == 2) {
          int32_t k = 0;
          const int32_t n = sections;
          for (int32_t i = 1; i <= n; ++i) {
            const DocSection& other = *SectionAt(i);
            if (other.Include.Selected != 0 && other.Subtopics.Enabled != 0)
              addContents(i, "Contents (" + std::to_string(++k) + ")");
          }
        }
      }
      EnumX x;
      x.Kind = section.Subtopics.Kind;
      // One topic: its title, its table entry and its contents.
      auto topic = [&](const TopicTemplate& tt, bool isMain) {
        PreprocessText(tt.Title, x, buildTable);
        if (buildTable) {
          HelpTopic t;
          t.SectionIndex = s;
          t.Title = ExpandedText(tt.Title, x);
          t.EnumKind = x.Kind;
          t.ItemIndex = isMain ? 0 : x.ItemIndex;
          t.IsMain = isMain ? -1 : 0;
          t.JumpCode = section.JumpCode;
          if (!isMain) {
            t.IndexKeywords = CurrentItemName;
            ItemKeywords(t, x.Kind, x.ItemIndex, CurrentItemName);
          }
          addTopic(std::move(t));
        }
        PreprocessContents(tt, x, buildTable);
      };
      topic(section.Topics[0], true);
      if (section.Subtopics.Enabled == 0) return;
      std::vector<std::string> names{std::string(), std::string()};
      std::vector<int32_t> indexes{0, 1};
      const int32_t count = buildTable ? ResolvedEnumerations(section.Subtopics, names, indexes) : 1;
      for (int32_t k = 1; k <= count && !CancelFlag; ++k) {
        x.ItemIndex = indexes[static_cast<size_t>(k)];
        CurrentItemName = names[static_cast<size_t>(k)];
        topic(section.Topics[1], false);
      }
    });
    if (!ok) break;
  }
  HelpTopics.shrink_to_fit();
  NumHelpTopics = static_cast<int32_t>(HelpTopics.size()) - 1;
  IndexTopics();
  return NumHelpTopics;
}

void MakeCIDS() {
  RunStep("MakeCIDS", [] {
    for (size_t k = 1; k < HelpTopics.size(); ++k) {
      HelpTopic& t = HelpTopics[k];
      if (!t.ContextString.empty()) continue;
      std::string id = "C" + TopicDigits4(static_cast<int64_t>(k)) + "_";
      for (unsigned char c : t.Title) id += cp1252::IsAlpha(c) || (c >= '0' && c <= '9') ? static_cast<char>(c) : '_';
      t.ContextString = std::move(id);
    }
    AutoJumpTargets.fill(0);
    if (AutoJumpOption(ajump::FileName) == 0 && AutoJumpOption(ajump::ClassName) == 0 &&
        AutoJumpOption(ajump::ProcName) == 0)
      return;
    const int32_t n = SectionUpperBound();
    for (int pass = 1; pass <= 2; ++pass) {
      for (int32_t s = 1; s <= n; ++s) {
        const DocSection& section = *SectionAt(s);
        const bool marked = section.DefaultTarget != 0;
        if (section.Subtopics.Kind == ek::File && (marked || (pass == 2 && AutoJumpTargets[0] == 0)))
          AutoJumpTargets[0] = AutoJumpTargets[1] = s;
        if (section.Subtopics.Kind == ek::Procedure && (marked || (pass == 2 && AutoJumpTargets[2] == 0)))
          AutoJumpTargets[2] = s;
      }
      if (AutoJumpTargets[0] != 0 && AutoJumpTargets[2] != 0) break;
    }
  });
}

std::string Footnote(int32_t kind, int32_t n) {
  const HelpTopic* t = TopicAt(n);
  if (!t || kind < 0 || kind > 3) return {};
  static const char* const kMarks[] = {"$", "#", "K", "+"};
  std::string text;
  switch (kind) {
    case 0: text = "<" + TopicDigits4(n) + "> " + t->Title; break;
    case 1: text = t->ContextString; break;
    case 2: {
      // Item names are escaped: a brace or backslash in a name must not end the footnote.
      // Only keywords that are not empty are written.
      const std::string all = t->Title + ";" + RTF_EscapeText(t->JumpCode) + ";" + RTF_EscapeText(t->IndexKeywords);
      for (size_t from = 0; from <= all.size();) {
        size_t end = all.find(';', from);
        if (end == std::string::npos) end = all.size();
        if (end > from) text += (text.empty() ? "" : ";") + all.substr(from, end - from);
        from = end + 1;
      }
      break;
    }
    case 3: text = t->NoBrowse != 0 ? std::string() : "KELM:" + TopicDigits4(n); break;
  }
  const std::string mark = kMarks[kind];
  return "{\\up " + mark + "}{\\footnote " + mark + " " + text + "}";
}

int32_t FindTopic(int32_t section, int32_t item) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1 || topicIndexSize != HelpTopics.size()) IndexTopics();
    auto it = topicIndex.find(TopicKey(section, item));
    if (it == topicIndex.end()) return 0;
    const HelpTopic* t = TopicAt(it->second);
    if (t && t->SectionIndex == section && t->ItemIndex == item) return it->second;
  }
  return 0;
}

const HelpTopic* TopicAt(int32_t topic) {
  return topic >= 1 && static_cast<size_t>(topic) < HelpTopics.size() ? &HelpTopics[static_cast<size_t>(topic)] : nullptr;
}

}  // namespace kelm
