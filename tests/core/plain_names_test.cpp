// Output file names that a template or project file gives: plain names, the one
// rule for the names of the files a run writes, and names Windows takes for one
// file.
#include <gtest/gtest.h>

#include <string>

#include "core/plain_names.h"

namespace kelm {
namespace {

TEST(PlainNamesTest, OnlyANameInsideItsFolderIsPlain) {
  for (const char* name : {"Code.rtf", "a..b.rtf", "..rtf", "Main", " ", "C:Code.rtf", ".hidden"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "sub/a.rtf", "sub\\a.rtf", "../../frmMain.frm", "..\\up.rtf",
                           "/etc/passwd", "\\\\server\\share\\x.rtf", "C:\\Docs\\x.rtf", "a/"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

// A run writes only RTF files that Windows takes by their names: each row, the
// phrase its refusal starts with ("" where the name is allowed).
TEST(PlainNamesTest, OutputFilesAreRTFFilesWindowsTakesByTheirNames) {
  const std::string noName = "holds no file name";
  const std::string outside = "names a file outside the output folder (\"";
  const std::string windows = "names no file Windows takes (\"";
  const std::string device = "names the Windows device ";
  const std::string notRtf = "names a file that is not an RTF file (\"";
  const std::string tooLong = "names a file whose name is too long (";
  const std::pair<std::string, std::string> rows[] = {
      {"Code.rtf", ""},
      {"x.RTF", ""},
      {"a..b.rtf", ""},
      {"..rtf", ""},
      {"My Help 2.rtf", ""},
      {"\xDC" "bersicht.rtf", ""},
      {"FormDef.rtf.", ""},  // Windows takes it for FormDef.rtf
      {"FormDef.rtf ", ""},
      {"FormDef.rtf . .", ""},
      {"NULL.rtf", ""},
      {"COM10.rtf", ""},
      {"CONSOLE.rtf", ""},
      {std::string(kMaxOutputNameBytes - 4, 'x') + ".rtf", ""},
      {"", noName},
      {"   ", noName},
      {"\t\t", noName},
      {" \t\r\n\xA0", noName},
      {".", outside + ".\")"},
      {"..", outside + "..\")"},
      {"sub/Code.rtf", outside},
      {"..\\Code.rtf", outside},
      {"C:FormDef.rtf", windows + "C:FormDef.rtf\")"},
      {"Code\t.rtf", windows},
      {"Code.rtf\t", windows},
      {"What?.rtf", windows},
      {"a*.rtf", windows},
      {"a|b.rtf", windows},
      {"<a>.rtf", windows},
      {"\"a\".rtf", windows},
      {std::string("a\x01.rtf"), windows},
      {"NUL.rtf", device + "NUL, not a file (\"NUL.rtf\")"},
      {"nul.RTF", device + "NUL"},
      {"NUL .rtf", device + "NUL"},
      {"con.backup.rtf", device + "CON"},
      {"Aux.rtf.", device + "AUX"},
      {"PRN.rtf", device + "PRN"},
      {"COM1.rtf", device + "COM1"},
      {"lpt9.rtf", device + "LPT9"},
      {"COM\xB9.rtf", device},
      {"CONOUT$.rtf", device + "CONOUT$"},
      {"modStock.bas", notRtf + "modStock.bas\"): a run writes its topics only to RTF files"},
      {"StockKeeper.vbp", notRtf + "StockKeeper.vbp\")"},
      {"x.kmd", notRtf + "x.kmd\")"},
      {"Main", notRtf},
      {"Code.rtf.bak", notRtf},
      {"Code.rtf-", notRtf},
      {"Code.hpj", notRtf},
      {".rtf", notRtf},
      {".rtf.", notRtf},
      {"rtf", notRtf},
      {std::string(300, 'x') + ".rtf", tooLong + "304 bytes; at most 255)"},
      {std::string(126, '\xDC') + ".rtf", tooLong + "256 bytes; at most 255)"},
  };
  for (const auto& [name, problem] : rows) {
    const std::string told = OutputFileNameProblem(name);
    if (problem.empty())
      EXPECT_EQ(told, "") << name;
    else
      EXPECT_EQ(told.substr(0, problem.size()), problem) << name;
  }
}

// Windows drops the trailing dots and blanks of a name and tells no letter case
// apart: names it takes for one file are one name, on disk as in comparisons.
TEST(PlainNamesTest, NamesWindowsTakesForOneFileAreOneName) {
  EXPECT_EQ(TemplateNameOnDisk("FormDef.rtf."), "FormDef.rtf");
  EXPECT_EQ(TemplateNameOnDisk("FormDef.rtf . "), "FormDef.rtf");
  EXPECT_EQ(TemplateNameOnDisk("\xDC" "bersicht.rtf "), "\xC3\x9C" "bersicht.rtf");
  EXPECT_EQ(WindowsFileName("out/help.hpj."), "out/help.hpj");
  EXPECT_EQ(WindowsFileName("out/..."), "out/");
  const std::pair<const char*, const char*> same[] = {
      {"FormDef.rtf", "FormDef.rtf."}, {"FormDef.rtf", "formdef.RTF "}, {"FormDef.rtf", "FormDef.rtf. ."},
      {"out/Code.rtf", "out/CODE.rtf."}, {"\xC3\x9C" "bersicht.rtf", "\xC3\xBC" "bersicht.RTF"}};
  for (const auto& [a, b] : same) EXPECT_TRUE(SameFileOnWindows(a, b)) << a << " | " << b;
  const std::pair<const char*, const char*> different[] = {
      {"FormDef.rtf", "FormDef.rt"}, {"FormDef.rtf", " FormDef.rtf"}, {"FormDef.rtf", "FormDef_rtf"},
      {"out/Code.rtf", "in/Code.rtf"}};
  for (const auto& [a, b] : different) EXPECT_FALSE(SameFileOnWindows(a, b)) << a << " | " << b;
}

}  // namespace
}  // namespace kelm
