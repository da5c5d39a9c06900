// The language database the build writes ("VBVBA.ODF"): every stored offset
// finds the line of the name it indexes, every list is in name order, and the
// loader reads back every name that it lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/odf.h"
#include "analysis/ole_tables.h"
#include "analysis/tables.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "testing.h"

namespace kelm {
namespace {

const std::string kDatabase = std::string(KELM_BIN_DIR) + "/odf/VBVBA.ODF";

std::string General(const std::string& key) { return ini::ReadString(kDatabase, "General", key, "<missing>"); }

// The lines from a 1-based byte offset up to the next empty line.
std::vector<std::string> LinesFrom(const std::string& text, size_t offset) {
  std::vector<std::string> lines;
  size_t pos = offset - 1;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos || end == pos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool InNameOrder(const std::vector<std::string>& names) {
  return std::is_sorted(names.begin(), names.end(),
                        [](const std::string& a, const std::string& b) { return cp1252::CompareNoCase(a, b) < 0; });
}

TEST(LanguageDatabase, EveryOffsetFindsTheNameItIndexes) {
  const std::string text = testing::ReadFile(kDatabase);
  ASSERT_FALSE(text.empty()) << kDatabase;
  EXPECT_EQ(General("TypeLib"), "vbvba");
  EXPECT_EQ(General("GUID"), "{000204EF-0000-0000-C000-000000000046}");

  const struct {
    const char* count;
    const char* offset;
    const char* header;
  } lists[] = {{"Constants", "ConstantsOffset", "[Constants]\r\n"}, {"Procedures", "ProcOffset", "[Procedures]\r\n"}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.count);
    const size_t offset = std::stoul(General(list.offset));
    const std::string header = list.header;
    ASSERT_GT(offset, header.size());
    EXPECT_EQ(text.substr(offset - 1 - header.size(), header.size()), header);
    std::vector<std::string> lines = LinesFrom(text, offset);
    EXPECT_EQ(std::to_string(lines.size()), General(list.count));
    std::vector<std::string> names;
    for (const std::string& line : lines) names.push_back(line.substr(0, line.find(' ')));
    EXPECT_TRUE(InNameOrder(names));
  }
  for (const char* section : {"CoClasses", "Dispinterfaces", "ConstantGroups"}) {
    SCOPED_TRACE(section);
    const int count = std::stoi(General(section));
    std::vector<std::string> names;
    for (int k = 1; k <= count; ++k) names.push_back(ini::ReadString(kDatabase, section, std::to_string(k), ""));
    EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);
    EXPECT_TRUE(InNameOrder(names));
  }
}

TEST(LanguageDatabase, TheLoaderReadsEveryNameBack) {
  ClearOLETables();
  ODFCatalog.assign(2, ODFCatalogRec{});
  ODFCatalog[1].FileName = kDatabase;
  ODFCatalog[1].TypeLib = "vbvba";
  NumODFs = 1;
  const int32_t added = LoadODFNames(1);
  EXPECT_EQ(NumOLECoClasses, std::stoi(General("CoClasses")));
  EXPECT_EQ(NumOLEDispinterfaces, std::stoi(General("Dispinterfaces")));
  EXPECT_EQ(NumOLEConstantGroups, std::stoi(General("ConstantGroups")));
  EXPECT_EQ(NumOLEConstants, std::stoi(General("Constants")));
  EXPECT_EQ(NumOLEProcedures, std::stoi(General("Procedures")));
  EXPECT_EQ(added, NumOLECoClasses + NumOLEDispinterfaces + NumOLEConstantGroups + NumOLEConstants + NumOLEProcedures);

  // A few names of each kind the language reference lists.
  auto has = [](const std::vector<OLEMemberRec>& table, const std::string& name) {
    return std::any_of(table.begin() + 1, table.end(), [&](const OLEMemberRec& m) { return m.Name == name; });
  };
  for (const char* name : {"Collection", "Err", "App", "Screen", "Printer", "Forms", "Clipboard", "Debug"})
    EXPECT_TRUE(has(OLECoClassTable, name)) << name;
  for (const char* name : {"VbMsgBoxStyle", "VbMsgBoxResult", "VbVarType", "ColorConstants", "KeyCodeConstants"})
    EXPECT_TRUE(has(OLEConstantGroupTable, name)) << name;
  for (const char* name : {"vbOKOnly", "vbCrLf", "vbTrue", "vbKeyF16", "vbHourglass", "vbObjectError"})
    EXPECT_TRUE(has(OLEConstantTable, name)) << name;
  for (const char* name : {"MsgBox", "Mid", "InStrRev", "LoadPicture", "DoEvents", "Raise", "Add", "TwipsPerPixelX"})
    EXPECT_TRUE(has(OLEProcedureTable, name)) << name;
  ClearOLETables();
  ODFCatalog.assign(1, ODFCatalogRec{});
  NumODFs = 0;
  ini::ForgetAll();
}

}  // namespace
}  // namespace kelm
