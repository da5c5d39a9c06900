// The numbered items of a template file's lists after hand edits: a missing item
// key, a far key, item lines out of order, a count that disagrees with the keys;
// what loads and what a save writes. Also the section that would be too long to
// save, and output file entries a run could not write.
#include <algorithm>
#include <functional>

#include "core/plain_names.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "template/converters.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

using testing::Strings;

constexpr const char* kCountsDisagree = "counts and item keys do not agree";

struct ItemList {
  const char* section;
  const char* countKey;
  const char* itemKey;
  std::function<Strings(const TemplateData&)> names;  // items 1..n
};

template <typename T, typename F>
Strings NamesOf(const std::vector<T>& items, int32_t n, F name) {
  Strings out;
  for (int32_t i = 1; i <= n && static_cast<size_t>(i) < items.size(); ++i)
    out.push_back(name(items[static_cast<size_t>(i)]));
  return out;
}

const ItemList kLists[] = {
    {"StyleSheet", "NumStyles", "Style",
     [](const TemplateData& d) {
       return NamesOf(d.Styles, UpperBound(d.Styles), [](const Style& s) { return s.Name; });
     }},
    {"PageLayouts", "NumLayouts", "Layout",
     [](const TemplateData& d) {
       return NamesOf(d.PageLayouts, UpperBound(d.PageLayouts), [](const PageLayout& p) { return p.Name; });
     }},
    {"TableDefs", "NumTables", "Table",
     [](const TemplateData& d) {
       return NamesOf(d.TableDefs, UpperBound(d.TableDefs), [](const TableFormat& t) { return t.Name; });
     }},
    {"DocumentLayout", "NumSections", "Section",
     [](const TemplateData& d) {
       return NamesOf(d.Layout.Sections, d.Layout.NumSections, [](const DocSection& s) { return s.Name; });
     }},
    {"DocumentLayout", "NumRTFFiles", "RTFFile",
     [](const TemplateData& d) {
       return NamesOf(d.Layout.RTFFiles, d.Layout.NumRTFFiles, [](const RTFFile& f) { return f.FileName; });
     }},
    {"FileUserFields", "NumFields", "Field",
     [](const TemplateData& d) {
       const UserField& u = d.UserFields[0];
       Strings out;
       for (int32_t i = 1; i <= u.Count; ++i) out.push_back(u.Names[static_cast<size_t>(i)]);
       return out;
     }},
};

// The index of the line "key=..." inside [section].
size_t LineOf(const Strings& lines, const std::string& section, const std::string& key) {
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '[') inside = lines[i] == "[" + section + "]";
    else if (inside && lines[i].rfind(key + "=", 0) == 0) return i;
  }
  ADD_FAILURE() << key << " not found in [" << section << "]";
  return 0;
}

class ItemKeysTest : public testing::TemplateFixture {
 protected:
  // The built-in default template plus three user fields, saved by the program.
  std::string SavedTemplate() {
    TemplateData d;
    GetPut_DefaultData(0, d, File("built.ini"));
    UserField& u = d.UserFields[0];
    u.Count = 3;
    u.Names = {"", "Author", "Reviewer", "Purpose"};
    u.Freq = {0, 4, 2, 1};
    u.NUV = {0, 1, 0, 1};
    u.Values = {{""}, {"", "Ann"}, {""}, {"", "Stock"}};
    d.Counts[cat::UserFields] = 3;
    EXPECT_EQ(GetPut_DataToDisk(1, d, File("saved.kmt"), kTemplateFile, 0, 0), kTemplateFile);
    return testing::ReadFile(File("saved.kmt"));
  }

  // Loads text as a template; messages gets what the user was told.
  TemplateData Load(const std::string& name, const std::string& text, Strings& messages) {
    testing::WriteFile(File(name), text);
    ini::ForgetAll();
    testing::IgnoringFront answers;
    platform::ScopedFront scope(&answers);
    TemplateData d;
    d.Settings = CurrentData.Settings;
    EXPECT_EQ(GetPut_DataToDisk(0, d, File(name), kTemplateFile, 0, 0), kTemplateFile);
    messages = answers.messages;
    return d;
  }
};

TEST_F(ItemKeysTest, ItemsKeepTheirNumbersWhateverTheHandEdit) {
  const std::string saved = SavedTemplate();
  const Strings base = testing::CrLfLines(saved);
  struct Edit {
    std::string what;
    std::function<void(Strings& lines, const ItemList& l, int32_t n)> apply;
    std::function<Strings(Strings names)> loads;  // from the saved items' names
    std::string told;                            // part of the one report; "" when none is due
  };
  for (const ItemList& l : kLists) {
    Strings baseTold;
    const Strings names = l.names(Load("base.kmt", saved, baseTold));
    EXPECT_EQ(baseTold, Strings{});
    const int32_t n = static_cast<int32_t>(names.size());
    ASSERT_GE(n, 3) << l.itemKey;
    const std::string key = l.itemKey, count = l.countKey, section = l.section;
    const std::string cut = count + " of [" + section + "] ";
    std::vector<Edit> edits;
    // Any one item line deleted: only that item is lost (the last one shortens the list).
    for (int32_t i = 1; i <= n; ++i) {
      const std::string item = key + std::to_string(i);
      edits.push_back({"without " + item,
                       [item](Strings& lines, const ItemList& list, int32_t) {
                         lines.erase(lines.begin() + static_cast<long>(LineOf(lines, list.section, item)));
                       },
                       [i, n](Strings v) {
                         if (i == n) v.pop_back();
                         else v[static_cast<size_t>(i - 1)].clear();
                         return v;
                       },
                       i == n ? cut + std::to_string(n) + " is out of range (0 to " + std::to_string(n - 1) + ")"
                              : item + " of [" + section + "] is missing"});
    }
    edits.push_back({"a far key",
                     [key](Strings& lines, const ItemList& list, int32_t) {
                       const size_t at = LineOf(lines, list.section, list.countKey);
                       lines.insert(lines.begin() + static_cast<long>(at) + 1, key + "999999999=Far");
                     },
                     [](Strings v) { return v; }, key + "999999999 of [" + section + "] is numbered beyond"});
    // The file's order of the item lines does not matter.
    edits.push_back({"the last item line above the one before it",
                     [key](Strings& lines, const ItemList& list, int32_t m) {
                       const size_t last = LineOf(lines, list.section, key + std::to_string(m));
                       const std::string moved = lines[last];
                       lines.erase(lines.begin() + static_cast<long>(last));
                       const size_t before = LineOf(lines, list.section, key + std::to_string(m - 1));
                       lines.insert(lines.begin() + static_cast<long>(before), moved);
                     },
                     [](Strings v) { return v; }, ""});
    edits.push_back({"a count larger than the keys",
                     [](Strings& lines, const ItemList& list, int32_t m) {
                       lines[LineOf(lines, list.section, list.countKey)] = std::string(list.countKey) + "=" +
                                                                           std::to_string(m + 5);
                     },
                     [](Strings v) { return v; },
                     cut + std::to_string(n + 5) + " is out of range (0 to " + std::to_string(n) + ")"});
    edits.push_back({"a count smaller than the keys",
                     [](Strings& lines, const ItemList& list, int32_t m) {
                       lines[LineOf(lines, list.section, list.countKey)] = std::string(list.countKey) + "=" +
                                                                           std::to_string(m - 1);
                     },
                     [](Strings v) {
                       v.pop_back();
                       return v;
                     },
                     key + std::to_string(n) + " of [" + section + "] lies beyond " + count});
    for (const Edit& e : edits) {
      SCOPED_TRACE(section + " " + count + ", " + e.what);
      Strings lines = base;
      e.apply(lines, l, n);
      Strings told;
      TemplateData d = Load("edited.kmt", testing::CrLfText(lines), told);
      const Strings expected = e.loads(names);
      EXPECT_EQ(l.names(d), expected);
      // The last output file in use stays where the output files still reach.
      EXPECT_EQ(d.Layout.LastRTFOutputFile, std::min(3, d.Layout.NumRTFFiles));
      // Reported once, naming the key.
      if (e.told.empty()) {
        EXPECT_EQ(told, Strings{});
      } else {
        std::string report;
        for (const std::string& m : told)
          if (m.find(kCountsDisagree) != std::string::npos) report += m;
        EXPECT_EQ(std::count_if(told.begin(), told.end(),
                                [](const std::string& m) { return m.find(kCountsDisagree) != std::string::npos; }),
                  1);
        EXPECT_NE(report.find(e.told), std::string::npos) << report;
      }
      // A save writes items 1..n, the emptied one included, and reads back as loaded.
      for (size_t c = 1; c < d.Changed.size(); ++c) d.Changed[c] = 0;
      ASSERT_EQ(GetPut_DataToDisk(1, d, File("resaved.kmt"), kTemplateFile, 0, 0), kTemplateFile);
      ini::ForgetAll();
      EXPECT_EQ(ini::ReadString(File("resaved.kmt"), section, count), std::to_string(expected.size()));
      for (size_t i = 1; i <= expected.size() + 1; ++i)
        EXPECT_EQ(ini::Read(File("resaved.kmt"), section, key + std::to_string(i)).has_value(), i <= expected.size())
            << i;
      EXPECT_FALSE(ini::Read(File("resaved.kmt"), section, key + "999999999").has_value());
      Strings again;
      EXPECT_EQ(l.names(Load("resaved.kmt", testing::ReadFile(File("resaved.kmt")), again)), expected);
      EXPECT_EQ(again, Strings{});
    }
  }
}

// A section written by hand in one long line: one that can be stored loads and
// saves; one too long to store is refused when read, and the user is told which.
TEST_F(ItemKeysTest, WhatLoadsCanBeSaved) {
  const std::string saved = SavedTemplate();
  Strings told;
  const TemplateData base = Load("base.kmt", saved, told);
  constexpr size_t kMostStored = 160 * 2048;
  for (size_t length : {size_t{300000}, size_t{400000}}) {
    SCOPED_TRACE(length);
    DocSection long2 = base.Layout.Sections[2];
    long2.Topics[0].Contents[1].Texts[1] = std::string(length, 'x');
    std::string text;
    ASSERT_TRUE(WriteDocSection(long2, text));
    const bool fits = text.size() <= kMostStored;
    Strings lines = testing::CrLfLines(saved);
    lines[LineOf(lines, "DocumentLayout", "Section2")] = "Section2=" + text;
    TemplateData d = Load("long.kmt", testing::CrLfText(lines), told);
    EXPECT_EQ(d.Layout.Sections[2].Name, fits ? "Project Overview" : "");
    EXPECT_EQ(d.Layout.Sections[3].Name, "Project Files by Type");
    if (fits) {
      EXPECT_EQ(told, Strings{});
    } else {
      ASSERT_EQ(told.size(), 1u) << testing::ShownTexts(told);
      EXPECT_NE(told[0].find("Section 2 is too long to be stored (" + std::to_string(text.size()) +
                             " characters; at most 327680); it was not read"),
                std::string::npos)
          << told[0];
    }
    {
      testing::IgnoringFront answers;
      platform::ScopedFront scope(&answers);
      ASSERT_EQ(GetPut_DataToDisk(1, d, File("long-saved.kmt"), kTemplateFile, 0, 0), kTemplateFile);
      EXPECT_EQ(answers.messages, Strings{});
    }
    const TemplateData back = Load("long-saved.kmt", testing::ReadFile(File("long-saved.kmt")), told);
    EXPECT_EQ(told, Strings{});
    EXPECT_EQ(back.Layout.Sections[2].Topics[0].Contents[1].Texts[1].size(), fits ? length : 0);
  }
}

// An output file entry a run cannot write as it stands: a name holding a
// folder, absolute, "." or ".."; one naming the file of an earlier entry as
// Windows takes names (in any case, trailing dots and blanks dropped); an entry
// whose name is white space, whatever follows it (an emptied item, ",", is
// none); a name too long for a folder entry while the run writes it (counted in
// bytes on disk); a name that is no RTF file Windows takes by that name (a
// drive prefix, a tab, a device, a project's file). Refused when read, told
// once naming the entry (and the other one), and left empty as a missing one is.
TEST_F(ItemKeysTest, OutputFileEntriesNameFilesARunCanWrite) {
  const Strings lines = testing::CrLfLines(SavedTemplate());
  const std::string outside = "names a file outside the output folder (\"";
  const std::string tooLong = "names a file whose name is too long (";
  const std::string notRtf = "names a file that is not an RTF file (\"";
  const std::string onlyRtf = "\"): a run writes its topics only to RTF files, named NAME.rtf";
  const std::string longest(kMaxOutputNameBytes - 4, 'x');
  struct Case {
    int32_t entry;
    std::string value;
    std::string told;  // "" when the entry is kept
  };
  const Case cases[] = {
      {2, "../../frmMain.frm,,", outside + "../../frmMain.frm\")"},
      {2, "/home/user/.profile,,", outside + "/home/user/.profile\")"},
      {2, "sub\\Code.rtf,,", outside + "sub\\Code.rtf\")"},
      {2, "..,,", outside + "..\")"},
      {2, ".,,", outside + ".\")"},
      {2, "a..b.rtf,,", ""},
      {3, "formdef.RTF,,", "names the file of RTFFile2 (\"formdef.RTF\", \"FormDef.rtf\")"},
      {3, "FormDef.rtf.,,", "names the file of RTFFile2 (\"FormDef.rtf.\", \"FormDef.rtf\")"},
      {3, "FormDef.rtf ,,", "names the file of RTFFile2 (\"FormDef.rtf \", \"FormDef.rtf\")"},
      {3, "x.RTF,,", ""},
      {3, "Main,,", notRtf + "Main" + onlyRtf},  // only the first file takes the run's own name
      {3, "modStock.bas,,", notRtf + "modStock.bas" + onlyRtf},
      {2, "StockKeeper.vbp,,", notRtf + "StockKeeper.vbp" + onlyRtf},
      {3, "StockKeeper.kmd,,", notRtf + "StockKeeper.kmd" + onlyRtf},
      {3, "C:FormDef.rtf,,", "names no file Windows takes (\"C:FormDef.rtf\"): a file name holds none of"},
      {3, "NUL.rtf,,", "names the Windows device NUL, not a file (\"NUL.rtf\")"},
      {3, "   ", "holds no file name"},
      {3, "   ,,", "holds no file name"},
      {3, "\t\t,,", "holds no file name"},
      {3, "\t", "holds no file name"},
      {3, "\"\t,,\"", "holds no file name"},
      {3, ",,", ""},  // an emptied item, as the program writes one
      {3, std::string(300, 'x') + ".rtf,,", tooLong + "304 bytes; at most 255)"},
      {3, longest + ".rtf,,", ""},
      {3, std::string(126, '\xDC') + ".rtf,,", tooLong + "256 bytes; at most 255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Strings edited = lines;
    const std::string key = "RTFFile" + std::to_string(c.entry);
    edited[LineOf(lines, "DocumentLayout", key)] = key + "=" + c.value;
    Strings told;
    const TemplateData d = Load("names.kmt", testing::CrLfText(edited), told);
    const std::string kept = c.value.substr(0, c.value.find(','));
    EXPECT_EQ(d.Layout.RTFFiles[static_cast<size_t>(c.entry)].FileName, c.told.empty() ? kept : "");
    EXPECT_EQ(d.Layout.RTFFiles[static_cast<size_t>(5 - c.entry)].FileName, c.entry == 2 ? "Code.rtf" : "FormDef.rtf");
    EXPECT_EQ(d.Layout.NumRTFFiles, 3);
    if (c.told.empty()) {
      EXPECT_EQ(told, Strings{});
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(kCountsDisagree), std::string::npos) << told[0];
    const size_t at = told[0].find(key + " of [DocumentLayout] " + c.told);
    EXPECT_NE(at, std::string::npos) << told[0];
    EXPECT_NE(told[0].find("; its item is left empty", at), std::string::npos) << told[0];
  }

  // Entries past LastRTFOutputFile, which a run never writes (a help project
  // lists them as they stand), keep any plain name; LastRTFOutputFile is read
  // after the entries.
  Strings edited = lines;
  edited[LineOf(lines, "DocumentLayout", "LastRTFOutputFile")] = "LastRTFOutputFile=2";
  edited[LineOf(lines, "DocumentLayout", "RTFFile3")] = "RTFFile3=Help.hlp,,";
  Strings told;
  const TemplateData d = Load("past.kmt", testing::CrLfText(edited), told);
  EXPECT_EQ(told, Strings{});
  EXPECT_EQ(d.Layout.RTFFiles[3].FileName, "Help.hlp");
}

}  // namespace
}  // namespace kelm
