#include "editors/format_refs.h"

#include <algorithm>
#include <functional>

#include "core/errhandl.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// Defaults keys of the formats that are not styles.
constexpr int32_t kDefaultPageLayoutKey = 8;
constexpr int32_t kDefaultTableDefKey = 9;
constexpr int32_t kLastDefaultStyleKey = 7;
// Contents(4) and (5): the styles of the lines of a contents topic.
constexpr int32_t kLevel1StyleSlot = 4;
constexpr int32_t kNumContentsLevels = 2;

// One reference: the field, what a list of uses calls it, and the style that
// holds it (0 when no style does): a style does not use itself.
using Visit = std::function<void(int32_t& ref, const std::string& use, int32_t holderStyle)>;

template <typename T>
int32_t FormatsHeld(int32_t count, const std::vector<T>& items) {
  return std::clamp(count, 0, UpperBound(items));
}

std::string FormatNameOf(std::string_view s) { return std::string(s); }

// Every reference to an item of category, in the order a list of uses shows them.
void ForEachReference(int32_t category, const Visit& visit) {
  TemplateData& d = CurrentData;
  const bool styles = category == cat::Styles;
  const char* topicWords[2] = {"Main", "Template"};
  const int32_t sections = FormatsHeld(d.Counts[cat::DocumentLayout], d.Layout.Sections);
  for (int32_t s = 1; s <= sections; ++s) {
    DocSection& section = d.Layout.Sections[static_cast<size_t>(s)];
    const std::string head = "Doc section " + section.Name + ",";
    if (category == cat::PageLayouts) {
      visit(section.PageLayout, head + " topic", 0);
      continue;
    }
    for (int32_t t = 0; t <= 1; ++t) {
      TopicTemplate& topic = section.Topics[static_cast<size_t>(t)];
      const std::string prefix = head + topicWords[t] + " topic";
      if (styles) visit(topic.TitleStyle, prefix + ", Title", 0);
      const int32_t items = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
      for (int32_t j = 1; j <= items; ++j) {
        TopicContent& item = topic.Contents[static_cast<size_t>(j)];
        const std::string itemWord = ", Item " + std::to_string(j);
        if (category == cat::TableDefs && item.Kind == 1) visit(item.Detail, prefix + itemWord, 0);
        if (styles) {
          visit(item.Styles[0], prefix + itemWord + ", Subhead", 0);
          visit(item.Styles[1], prefix + itemWord + ", Text", 0);
        }
      }
    }
  }
  OutputOptions& o = d.Settings.Output;
  auto defaults = [&](int32_t key, const std::string& use) {
    for (int32_t mode = 0; mode <= 1; ++mode) visit(o.Defaults[static_cast<size_t>(key * 2 + mode)], use, 0);
  };
  // The default page layout and table definition, named with their mode.
  auto modeDefaults = [&](int32_t key, const std::string& use) {
    for (int32_t mode = 0; mode <= 1; ++mode)
      visit(o.Defaults[static_cast<size_t>(key * 2 + mode)], use + " (" + NameAt(GenerationModeNames, mode) + ")", 0);
  };
  if (category == cat::PageLayouts) modeDefaults(kDefaultPageLayoutKey, "Default Page Layout");
  if (category == cat::TableDefs) modeDefaults(kDefaultTableDefKey, "Default Table Definition");
  if (!styles) return;
  const std::string tables = FormatNameOf(TemplateCategoryNames[cat::TableDefs]) + " ";
  for (int32_t i = 1; i <= FormatsHeld(d.Counts[cat::TableDefs], d.TableDefs); ++i) {
    TableFormat& table = d.TableDefs[static_cast<size_t>(i)];
    visit(table.Style, tables + table.Name, 0);
  }
  const std::string layouts = FormatNameOf(TemplateCategoryNames[cat::PageLayouts]) + " ";
  for (int32_t i = 1; i <= FormatsHeld(d.Counts[cat::PageLayouts], d.PageLayouts); ++i) {
    PageLayout& layout = d.PageLayouts[static_cast<size_t>(i)];
    for (int32_t p = 0; p <= 2; ++p)
      visit(layout.Styles[static_cast<size_t>(p)], layouts + layout.Name + " Default Style " + std::to_string(p), 0);
  }
  for (int32_t k = 0; k <= kLastDefaultStyleKey; ++k) defaults(k, "Assigned Style #" + std::to_string(k));
  const std::string styleNames = FormatNameOf(TemplateCategoryNames[cat::Styles]) + " ";
  for (int32_t i = 1; i <= FormatsHeld(d.Counts[cat::Styles], d.Styles); ++i) {
    Style& style = d.Styles[static_cast<size_t>(i)];
    if (style.BasedOn != kNoBasedOn) visit(style.BasedOn, styleNames + style.Name + " Based On", i);
    visit(style.Next, styleNames + style.Name + " Next Style", i);
  }
  for (int32_t level = 1; level <= kNumContentsLevels; ++level)
    visit(o.Contents[static_cast<size_t>(kLevel1StyleSlot + level - 1)],
          "Contents Level " + std::to_string(level) + " Style", 0);
}

}  // namespace

int32_t ItemInUse(int32_t category, int32_t index, std::vector<std::string>& uses) {
  uses.assign(1, std::string());
  if (category != cat::Styles && category != cat::PageLayouts && category != cat::TableDefs) return 0;
  RunStep("ItemInUse", [&] {
    uses.assign(1, std::string());
    ForEachReference(category, [&](int32_t& ref, const std::string& use, int32_t holderStyle) {
      if (ref == index && holderStyle != index) uses.push_back(use);
    });
  });
  const int32_t n = static_cast<int32_t>(uses.size()) - 1;
  if (n > 0) uses[0] = kItemInUseHeading;
  return n;
}

void DecrementAfterDeletion(int32_t category, int32_t index) {
  if (category != cat::Styles && category != cat::PageLayouts && category != cat::TableDefs) return;
  RunStep("DecrementAfterDeletion", [&] {
    ForEachReference(category, [&](int32_t& ref, const std::string&, int32_t) {
      if (ref > index) --ref;
    });
  });
}

}  // namespace kelm
