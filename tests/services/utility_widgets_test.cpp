// Helpers that act on lists and text boxes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>

#include "app/utility_widgets.h"

namespace kelm {
namespace {

TEST(Widgets, ListsAndTextBoxes) {
  QComboBox combo;
  combo.addItem("old");
  FillColorDepthList(&combo);
  ASSERT_EQ(combo.count(), 5);
  EXPECT_EQ(combo.itemText(3), "256 Colors");
  QListWidget list;
  for (const char* s : {"Alpha", "beta", "Bravo", "Charlie"}) list.addItem(s);
  EXPECT_EQ(ListFindString(&list, -1, "b", true), 1);
  EXPECT_EQ(list.currentRow(), 1);
  EXPECT_EQ(ListFindString(&list, 1, "B", false), 2);
  EXPECT_EQ(ListFindString(&list, 3, "alp", false), 0);  // wraps to the top
  EXPECT_EQ(ListFindString(&list, 0, "zz", false), -1);
  QLineEdit line("ab");
  line.setCursorPosition(1);
  InsertTextIntoTextBox("%X%", &line);
  EXPECT_EQ(line.text(), "a %X% b");
  QTextEdit edit;
  edit.setPlainText("one\ntwo");
  QTextCursor c = edit.textCursor();
  c.setPosition(5);
  edit.setTextCursor(c);
  InsertTextIntoTextBox("%IF Y", &edit);
  EXPECT_EQ(edit.toPlainText(), "one\n%IF Ytwo");
}

}  // namespace
}  // namespace kelm
