// Building the layout tree from CurrentData, and the node keys.
#include "editors/tree.h"

#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "core/errhandl.h"
#include "core/utility.h"
#include "editors/tree_images.h"
#include "editors/tree_nodes.h"
#include "generate/rtf_format.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/converters.h"
#include "template/vocabulary.h"

namespace kelm {

CTI CurrentCTI;

namespace {

constexpr const char* kRootKey = "Root";
constexpr const char* kSummaryKey = "Summary";
constexpr const char* kFormatsKey = "Formats";
constexpr const char* kSectionsKey = "Sections";
// The first topic's nodes show this image of the list, also when selected.
constexpr int32_t kFirstTopicImage = 2;

// Four digits, as Format(n, "0000") writes them.
std::string Digits4(int32_t n) {
  if (n < 0) return "-" + Digits4(-n);
  std::string s = std::to_string(n);
  return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

int32_t NumberOf(std::string_view text) { return vb::CLngSat(vb::Val(text)); }

using cp1252::StartsWithNoCase;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string CategoryName(int32_t c) { return NameAt(TemplateCategoryNames, c); }

// The 1-based indexes 1..names.size() ordered by an exchange sort of their names:
// each later position whose name compares greater than zero against the current
// position's is swapped into it.
std::vector<int32_t> SortedByName(const std::vector<std::string>& names) {
  std::vector<int32_t> order;
  for (size_t i = 0; i < names.size(); ++i) order.push_back(static_cast<int32_t>(i) + 1);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      if (cp1252::CompareNoCase(names[static_cast<size_t>(order[i] - 1)], names[static_cast<size_t>(order[j] - 1)]) >
          0)
        std::swap(order[i], order[j]);
  return order;
}

template <typename T>
int32_t ItemCount(int32_t category, const std::vector<T>& items) {
  return std::clamp(CurrentData.Counts[static_cast<size_t>(category)], 0, UpperBound(items));
}

template <typename T, typename Text>
void AddFormatItems(TreeNodes& nodes, int32_t category, const std::vector<T>& items, Text text) {
  const std::string name = CategoryName(category);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= ItemCount(category, items); ++i) names.push_back(items[static_cast<size_t>(i)].Name);
  for (int32_t i : SortedByName(names)) {
    const std::string image = TreeNodes::Image(nodes.Item(name));
    nodes.Add(name, name + std::to_string(i), text(items[static_cast<size_t>(i)]), image, image);
  }
}

void AddSummary(TreeNodes& nodes) {
  nodes.Add(kRootKey, kSummaryKey, "Summary", "info", "info");
  nodes.EnsureVisible(nodes.Item(kSummaryKey));
  const TemplateInfo& info = CurrentData.Info;
  for (int32_t f = 0; f <= 5; ++f) {
    const std::string value = f < 5 ? info.Info[static_cast<size_t>(f)] : NameAt(RunModeNames, info.RunMode);
    nodes.Add(kSummaryKey, kSummaryKey + std::to_string(f), NameAt(TemplateInfoKeys, f) + " = " + Quoted(value),
              "smallinfo", "smallinfo");
  }
}

void AddFormats(TreeNodes& nodes) {
  nodes.Add(kRootKey, kFormatsKey, kFormatsKey, "stylesheet", "stylesheet");
  nodes.EnsureVisible(nodes.Item(kFormatsKey));
  struct Group {
    int32_t category;
    const char* image;
  };
  for (Group g : {Group{cat::Styles, "stylesheet"}, Group{cat::PageLayouts, "pagelayout"},
                  Group{cat::TableDefs, "Table"}, Group{cat::UserFields, "userfield"}}) {
    nodes.Add(kFormatsKey, CategoryName(g.category), CategoryName(g.category), g.image, g.image);
    if (g.category == cat::Styles)
      AddFormatItems(nodes, g.category, CurrentData.Styles, [](const Style& s) { return StyleListString(s, 1); });
    if (g.category == cat::PageLayouts)
      AddFormatItems(nodes, g.category, CurrentData.PageLayouts, [](const PageLayout& l) { return l.Name; });
    if (g.category == cat::TableDefs)
      AddFormatItems(nodes, g.category, CurrentData.TableDefs, [](const TableFormat& t) { return t.Name; });
  }
}

std::string_view ContentImage(int32_t kind) {
  switch (kind) {
    case 1:
      return "Table";
    case 2:
      return "disk";
    case 3:
      return "BMP";
    default:
      return "text";
  }
}

void AddTopic(TreeNodes& nodes, int32_t s, int32_t t, const TopicTemplate& topic, const std::string& text,
              std::string_view image) {
  const std::string sectionKey = TVNodeKeyString(s, -1, -1);
  const std::string topicKey = TVNodeKeyString(s, t, -1);
  nodes.Add(sectionKey, topicKey, text, image, image);
  const int32_t count = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
  for (int32_t n = 1; n <= count; ++n) {
    const TopicContent& item = topic.Contents[static_cast<size_t>(n)];
    nodes.Add(topicKey, TVNodeKeyString(s, t, n), "C" + std::to_string(n) + ": " + TVTopicContentDisplayString(item),
              ContentImage(item.Kind), ContentImage(item.Kind));
  }
}

void AddSections(TreeNodes& nodes) {
  nodes.Add(kRootKey, kSectionsKey, kSectionsKey, "partopenbook", "partopenbook");
  nodes.EnsureVisible(nodes.Item(kSectionsKey));
  const std::vector<DocSection>& sections = CurrentData.Layout.Sections;
  const int32_t count = ItemCount(cat::DocumentLayout, sections);
  const std::string_view firstTopicImage = DocLayoutImageKey(kFirstTopicImage);
  for (int32_t s = 1; s <= count; ++s) {
    const DocSection& section = sections[static_cast<size_t>(s)];
    nodes.Add(kSectionsKey, TVNodeKeyString(s, -1, -1), "S" + std::to_string(s) + ": " + section.Name, "openbook",
              "openbook");
    const bool enumerated = section.Subtopics.Enabled != 0;
    AddTopic(nodes, s, 0, section.Topics[0],
             std::string(enumerated ? "Intro Topic" : "Topic") + " = " + Quoted(section.Topics[0].Title),
             firstTopicImage);
    if (enumerated)
      AddTopic(nodes, s, 1, section.Topics[1], "Enumerated Topics = " + Quoted(section.Topics[1].Title), "Enum");
  }
}

}  // namespace

void LoadTreeView(QTreeWidget* tree, int32_t /*scope*/) {
  if (!tree) return;
  TreeNodes nodes(tree);
  Steps steps("LoadTreeView");
  steps.Run([&] { nodes.Clear(); }) && steps.Run([&] {
    nodes.Add({}, kRootKey, "Current Template", "book", "book");
  }) && steps.Run([&] { AddSummary(nodes); }) &&
      steps.Run([&] { AddFormats(nodes); }) && steps.Run([&] { AddSections(nodes); });
}

std::string TVNodeKeyString(int32_t section, int32_t topic, int32_t item) {
  std::string key = "K" + Digits4(section);
  if (topic != -1) {
    key += Digits4(topic);
    if (item > 0) key += Digits4(item);
  }
  return key;
}

int32_t TVNodeFromKey(const std::string& key, CTI& cti) {
  cti = CTI{};
  if (StartsWithNoCase(key, kSummaryKey)) {
    cti.Kind = node::Summary;
    cti.Item = NumberOf(std::string_view(key).substr(7));
  } else if (StartsWithNoCase(key, kFormatsKey)) {
    cti.Kind = node::Root;
    cti.Item = 0;
  } else if (StartsWithNoCase(key, kSectionsKey)) {
    cti.Kind = node::Section;
    cti.Item = 0;
  } else if (StartsWithNoCase(key, TemplateCategoryNames[cat::Styles])) {
    cti.Kind = node::Style;
    cti.Item = NumberOf(std::string_view(key).substr(TemplateCategoryNames[cat::Styles].size()));
  } else if (StartsWithNoCase(key, TemplateCategoryNames[cat::PageLayouts])) {
    cti.Kind = node::PageLayout;
    cti.Item = NumberOf(std::string_view(key).substr(TemplateCategoryNames[cat::PageLayouts].size()));
  } else if (StartsWithNoCase(key, TemplateCategoryNames[cat::TableDefs])) {
    cti.Kind = node::TableDef;
    cti.Item = NumberOf(std::string_view(key).substr(TemplateCategoryNames[cat::TableDefs].size()));
  } else if (StartsWithNoCase(key, TemplateCategoryNames[cat::UserFields])) {
    cti.Kind = node::UserFields;
  } else {
    const std::string_view rest = key.empty() ? std::string_view() : std::string_view(key).substr(1);
    if (rest.size() < 4) {
      cti.Kind = node::Root;
    } else {
      cti.Kind = node::Section;
      cti.Section = NumberOf(rest.substr(0, 4));
      cti.Topic = 0;
      if (rest.size() > 7) {
        cti.Kind = node::Topic;
        cti.Topic = NumberOf(rest.substr(4, 4));
      }
      if (rest.size() > 11) {
        cti.Kind = node::Content;
        cti.Item = NumberOf(rest.substr(8, 4));
      }
    }
  }
  return cti.Kind;
}

std::string TVNodeKeyFromCTI(const CTI& cti) {
  auto withItem = [&cti](std::string_view name) {
    return std::string(name) + (cti.Item > 0 ? std::to_string(cti.Item) : std::string());
  };
  switch (cti.Kind) {
    case node::Summary:
      return kSummaryKey + (cti.Item >= 0 ? std::to_string(cti.Item) : std::string());
    case node::Section:
      return cti.Section < 1 ? std::string(kSectionsKey) : TVNodeKeyString(cti.Section, -1, -1);
    case node::Topic:
      return TVNodeKeyString(cti.Section, cti.Topic, -1);
    case node::Content:
      return TVNodeKeyString(cti.Section, cti.Topic, cti.Item);
    case node::Style:
      return withItem(TemplateCategoryNames[cat::Styles]);
    case node::PageLayout:
      return withItem(TemplateCategoryNames[cat::PageLayouts]);
    case node::TableDef:
      return withItem(TemplateCategoryNames[cat::TableDefs]);
    case node::UserFields:
      return std::string(TemplateCategoryNames[cat::UserFields]);
    default:
      return cti.Item == 0 ? kFormatsKey : kRootKey;
  }
}

std::string TVTopicContentDisplayString(const TopicContent& content) {
  std::string s;
  RunStep("TVTopicContentDisplayString", [&] {
    s = NameAt(ContentKindNames, content.Kind) + " " + TopicContentDetailName(content);
    if (!content.Texts[0].empty()) s += " = " + Quoted(EncodeLineBreaks(content.Texts[0], 0));
  });
  return s;
}

}  // namespace kelm
