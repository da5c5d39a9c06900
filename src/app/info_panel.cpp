#include "app/info_panel.h"

#include <algorithm>

#include "app/file_commands.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/vbrt.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kEllipsis = "...";
constexpr const char* kNeverAnalysed = "New Project: No analysis or updates yet";
constexpr const char* kNotAvailable = "Not Available";
constexpr const char* kNoteLabel = "Note:";

// The label slots every state shares (4 to 9).
constexpr const char* kCommonLabels[6] = {"Last VB Update:", "VB Project:", "Newest File:",
                                          "File Date:",      "Update Status:", "Save Status:"};

std::string SaveStatus() { return AnyNonZero(CurrentData.Changed) ? "Changes not saved" : "No unsaved changes"; }

std::string UpdateStatus() {
  const ProjectState& p = CurrentData.Project;
  if (p.DateAnalysed == 0) return kNeverAnalysed;
  if (NewestFileDate == 0) return kNotAvailable;
  return GetFileNamePart(CurrentData.FileNames[1]) +
         (p.DateAnalysed < NewestFileDate ? " is out of date" : " is up-to-date");
}

}  // namespace

std::string PanelDate(double date) {
  return vb::FormatDate(date, "Medium Date") + " " + vb::FormatDate(date, "Medium Time");
}

PanelContent ProjectInfoContent() {
  PanelContent c;
  switch (LoadState) {
    case 2: c.labels = {"Current Project:", "Date Created:", "Last Saved:"}; break;
    case 1: c.labels = {"Current Template:", "Author:", "Last Saved:"}; break;
    default:
      c.labels = {"No Current Project", "Use the file menu to create or load a Kelm project file",
                  "Right click nodes to edit the template"};
      break;
  }
  for (const char* label : kCommonLabels) c.labels.emplace_back(label);
  const auto label = [&](int slot) { return c.labels[static_cast<size_t>(slot - 1)]; };
  if (LoadState == loadstate::kTemplate) {
    c.lines.push_back({1, label(1), CurrentData.FileNames[2], true});
    const std::string& author = CurrentData.Info.Info[2];
    if (!author.empty()) c.lines.push_back({2, label(2), author});
    c.lines.push_back({3, label(9), SaveStatus()});
    c.separators = true;
  } else if (LoadState == loadstate::kProject) {
    const ProjectState& p = CurrentData.Project;
    c.lines.push_back({1, label(1), ProjectFileName(CurrentData.FileNames[1]), true});
    c.lines.push_back({2, label(2), PanelDate(p.DateCreated)});
    c.lines.push_back({3, label(3), p.DateSaved == 0 ? "Not Saved" : PanelDate(p.DateSaved)});
    c.lines.push_back({4, label(4), p.DateAnalysed == 0 ? kNeverAnalysed : PanelDate(p.DateAnalysed)});
    c.lines.push_back({6, label(5), p.Project.File.FullPath, true});
    c.lines.push_back({7, label(6), NewestFileName, true});
    c.lines.push_back({8, label(7), NewestFileDate == 0 ? kNotAvailable : PanelDate(NewestFileDate)});
    // The status names the project file: a name with ASCII text after it.
    c.lines.push_back({10, label(8), UpdateStatus(), true});
    c.lines.push_back({11, label(9), SaveStatus()});
    // A project file opened away from where it was saved says which files it uses.
    // A project file opened away from where it was saved says which files it
    // uses: in short when they are all below its own folder (the log has the
    // whole note), else the whole note, whose end names the VB data file.
    if (!CurrentData.LocationNote.empty()) {
      const std::string here = GetPathPart(CurrentData.FileNames[1], 1) + "/";
      if (CurrentData.FileNames[3].starts_with(here) && p.Project.File.FullPath.starts_with(here))
        c.lines.push_back({12, kNoteLabel, "Uses the files found here (it was saved in another folder)", false, true});
      else
        c.lines.push_back({12, kNoteLabel, CurrentData.LocationNote});
    }
    c.separators = true;
  } else {
    for (int i = 1; i <= 3; ++i) c.lines.push_back({i, label(i), {}});
  }
  return c;
}

// Both fits search the cut by halves: a longer piece is never narrower. A piece
// that fits holds at most one character per pixel, which bounds the search.
std::string FitValueStart(const std::string& text, int32_t width, const TextWidth& measure, bool utf8) {
  if (measure(text) <= width) return text;
  // A cut inside a UTF-8 character moves on to the character's end.
  const auto whole = [&](size_t cut) {
    while (utf8 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    return cut;
  };
  const auto fits = [&](size_t cut) { return measure(kEllipsis + text.substr(whole(cut))) <= width; };
  const size_t n = text.size();
  size_t lo = n > static_cast<size_t>(std::max(width, 0)) ? n - static_cast<size_t>(std::max(width, 0)) : 1;
  size_t hi = n;  // removing everything
  if (!fits(hi)) return {};
  if (lo < 1) lo = 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) hi = mid;
    else lo = mid + 1;
  }
  return kEllipsis + text.substr(whole(hi));
}

std::string FitTextEnd(const std::string& text, int32_t width, const TextWidth& measure) {
  if (measure(text) <= width) return text;
  const auto fits = [&](size_t keep) { return measure(text.substr(0, keep) + kEllipsis) <= width; };
  size_t lo = 0;  // keeping nothing
  size_t hi = std::min(text.size() - 1, static_cast<size_t>(std::max(width, 0)));
  if (!fits(lo)) return kEllipsis;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return text.substr(0, lo) + kEllipsis;
}

}  // namespace kelm
