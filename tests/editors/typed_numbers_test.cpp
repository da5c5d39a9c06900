// A number typed without a unit counts in the unit its field shows, the same in
// the paragraph and the table editor: points in the spacing fields, the unit of
// the setting in the fields that show it; a unit typed with the number wins.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>
#include <string>

#include "app/dialog_base.h"
#include "core/shell.h"
#include "editors/paragraph_editor.h"
#include "editors/table_editor.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/units.h"

namespace kelm {
namespace {

class TypedNumbersTest : public testing::EditorsFixture {};

TEST_F(TypedNumbersTest, APlainNumberCountsInTheUnitTheFieldShows) {
  struct Case {
    const char* editor;
    const char* field;
    int index;
    const char* typed;
    int32_t twips[4];  // read with the setting in twips, points, inches, centimetres
  } cases[] = {
      // Spacing fields show points.
      {"paragraph", "txtSpacing", 0, "12", {240, 240, 240, 240}},
      {"paragraph", "txtSpacing", 1, "6", {120, 120, 120, 120}},
      {"table", "txtSpacing", 0, "12", {240, 240, 240, 240}},
      {"table", "txtSpacing", 4, "6", {120, 120, 120, 120}},
      {"paragraph", "txtShadeOffset", 0, "3", {60, 60, 60, 60}},
      // Indents and offsets show the unit of the setting.
      {"paragraph", "txtIndent", 0, "2", {2, 40, 2880, 1134}},
      {"table", "txtDim", 0, "2", {2, 40, 2880, 1134}},
      // A unit of its own wins everywhere.
      {"paragraph", "txtSpacing", 0, "1in", {1440, 1440, 1440, 1440}},
      {"table", "txtSpacing", 0, "1in", {1440, 1440, 1440, 1440}},
  };
  for (const Case& c : cases) {
    for (int32_t u = unit::Twip; u <= unit::Centimetre; ++u) {
      SCOPED_TRACE(std::string(c.editor) + " " + c.field + "(" + std::to_string(c.index) + ") \"" + c.typed +
                   "\" with unit " + std::to_string(u));
      CurrentSettings().General[gen::UnitOfMeasure] = u;
      const bool paragraph = std::string(c.editor) == "paragraph";
      std::unique_ptr<DialogBase> dialog(paragraph ? LoadEditParagraph(nullptr) : LoadEditTable(nullptr));
      ASSERT_TRUE(dialog);
      ParStyle par;
      TableFormat table = CurrentData.TableDefs[1];
      if (paragraph)
        GetPut_ParStyleToForm(0, par, *dialog);
      else
        GetPut_TableToForm(0, table, *dialog);
      auto* box = ctl<QLineEdit>(dialog.get(), c.field, c.index);
      ASSERT_NE(box, nullptr);
      box->setText(cp1252::ToQString(c.typed));
      int32_t read = 0;
      if (paragraph) {
        GetPut_ParStyleToForm(1, par, *dialog);
        const std::string field = c.field;
        read = field == "txtIndent"        ? par.IndentLeft
               : field == "txtShadeOffset" ? par.Shading.Offset[0]
               : c.index == 0              ? par.SpaceBefore
                                           : par.SpaceAfter;
      } else {
        GetPut_TableToForm(1, table, *dialog);
        read = std::string(c.field) == "txtDim" ? table.LeftOffset
                                                : table.Rows[static_cast<size_t>(c.index / 3)].Spacing[c.index % 3];
      }
      EXPECT_EQ(read, c.twips[u]);
    }
  }
}

}  // namespace
}  // namespace kelm
