// frmGenericList "Generic List": a sizable window listing lines of text in
// columns at fixed tab stops, with OK (closes) and Help.
#pragma once
#include <QListWidget>
#include <string>
#include <vector>

#include "app/dialog_base.h"

namespace kelm {

// The list's tab stops in dialog units.
inline constexpr int kGenericListTabStops[] = {8, 92, 134, 188};

class GenericList : public DialogBase {
 public:
  explicit GenericList(QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }
  // Pixel positions of the tab stops in the list's font.
  std::vector<int> TabStopPixels() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QListWidget* list_;
  bool resizing_ = false;
};

// Shows the lines under the caption in the generic list window, modally; the
// window is released afterwards.
void ShowGenericList(const std::string& caption, const std::vector<std::string>& lines);

}  // namespace kelm
