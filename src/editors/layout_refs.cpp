#include "editors/layout_refs.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

int32_t LastOutputFile(const DocumentLayout& layout) {
  return std::clamp(layout.LastRTFOutputFile, 0, UpperBound(layout.RTFFiles));
}

int32_t LayoutSectionCount(const DocumentLayout& layout) {
  return std::clamp(layout.NumSections, 0, UpperBound(layout.Sections));
}

}  // namespace

std::vector<OutputFileEntry> OutputFileList(const DocumentLayout& layout) {
  std::vector<OutputFileEntry> list;
  for (int32_t i = 1; i <= LastOutputFile(layout); ++i)
    list.push_back({layout.RTFFiles[static_cast<size_t>(i)].FileName, i});
  return list;
}

void ReplaceOutputFiles(DocumentLayout& layout, const std::vector<OutputFileEntry>& entries, int32_t editedSection) {
  const int32_t oldLast = LastOutputFile(layout);
  const int32_t oldCount = std::clamp(layout.NumRTFFiles, oldLast, UpperBound(layout.RTFFiles));
  const auto n = static_cast<int32_t>(entries.size());
  std::vector<int32_t> newIndex(static_cast<size_t>(oldLast) + 1, 0);
  std::vector<RTFFile> files(1);
  for (int32_t i = 1; i <= n; ++i) {
    const OutputFileEntry& entry = entries[static_cast<size_t>(i - 1)];
    RTFFile file;
    if (entry.Origin >= 1 && entry.Origin <= oldLast && newIndex[static_cast<size_t>(entry.Origin)] == 0) {
      file = layout.RTFFiles[static_cast<size_t>(entry.Origin)];
      newIndex[static_cast<size_t>(entry.Origin)] = i;
    }
    file.FileName = entry.FileName;
    files.push_back(file);
  }
  for (int32_t i = oldLast + 1; i <= oldCount; ++i) files.push_back(layout.RTFFiles[static_cast<size_t>(i)]);
  layout.RTFFiles = std::move(files);
  layout.LastRTFOutputFile = n;
  layout.NumRTFFiles = n + oldCount - oldLast;
  // The edited section's file comes from the dialog, in the new numbering. Any
  // other section follows its file to its new place, or goes to the main file
  // when its file was deleted; a reference that named no output file before
  // (a hand-edited 0 or 999) is left as it is.
  for (int32_t s = 1; s <= LayoutSectionCount(layout); ++s) {
    int32_t& file = layout.Sections[static_cast<size_t>(s)].RTFFile;
    if (s == editedSection || file < 1 || file > oldLast) continue;
    file = newIndex[static_cast<size_t>(file)] != 0 ? newIndex[static_cast<size_t>(file)] : 1;
  }
}

int32_t FindDuplicateJumpCode(const DocumentLayout& layout, int32_t section, const std::string& code) {
  if (vb::Trim(code).empty()) return 0;
  for (int32_t s = 1; s <= LayoutSectionCount(layout); ++s)
    if (s != section && cp1252::EqualsNoCase(layout.Sections[static_cast<size_t>(s)].JumpCode, code)) return s;
  return 0;
}

}  // namespace kelm
