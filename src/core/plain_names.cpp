// The rule for output file names: inside their folder, one file each as
// Windows takes them, and RTF files only.
#include "core/plain_names.h"

#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm {

namespace {

constexpr std::string_view kRtfExtension = ".rtf";

// The characters Windows takes in a file name: none below a blank, and none of these.
constexpr std::string_view kRefusedByWindows = "<>:\"/\\|?*";

bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0; }

bool WindowsTakesEveryCharacter(std::string_view name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || kRefusedByWindows.find(c) != std::string_view::npos) return false;
  return true;
}

// The device Windows opens for a name whose part before its first dot (blanks
// after it dropped) is a device's name; "" when it opens a file. The digits of
// COM and LPT include the superscripts 1, 2 and 3 of 1252 text.
std::string DeviceNamed(std::string_view windowsName) {
  std::string_view stem = windowsName.substr(0, windowsName.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string upper = cp1252::UpperCase(stem);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return upper;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
    const unsigned char digit = static_cast<unsigned char>(upper[3]);
    if ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3) return upper;
  }
  return {};
}

std::string NameInParentheses(const std::string& name) { return "(\"" + name + "\")"; }

}  // namespace

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool HoldsNoFileName(std::string_view name) {
  for (const char c : name)
    if (!IsWhiteSpace(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string WindowsFileName(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return std::string(name.substr(0, end));
}

std::string TemplateNameOnDisk(const std::string& name) { return cp1252::ToUtf8(WindowsFileName(name)); }

bool SameFileOnWindows(std::string_view a, std::string_view b) {
  return platform::SameFileName(WindowsFileName(a), WindowsFileName(b));
}

std::string OutputFileNameProblem(const std::string& name) {
  if (HoldsNoFileName(name)) return kHoldsNoFileName;
  if (!IsPlainFileName(name)) return "names a file outside the output folder " + NameInParentheses(name);
  if (!WindowsTakesEveryCharacter(name))
    return "names no file Windows takes " + NameInParentheses(name) +
           ": a file name holds none of < > : \" / \\ | ? * and no control character (a tab, a line break)";
  const std::string windows = WindowsFileName(name);
  if (const std::string device = DeviceNamed(windows); !device.empty())
    return "names the Windows device " + device + ", not a file " + NameInParentheses(name);
  if (windows.size() <= kRtfExtension.size() || !cp1252::EndsWithNoCase(windows, kRtfExtension))
    return "names a file that is not an RTF file " + NameInParentheses(name) +
           ": a run writes its topics only to RTF files, named NAME.rtf";
  const size_t bytes = TemplateNameOnDisk(name).size();
  if (bytes > kMaxOutputNameBytes)
    return "names a file whose name is too long (" + std::to_string(bytes) + " bytes; at most " +
           std::to_string(kMaxOutputNameBytes) + ")";
  return {};
}

}  // namespace kelm
