#include "template/vocabulary.h"

#include "analysis/vocabulary.h"
#include "core/settings.h"

namespace kelm {

namespace {

using ValueTable = std::array<std::array<std::string, kEnumKinds>, kEnumValueRows>;

// Built from the analysis name lists (file kinds, scopes, procedure and identifier kinds).
ValueTable BuildValueTable() {
  if (ScopeNames[0].empty()) InitAnalysisTables();
  ValueTable t;
  for (int k = 1; k <= 9; ++k) {
    t[k][1] = "Type=" + FileKindName(k);
    t[k][2] = FileKindName(k);
  }
  for (int sc = 0; sc <= 1; ++sc) {
    t[1 + sc][4] = "Scope=" + ScopeNames[sc];
    t[1 + sc][6] = ScopeNames[sc];
    t[1 + sc][11] = "Scope=" + ScopeNames[sc];
    t[1 + sc][13] = ScopeNames[sc];
  }
  for (int p = 1; p <= 8; ++p) {
    t[2 + p][4] = "Type=" + ProcKindNames[p];
    t[p][5] = ProcKindNames[p];
    for (int sc = 0; sc <= 1; ++sc) t[sc * 8 + p][7] = ScopeNames[sc] + " " + ProcKindNames[p];
  }
  for (int i = 0; i <= 4; ++i) {
    t[3 + i][11] = "Type=" + IdentifierKindNames[i];
    t[1 + i][12] = IdentifierKindNames[i];
    for (int sc = 0; sc <= 1; ++sc) t[sc * 5 + i + 1][14] = ScopeNames[sc] + " " + IdentifierKindNames[i];
  }
  for (int i = 0; i <= 3; ++i) t[1 + i][15] = "Type=" + LocalIdentifierKindNames[i];
  t[1][16] = "Type=Components";
  t[2][16] = "Type=References";
  return t;
}

const ValueTable& Values() {
  static const ValueTable table = BuildValueTable();
  return table;
}

}  // namespace

void InitChoiceLists() { (void)Values(); }
void InitRTFCodeTables() {}
void InitPaperSizes() {}

const std::string& EnumerationValueTable(int32_t row, int32_t kind) {
  static const std::string empty;
  if (row < 0 || row >= kEnumValueRows || kind < 0 || kind >= kEnumKinds) return empty;
  return Values()[static_cast<size_t>(row)][static_cast<size_t>(kind)];
}

int32_t PaperCodeFor(int32_t width, int32_t height) {
  for (size_t i = 1; i < PaperSizes.size(); ++i)
    if (PaperSizes[i].Width == width && PaperSizes[i].Height == height && PaperSizes[i].Width != 0)
      return PaperSizes[i].PaperCode;
  return 0;
}

}  // namespace kelm
