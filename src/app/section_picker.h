// The section picker (frmSections, "Select Sections to Include"): one ticked line
// per document section, OK, Cancel, Help and the buttons Select All, Select None
// and Defaults. Every button writes its index into the Tag; only OK and Cancel
// (and the close box, which is Cancel) close it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialog_base.h"

class QListWidget;

namespace kelm {

constexpr int32_t kSectionPickerHelp = 25000;
namespace pickcmd {
constexpr int SelectAll = 3, SelectNone = 4, Defaults = 5;
}

class frmSections : public DialogBase {
 public:
  explicit frmSections(QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }
  // Fills lstSections with the names, ticked as given.
  void Fill(const std::vector<std::string>& names, const std::vector<bool>& ticked);
  // The ticks of the lines, in order.
  std::vector<bool> Ticked() const;

 protected:
  void cmd_Click(int index) override;

 private:
  void TickAll(bool on);
  QListWidget* list_;
};

// Shows the picker over the sections; true on OK with ticked holding the choice,
// false on Cancel or the close box (ticked unchanged).
bool ShowSectionPicker(const std::vector<std::string>& names, std::vector<bool>& ticked);
// Makes the section selection of a generation run use this picker.
void InstallSectionPicker();

}  // namespace kelm
