// The alias table and the resolution of tokens.
#include "template/aliases.h"

#include "template_testing.h"

namespace kelm {
namespace {

class AliasesTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    UserField& files = CurrentData.UserFields[0];
    files.Count = 1;
    files.Names = {"", "Purpose"};
    UserField& procs = CurrentData.UserFields[1];
    procs.Count = 2;
    procs.Names = {"", "Status", "ProcOwner"};
  }
};

TEST_F(AliasesTest, TheTableHoldsEveryAlias) {
  int filled = 0;
  for (int i = 1; i <= kNumAliases; ++i)
    if (!AliasTable[i].Name.empty()) ++filled;
  EXPECT_EQ(filled, 170);
  for (int empty : {77, 85, 101}) {
    EXPECT_EQ(AliasTable[empty].Name, "");
    EXPECT_EQ(AliasTable[empty].ScopeMask, 0);
    EXPECT_EQ(AliasTable[empty].WidthCode, 0);
  }
  struct Row {
    int slot;
    const char* name;
    const char* abbrev;
    int32_t mask, need, width;
  };
  const Row rows[] = {
      {1, "Name", "", 15, 0, 115},
      {7, "DateTime", "dt", 3, 0, 115},
      {11, "Comments", "", 7, 3, 115},
      {41, "NumControls", "nc", 3, 0, 30},
      {57, "NumPublic.", "np.", 3, 0, 115},
      {62, "DefineSection", "def", 0, 0, 30},
      {65, "CrossReference", "xref", 0, 1, 115},
      {70, "DTBitmap", "dbmp", 3, 4, 115},
      {72, "Schematic", "sbmp", 0, 6, 115},
      {73, "AutoIncrementVer", "", 1, 0, 115},
      {80, "HelpContextID", "", 3, 0, 115},
      {93, "Title", "", 1, 0, 115},
      {98, "VersionLegalCopyright", "", 1, 0, 115},
      {131, "Otherspecs", "", 1, 0, 115},
      {132, "EnumerationName", "enumname", 16, 0, 115},
      {145, "ControlEvents", "ctrlev", 0, 0, 30},
      {146, "DataType", "dt", 12, 0, 115},
      {153, "Referenced", "ref", 14, 0, 115},
      {154, "ReferencedWord", "", 14, 0, 115},
      {159, "Alias", "", 8, 0, 115},
      {173, "OLE_Referenced", "", 0, 0, 115},
  };
  for (const Row& r : rows) {
    const AliasDef& a = AliasTable[r.slot];
    EXPECT_EQ(a.Name, r.name) << r.slot;
    EXPECT_EQ(a.Abbrev, r.abbrev) << r.slot;
    EXPECT_EQ(a.ScopeMask, r.mask) << r.slot;
    EXPECT_EQ(a.NeedIndex, r.need) << r.slot;
    EXPECT_EQ(a.WidthCode, r.width) << r.slot;
    EXPECT_EQ(a.NameLen, static_cast<int32_t>(a.Name.size())) << r.slot;
  }
}

TEST_F(AliasesTest, GetAliasIndex) {
  const std::pair<const char*, int32_t> cases[] = {
      {"Lines", 9},   {"lines", 9},         {"FILELINES", 9},           {"dt", 7},
      {"numcf", 28},  {"ProjWinShow", 0},   {"ProjProjWinShow", 87},    {"Proj", 1},
      {"ID", 1},      {"IDDataType", 146},  {"NumPublic.Constants", 0}, {"NumPublic.", 57},
      {"nothing", 0}, {"ControlName", 141},
  };
  for (const auto& [token, slot] : cases) EXPECT_EQ(GetAliasIndex(token), slot) << token;
}

TEST_F(AliasesTest, ResolvingTokens) {
  using O = ResolvedToken::Outcome;
  TokenContext fileTopic{1, true, false, false, false};
  TokenContext procTopic{4, true, true, false, false};
  TokenContext noContext{0, false, false, false, false};
  TokenContext identTopic{11, true, true, true, false};
  TokenContext localTopic{15, true, true, true, false};
  TokenContext fieldTopic{3, true, false, false, false};
  struct Case {
    const char* token;
    TokenContext ctx;
    O outcome;
    int32_t level, slot;
    const char* text;
  };
  const Case cases[] = {
      {"", procTopic, O::Empty, 0, 0, ""},
      {"ProcName", procTopic, O::Alias, alevel::Procedure, 1, ""},
      {"ProcName", noContext, O::Literal, alevel::Procedure, 0, "Name"},
      {"lines", fileTopic, O::Alias, alevel::File, 9, ""},
      {"Lines", noContext, O::Alias, alevel::Project, 9, ""},  // file level without a file
      {"FILELINES", procTopic, O::Alias, alevel::File, 9, ""},
      {"dt", fileTopic, O::Alias, alevel::File, 7, ""},
      {"ProjWinShow", fileTopic, O::Literal, alevel::Project, 0, "WinShow"},
      {"ProjProjWinShow", fileTopic, O::Alias, alevel::Project, 87, ""},
      {"Proj", fileTopic, O::Alias, alevel::Project, 1, ""},
      {"NumPublic.Constants", fileTopic, O::Alias, alevel::File, 57, ""},
      {"IDName", identTopic, O::Alias, alevel::Identifier, 1, ""},
      {"IDName", localTopic, O::Alias, alevel::LocalIdentifier, 1, ""},
      {"IDName", procTopic, O::Literal, alevel::Identifier, 0, "Name"},
      {"ControlName", procTopic, O::Literal, alevel::Control, 0, "ControlName"},
      {"OLE_CLSID", noContext, O::Alias, alevel::OLE, 160, ""},
      {"TemplateName", procTopic, O::TemplateValue, 0, 135, ""},
      {"enumerationresult", noContext, O::TemplateValue, 0, 133, ""},
      {"Status", procTopic, O::ItemUserField, alevel::Procedure, 0, ""},
      {"ProcOwner", procTopic, O::ItemUserField, alevel::Procedure, 0, ""},  // the whole token names it
      {"Unlisted", procTopic, O::Literal, alevel::Procedure, 0, "Unlisted"},
      {"Purpose", fieldTopic, O::EnumUserField, alevel::File, 0, "Purpose"},
      {"Lines", fieldTopic, O::Literal, alevel::File, 0, "Lines"},
      {"Nothing", identTopic, O::Literal, alevel::Identifier, 0, "Nothing"},
  };
  for (const Case& c : cases) {
    ResolvedToken r = ResolveAliasToken(c.token, c.ctx);
    EXPECT_EQ(r.Result, c.outcome) << c.token;
    EXPECT_EQ(r.Level, c.level) << c.token;
    EXPECT_EQ(r.Slot, c.slot) << c.token;
    EXPECT_EQ(r.Text, c.text) << c.token;
  }
  ResolvedToken part = ResolveAliasToken("NumPublic.Constants", fileTopic);
  EXPECT_EQ(part.Name, "NumPublic.");
  EXPECT_EQ(part.Part, "Constants");
  EXPECT_EQ(ResolveAliasToken("Status", procTopic).UserField, 1);
  EXPECT_EQ(ResolveAliasToken("ProcOwner", procTopic).UserField, 2);
  EXPECT_EQ(ResolveAliasToken("purpose", fieldTopic).UserField, 1);
}

}  // namespace
}  // namespace kelm
