// The project-information panel of the main window: which label and value each
// of its text lines shows for the load state, and how a text too wide for its
// place is shortened.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm {

// The nine label slots of the panel.
constexpr int kNumPanelLabels = 9;

struct PanelLine {
  int line = 0;  // 1..12
  std::string label;
  std::string value;  // as it stands, before it is shortened
  // The value is a path (the file system's bytes); otherwise a message (1252
  // text, a path in it as platform::PathInMessage embeds it).
  bool path = false;
  bool sentence = false;  // a sentence: a text too wide loses its end, not its start
  bool operator==(const PanelLine&) const = default;
};

struct PanelContent {
  std::vector<std::string> labels;  // the nine label slots (1..9 as 0..8)
  std::vector<PanelLine> lines;
  bool separators = false;  // the two lines across the frame
};

// The panel for the state of CurrentData, LoadState and the newest file.
// Never fails.
PanelContent ProjectInfoContent();

// The width of a text on the panel (pixels).
using TextWidth = std::function<int32_t(const std::string&)>;

// A value wider than width loses characters from its start until "..." and the
// rest fit; an empty result when not even "..." fits. A UTF-8 text (a path)
// loses whole characters.
std::string FitValueStart(const std::string& text, int32_t width, const TextWidth& measure, bool utf8 = false);
// A text wider than width loses characters from its end until it followed by
// "..." fits.
std::string FitTextEnd(const std::string& text, int32_t width, const TextWidth& measure);

// A date as the panel shows it: medium date, a blank, medium time.
std::string PanelDate(double date);

}  // namespace kelm
