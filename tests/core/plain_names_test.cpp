// Plain output file names: what a template or project file may name as a file
// the program writes.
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

}  // namespace
}  // namespace kelm
