// Helpers for the program's lists, text boxes and windows.
#pragma once
#include <cstdint>
#include <string>

class QComboBox;
class QListWidget;
class QWidget;

namespace kelm {

// Fills a combo box with the colour depths.
void FillColorDepthList(QComboBox* combo);
// The index of the first item from start on that begins with text (-1 when none);
// select makes it the current item.
int32_t ListFindString(QListWidget* list, int32_t start, const std::string& text, bool select);
// Selects the whole text of a text box.
void SelectAllText(QWidget* textBox);
// Inserts text at the caret of a text box (see InsertText).
void InsertTextIntoTextBox(const std::string& text, QWidget* textBox);
// A window of the program by class name and caption; null when none.
QWidget* GetWinHandle(const std::string& className, const std::string& caption);

}  // namespace kelm
