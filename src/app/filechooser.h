// The common dialogs (open, save, colour, font, print) run through one request
// record, and the file chooser with one mode per kind of file the program asks for.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/dialogs.h"

class QFont;
class QWidget;

namespace kelm {

// A font as the dialogs exchange it (Booleans are -1 or 0).
struct FontSpec {
  std::string Name;
  float Size = 0;
  int32_t Bold = 0, Italic = 0, Strikethrough = 0, Underline = 0;
  bool operator==(const FontSpec&) const = default;
};

// Common-dialog flag bits the program uses.
namespace cdl {
constexpr int32_t kOverwritePrompt = 2, kHideReadOnly = 4, kFileMustExist = 4096;
constexpr int32_t kColorRGBInit = 1;
constexpr int32_t kCancelErrorNumber = 32755;
}  // namespace cdl

struct DialogRequestRec {
  int32_t Action = 0;       // 1 open, 2 save, 3 colour, 4 font, 5 print
  int32_t Cancelled = 0;    // -1 when the user cancelled
  int32_t CancelError = -1; // cancelling counts as an error (set once at start-up)
  int32_t Color = 0;        // RGB
  int32_t Copies = 0;
  std::string DialogTitle;
  std::string DefaultExt;
  std::string FileName;     // in: proposed; out: the chosen full path
  std::string FileTitle;    // out: the chosen name without folder
  std::string Filter;       // "description|pattern|..."
  int32_t FilterIndex = 0;  // 1-based
  int32_t Flags = 0;
  FontSpec Font;
  int32_t FromPage = 0;
  int32_t hDC = 0;
  int32_t Unused = 0;       // read by no dialog
  std::string InitDir;      // not reset between requests
  int32_t HelpData = 0;     // passed on when non-zero; no request sets it
  int32_t Min = 0, Max = 0;
  int32_t PrinterDefault = 0;
  int32_t ToPage = 0;
};
extern DialogRequestRec DialogRequest;

// Loading the hidden dialog host: shows the dialog DialogRequest asks for and
// writes the results back into it.
void frmDialog_Load();

// The file chooser: the chosen path made absolute, or "" when the user
// cancelled. 0 and negative modes open, positive modes save (see the modes in
// the .cpp). The output modes 4 and 5 start at proposed (its folder and its file
// name; a path ending in a separator names the folder only).
std::string Kelm_GetDirOrFile(int mode, const std::string& proposed = {});

// Asks for the IDE executable of slot 0 (VB3) to 4 (VB6); a non-zero store keeps
// the answer as that slot's IDE path. The path, or "".
std::string LocateVBExecutable(int slot, int store);

// action 0 copies spec into the object, 1 copies the object's font into spec. The
// object is the common-dialog control (its properties "FontName", "FontSize",
// "FontBold", "FontItalic", "FontStrikeThru", "FontUnderline") or a widget.
void GetPut_DialogFont(int action, FontSpec& spec, std::map<std::string, std::string>& dialogControl);
void GetPut_DialogFont(int action, FontSpec& spec, QWidget* object);

// "desc|pattern|..." as the name filters of a file dialog ("desc (pat1 pat2)").
std::string QtNameFilter(const std::string& description, const std::string& patterns);

// Shows the Qt dialog of a FileDialog question (the handler the program registers).
platform::Answer ShowCommonDialog(const platform::Question& q);

}  // namespace kelm
