// The thirteen template settings sections: defaults, value names, names of
// formats and folders.
#include "core/shell.h"
#include "platform/ini.h"
#include "template/compare.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

class SettingsSectionsTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    formats = testing::RichTemplate();
  }
  std::string Value(const std::string& section, const std::string& key) {
    return ini::ReadString(File("s.kmt"), section, key, "<missing>");
  }
  TemplateData formats;
};

TEST_F(SettingsSectionsTest, AFileWithoutTheSectionsReadsEveryDefault) {
  Settings s;
  GetPut_SettingsToDisk(0, s, formats, File("none.kmt"));
  const OutputOptions& o = s.Output;
  EXPECT_EQ(s.Paths[1], "%Project%/Kelm/Docs/");
  EXPECT_EQ(s.Paths[2], "%Project%/Kelm/Help/");
  EXPECT_EQ(s.Paths[3], "%Project%/Kelm/Bmps/");
  EXPECT_EQ(testing::AsInts(o.Processing), (testing::Ints{1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
  // Style names that the style sheet lacks select style 1; "Code {mono}" is not "Source Code".
  EXPECT_EQ(o.Defaults[0], 1);
  EXPECT_EQ(o.Defaults[16], 1);  // page layout "Normal"
  EXPECT_EQ(o.Defaults[18], 1);  // table definition "1": none of that name
  EXPECT_EQ(testing::AsInts(o.AutoJumps), (testing::Ints{1, 0, 1}));
  EXPECT_EQ(testing::AsStrings(o.HPJText),
            (testing::Strings{"%ProjTitle%", "%ProjVersionLegalCopyright%", "%ProjVersionLegalCopyright%"}));
  EXPECT_EQ(testing::AsInts(o.HPJFlags), (testing::Ints{0, 0, 0, 16776960, 0}));
  EXPECT_EQ(testing::AsInts(o.Contents), (testing::Ints{1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(testing::AsStrings(o.ContentsBMP), (testing::Strings{"", "", ""}));
  EXPECT_EQ(o.AnalysisParameters[0], 1);
  EXPECT_EQ(o.AnalysisParameters[2], 0);
  EXPECT_EQ(o.AnalysisParameters[7], 5);
  // Bitmaps: Mode AutoPause, Interactive, AutoPause; Colors "16 Colors"; Overwrite Older.
  EXPECT_EQ(o.BMPOpt[0], 2);
  EXPECT_EQ(o.BMPOpt[1], 0);
  EXPECT_EQ(o.BMPOpt[2], 2);
  EXPECT_EQ(o.BMPOpt[5 * 3 + 1], 2);
  EXPECT_EQ(o.BMPOpt[6 * 3 + 2], 1);
  EXPECT_EQ(testing::AsStrings(o.FilePrefix), (testing::Strings{"D_", "R_", "S_"}));
  const UserFieldOptions& u = s.UserFieldOpts;
  EXPECT_EQ(testing::AsInts(u.LookIn), (testing::Ints{1, 1, 1, 0}));
  EXPECT_EQ(testing::AsInts(u.FieldEnd), (testing::Ints{0, 1, 1, 0}));
  EXPECT_EQ(u.FieldNameDelimiters, ":");
  EXPECT_EQ(u.BlockPlacement, 0);
  EXPECT_EQ(u.MinFrequency, 0);
}

TEST_F(SettingsSectionsTest, ValueNamesAreMatchedExactly) {
  testing::WriteFile(File("odd.kmt"),
                     "[DocumentProcessing]\r\nComments=yes\r\nKeywords=True\r\nJumps=1\r\nRetainDir=-1\r\n"
                     "PostProcessing=None\r\n[DocumentDefaults]\r\nTextStyle=code {MONO}\r\nCodeStyle=Nowhere\r\n"
                     "PageLayout=wide, LANDSCAPE\r\nTableDef=\r\n[Contents]\r\nContentsTopic=Expanded\r\n"
                     "ExpandBMP=\r\n[Design ModeBitmaps]\r\nColors=True Color\r\n");
  Settings s;
  GetPut_SettingsToDisk(0, s, formats, File("odd.kmt"));
  EXPECT_EQ(s.Output.Processing[0], 0);  // "yes"
  EXPECT_EQ(s.Output.Processing[2], 0);  // "True"
  EXPECT_EQ(s.Output.Processing[4], 1);  // "1"
  EXPECT_EQ(s.Output.Processing[6], -1);
  EXPECT_EQ(s.Output.Processing[12], 0);
  EXPECT_EQ(s.Output.Defaults[6], 2);  // found without regard to case
  EXPECT_EQ(s.Output.Defaults[8], 1);  // not found
  EXPECT_EQ(s.Output.Defaults[16], 2);
  EXPECT_EQ(s.Output.Defaults[18], 1);  // present but empty
  EXPECT_EQ(s.Output.Contents[2], 2);
  EXPECT_EQ(s.Output.ContentsBMP[0], "");
  EXPECT_EQ(s.Output.BMPOpt[15], 4);
}

TEST_F(SettingsSectionsTest, WritingUsesValueNamesAndFormatNames) {
  Settings s = formats.Settings;
  s.Output.Processing[0] = 1;
  s.Output.Processing[2] = -1;
  s.Output.Defaults[18] = 2;
  s.Output.Defaults[0] = 99;  // names no style
  s.Output.BMPOpt[5 * 3 + 2] = 2;
  s.Paths[1] = "/tmp/";
  s.Paths[2] = "%Project%/Help/";
  GetPut_SettingsToDisk(1, s, formats, File("s.kmt"));
  ini::ForgetAll();
  EXPECT_EQ(Value("DocumentProcessing", "Comments"), "Yes");
  EXPECT_EQ(Value("DocumentProcessing", "Keywords"), "-1");
  EXPECT_EQ(Value("DocumentDefaults", "TableDef"), "Procedures");
  EXPECT_EQ(Value("DocumentDefaults", "TitleMainStyle"), "<missing>");
  EXPECT_EQ(Value("SchematicBitmaps", "Colors"), "16 Colors");
  EXPECT_EQ(Value("OutputFolders", "Documents"), "/tmp");
  EXPECT_EQ(Value("OutputFolders", "Hypertext"), "%Project%/Help");
  EXPECT_EQ(Value("UserFields", "BlockTag_Header"), "'---");
  Settings back = CurrentData.Settings;
  GetPut_SettingsToDisk(0, back, formats, File("s.kmt"));
  EXPECT_EQ(back.Output.Processing[2], -1);
  EXPECT_EQ(back.Output.Defaults[18], 2);
  EXPECT_EQ(back.Output.Defaults[0], 1);  // the deleted key reads as its default, which names no style
  back.Output.Defaults[0] = 99;
  EXPECT_EQ(OptionsDiffer(s, back), 0);
  EXPECT_EQ(UserFieldOptionsDiffer(s.UserFieldOpts, back.UserFieldOpts), 0);
}

TEST_F(SettingsSectionsTest, ClearedTextsStayClearedAfterSaveAndReload) {
  Settings s = formats.Settings;
  for (auto& t : s.Output.HPJText) t.clear();
  for (auto& p : s.Output.FilePrefix) p.clear();
  s.UserFieldOpts.FieldNameDelimiters.clear();
  s.UserFieldOpts.SkipPrefixes.clear();
  GetPut_SettingsToDisk(1, s, formats, File("s.kmt"));
  ini::ForgetAll();
  EXPECT_EQ(Value("HPJ", "Title"), "");
  EXPECT_EQ(Value("RuntimeBitmaps", "FilePrefix"), "");
  EXPECT_EQ(Value("UserFields", "SkipPrefixes"), "<missing>");  // its default is empty anyway
  Settings back;
  GetPut_SettingsToDisk(0, back, formats, File("s.kmt"));
  EXPECT_EQ(testing::AsStrings(back.Output.HPJText), (testing::Strings{"", "", ""}));
  EXPECT_EQ(testing::AsStrings(back.Output.FilePrefix), (testing::Strings{"", "", ""}));
  EXPECT_EQ(back.UserFieldOpts.FieldNameDelimiters, "");
}

TEST_F(SettingsSectionsTest, AMissingFolderIsUsedAsTheTempFolderButKeptInTheFile) {
  testing::WriteFile(File("f.kmt"), "[OutputFolders]\r\nDocuments=/no/such/folder\r\nBitmaps=$Temp/x\r\n");
  Settings s;
  s.Paths[path::Temp] = "/tmp/kelm-temp/";
  GetPut_SettingsToDisk(0, s, formats, File("f.kmt"));
  EXPECT_EQ(s.Paths[1], "/tmp/kelm-temp/");
  EXPECT_EQ(s.Paths[3], "$Temp/x/");
  // Saved, the folder is the one the file held (a share that was briefly away stays).
  GetPut_SettingsToDisk(1, s, formats, File("s.kmt"));
  EXPECT_EQ(Value("OutputFolders", "Documents"), "/no/such/folder");
  Settings copy = s;
  copy.Paths[1] = programDir->path() + "/";
  GetPut_SettingsToDisk(1, copy, formats, File("s.kmt"));
  EXPECT_EQ(Value("OutputFolders", "Documents"), programDir->path());
  // Read again where the folder exists, it is the folder.
  GetPut_SettingsToDisk(0, s, formats, File("s.kmt"));
  GetPut_SettingsToDisk(1, s, formats, File("t.kmt"));
  EXPECT_EQ(ini::ReadString(File("t.kmt"), "OutputFolders", "Documents"), programDir->path());
}

}  // namespace
}  // namespace kelm
