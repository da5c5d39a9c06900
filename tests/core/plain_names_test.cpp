// Plain output file names: what a template or project file may name as a file
// the program writes, and when two names name one file.
#include <gtest/gtest.h>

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

// Names are compared as Windows compares them, where the help is compiled.
TEST(PlainNamesTest, NamesOfOneFileIgnoringCase) {
  const std::pair<const char*, const char*> same[] = {
      {"Code.rtf", "code.RTF"}, {"\xC3\x9C" "bersicht.rtf", "\xC3\xBC" "BERSICHT.rtf"}, {"", ""}};
  for (const auto& [a, b] : same) EXPECT_TRUE(SameFileName(a, b)) << a << " " << b;
  const std::pair<const char*, const char*> different[] = {
      {"Code.rtf", "Code.rtf "}, {"Code.rtf", "Code1.rtf"}, {"\xC3\x9C" "bersicht.rtf", "Ubersicht.rtf"}};
  for (const auto& [a, b] : different) EXPECT_FALSE(SameFileName(a, b)) << a << " " << b;
}

}  // namespace
}  // namespace kelm
