// The type-library reader: text descriptions become object descriptions;
// anything else, and descriptions without their library line or GUID, give none;
// a link to a description is followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/typelib.h"
#include "testing.h"

namespace kelm {
namespace {

using testing::TempDir;

constexpr const char* kHead =
    "KELM-TYPELIB 1\r\nTypeLib=demo, 1.0, Demo Library\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n";

// The object description of a description text, or "<none>" when CreateODF gives none.
std::string Convert(const std::string& description) {
  TempDir dir;
  dir.Write("lib.txt", description);
  if (platform::CreateODF(dir.File("lib.txt"), dir.File("out.odf")) == 0) {
    EXPECT_EQ(testing::ReadFile(dir.File("out.odf")), "") << "nothing is written without a result";
    return "<none>";
  }
  std::string out = testing::ReadFile(dir.File("out.odf"));
  EXPECT_EQ(out.substr(0, out.find("TypeLib=")), "; Object description of lib.txt\r\n");
  return out.substr(out.find("TypeLib="));
}

TEST(TypeLibReader, KindLinesPassInOrderWithCheckedNamesAndValues) {
  std::string out = Convert(std::string(kHead) +
                            "; a comment\n"
                            "' another\n"
                            "\n"
                            "coclass Widget\n"
                            "Dispinterface  IWidget\n"
                            "Enum Sizes\n"
                            "Const szSmall = 1\n"
                            "Const szNone = -1\n"
                            "Const szBig = &H8000&\n"
                            "Const szName = \"big \"\"one\"\"\"\n"
                            "Const szExpr = Chr$(13) & \"x\"\n"
                            "Proc Grow(ByVal By As Long, [Twice]) As Boolean\r"
                            "Proc Shrink\r\n");
  EXPECT_EQ(out,
            "TypeLib=demo, 1.0, Demo Library\r\n"
            "GUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"
            "Coclass Widget\r\n"
            "Dispinterface IWidget\r\n"
            "Enum Sizes\r\n"
            "Const szSmall = 1\r\n"
            "Const szNone = &HFFFFFFFF\r\n"
            "Const szBig = &H8000&\r\n"
            "Const szName = \"big \"\"one\"\"\"\r\n"
            "Const szExpr = \"Chr$(13) & \"\"x\"\"\"\r\n"
            "Proc Grow\r\n"
            "Proc Shrink\r\n");
}

TEST(TypeLibReader, MalformedLinesAreLeftOut) {
  std::string out = Convert(std::string(kHead) +
                            "Coclass\r\n"                    // no name
                            "Coclass _Hidden\r\n"            // not a name
                            "Coclass Two Words\r\n"          // more than a name
                            "Const NoValue\r\n"              // no "="
                            "Const Empty =\r\n"              // no value
                            "Const 9Lives = 9\r\n"           // not a name
                            "Property Size\r\n"              // no such kind
                            "Proc\r\n"                       // no name
                            "Proc Bell\x07\r\n"              // a control character
                            "TypeLib=other, 2.0, Other\r\n"  // only the first counts
                            "GUID={00000000-0000-0000-0000-000000000000}\r\n"
                            "Coclass " +
                            std::string(256, 'N') +
                            "\r\n"  // too long
                            "Proc Ok\r\n");
  EXPECT_EQ(out,
            "TypeLib=demo, 1.0, Demo Library\r\n"
            "GUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"
            "Proc Ok\r\n");
}

TEST(TypeLibReader, FilesThatDescribeNoLibraryGiveNone) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"signature only", "KELM-TYPELIB 1"},
      {"binary library", std::string("MSFT\x02\x00\x01\x00", 8) + std::string(100, '\0')},
      {"signature of another version",
       "KELM-TYPELIB 2\r\nTypeLib=x, 1.0, X\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"},
      {"signature not first",
       "\r\nKELM-TYPELIB 1\r\nTypeLib=x, 1.0, X\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"},
      {"no TypeLib line", "KELM-TYPELIB 1\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\nCoclass A\r\n"},
      {"no GUID line", "KELM-TYPELIB 1\r\nTypeLib=x, 1.0, X\r\nCoclass A\r\n"},
      {"malformed GUID", "KELM-TYPELIB 1\r\nTypeLib=x, 1.0, X\r\nGUID={12345678-9ABC-DEF0-1234}\r\n"},
      {"library name not a name",
       "KELM-TYPELIB 1\r\nTypeLib=two words, 1.0, X\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"},
      {"version holding the catalogue's separator",
       "KELM-TYPELIB 1\r\nTypeLib=x, 1#0, X\r\nGUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Convert(c.text), "<none>");
  }
}

TEST(TypeLibReader, UnreadableInputAndUnwritableOutputGiveNone) {
  TempDir dir;
  EXPECT_EQ(platform::CreateODF(dir.File("missing.txt"), dir.File("out.odf")), 0);
  EXPECT_EQ(platform::CreateODF(dir.path(), dir.File("out.odf")), 0);  // a folder
  dir.Write("lib.txt", kHead);
  EXPECT_EQ(platform::CreateODF(dir.File("lib.txt"), dir.File("no/such/folder/out.odf")), 0);
  // A file that stands is replaced only by a complete result.
  dir.Write("out.odf", "old");
  EXPECT_EQ(platform::CreateODF(dir.File("missing.txt"), dir.File("out.odf")), 0);
  EXPECT_EQ(dir.Read("out.odf"), "old");
  EXPECT_NE(platform::CreateODF(dir.File("lib.txt"), dir.File("out.odf")), 0);
  EXPECT_NE(dir.Read("out.odf").find("TypeLib=demo, 1.0, Demo Library\r\n"), std::string::npos);
}

// A library's file named by a link (a reference to a shared copy) is read where
// the link leads, and named as the reference names it.
TEST(TypeLibReader, ADescriptionReachedThroughALinkIsRead) {
  TempDir dir;
  dir.Write("shared/demo.txt", std::string(kHead) + "Coclass Widget\r\n");
  std::filesystem::create_symlink("shared/demo.txt", dir.File("lib.txt"));
  ASSERT_NE(platform::CreateODF(dir.File("lib.txt"), dir.File("out.odf")), 0);
  EXPECT_EQ(dir.Read("out.odf"),
            "; Object description of lib.txt\r\n"
            "TypeLib=demo, 1.0, Demo Library\r\n"
            "GUID={12345678-9ABC-DEF0-1234-56789ABCDEF0}\r\n"
            "Coclass Widget\r\n");
}

}  // namespace
}  // namespace kelm
