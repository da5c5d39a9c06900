// Reading a damaged default template: the items it holds are read, the damage is
// reported, and the file is never written over.
#include "core/shell.h"
#include "platform/ini.h"
#include "template/defaults.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

namespace mb = platform::mb;

class DefaultsReadTest : public testing::TemplateFixture {
 protected:
  // The default template as a first start writes it.
  std::string BuiltDefaults() {
    TemplateData d;
    GetPut_DefaultData(0, d, "");
    ini::ForgetAll();
    return testing::ReadFile(DefaultsFile);
  }
};

// text with the line beginning with from replaced by to (deleted when to is empty).
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\r\n" + from);
  if (at == std::string::npos) {
    ADD_FAILURE() << from;
    return text;
  }
  const size_t end = text.find("\r\n", at + 2);
  text.replace(at + 2, end + 2 - (at + 2), to.empty() ? std::string() : to + "\r\n");
  return text;
}

// text without the section [name] and its lines.
std::string WithoutSection(std::string text, const std::string& name) {
  const size_t at = text.find("[" + name + "]\r\n");
  const size_t next = text.find("\r\n[", at);
  text.erase(at, next == std::string::npos ? std::string::npos : next + 2 - at);
  return text;
}

TEST_F(DefaultsReadTest, ADamagedCountKeepsTheItemsAndTheFile) {
  const std::string built = BuiltDefaults();
  struct Case {
    const char* what;
    std::string text;
    const char* told;
  };
  const Case cases[] = {
      {"styles counted with letters", Replaced(built, "NumStyles=", "NumStyles=abc"),
       "NumStyles of [StyleSheet] \"abc\" is not a count; items 1 to 9 were read"},
      {"a negative style count", Replaced(built, "NumStyles=", "NumStyles=-3"), "NumStyles of [StyleSheet] \"-3\""},
      {"no style count", Replaced(built, "NumStyles=", ""), "NumStyles of [StyleSheet] is missing; items 1 to 9"},
      {"page layouts counted with letters", Replaced(built, "NumLayouts=", "NumLayouts=many"), "NumLayouts"},
      {"a negative table count", Replaced(built, "NumTables=", "NumTables=-1"), "NumTables"},
      {"sections counted with letters", Replaced(built, "NumSections=", "NumSections=abc"), "NumSections"},
      {"a negative output file count", Replaced(built, "NumRTFFiles=", "NumRTFFiles=-2"), "NumRTFFiles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteFile(DefaultsFile, c.text);
    ini::ForgetAll();
    testing::ExpectError(front, c.told, mb::kIgnore);
    TemplateData d;
    GetPut_DefaultData(0, d, "");
    EXPECT_TRUE(front.queue.empty());
    EXPECT_EQ(testing::ReadFile(DefaultsFile), c.text);
    EXPECT_EQ(d.Counts[cat::Styles], 9);
    EXPECT_EQ(d.Counts[cat::PageLayouts], 3);
    EXPECT_EQ(d.Counts[cat::TableDefs], 5);
    EXPECT_EQ(d.Counts[cat::DocumentLayout], 9);
    EXPECT_EQ(d.Layout.NumRTFFiles, 3);
    EXPECT_EQ(d.Styles[9].Name, "Jump");
    EXPECT_EQ(d.Layout.Sections[9].Name, "Executable Code");
  }
}

TEST_F(DefaultsReadTest, APartWithoutItemsIsBuiltButADamagedFileIsNotWritten) {
  const std::string built = BuiltDefaults();
  // Undamaged: the missing part is built and saved into the file.
  testing::WriteFile(DefaultsFile, WithoutSection(built, "TableDefs"));
  ini::ForgetAll();
  TemplateData d;
  GetPut_DefaultData(0, d, "");
  EXPECT_EQ(d.Counts[cat::TableDefs], 5);
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(DefaultsFile, "TableDefs", "NumTables"), "5");

  // Damaged elsewhere: the part is built for this run only.
  const std::string damaged = Replaced(WithoutSection(built, "TableDefs"), "NumStyles=", "NumStyles=abc");
  testing::WriteFile(DefaultsFile, damaged);
  ini::ForgetAll();
  testing::ExpectError(front, "NumStyles of [StyleSheet] \"abc\"", mb::kIgnore);
  TemplateData e;
  GetPut_DefaultData(0, e, "");
  EXPECT_EQ(e.Counts[cat::TableDefs], 5);
  EXPECT_EQ(e.TableDefs[1].Name, "Files");
  EXPECT_EQ(e.Counts[cat::Styles], 9);
  EXPECT_EQ(testing::ReadFile(DefaultsFile), damaged);
}

}  // namespace
}  // namespace kelm
