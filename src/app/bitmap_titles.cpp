/*
 * Keeps two process-wide maps: the design captions of form files, stored by the project file's
 * full path, and the reasons the last automatic capture passed forms over, stored by file index.
 * Captions are kept because they are read from text copies that do not last, and they are merged
 * with freshly read captions into designer titles. DesignerWindowTitles builds on
 * ProjectDesignCaptions, which reads through GetProjectWindowTitles only the form-like files that
 * have no kept caption.
 */
#include "app/bitmap_titles.h"

#include <map>

#include "analysis/records.h"
#include "core/utility.h"
#include "platform/paths.h"
#include "template/records.h"

namespace kelm {

namespace {


// Kept captions by the path of the project's own file.
std::map<std::string, std::string>& KeptCaptions() {
  static std::map<std::string, std::string> kept;
  return kept;
}

std::map<int32_t, std::string>& NotCapturedForms() {
  static std::map<int32_t, std::string> forms;
  return forms;
}

}  // namespace

// GetProjectWindowTitles works on 1-based vectors, so copy i goes into slot i+1 and its caption is
// read back from that slot; slot 0 stays empty. Only slots the returned captions reach are kept.
void KeepDesignCaptions(const std::vector<std::pair<std::string, std::string>>& ownAndCopy) {
  std::vector<std::string> copies(ownAndCopy.size() + 1), captions;
  for (size_t i = 0; i < ownAndCopy.size(); ++i) copies[i + 1] = ownAndCopy[i].second;
  GetProjectWindowTitles(copies, captions);
  for (size_t i = 0; i < ownAndCopy.size() && i + 1 < captions.size(); ++i)
    KeptCaptions()[ownAndCopy[i].first] = captions[i + 1];
}

// Files that already have a kept caption get an empty path, so only the others are read. The
// result is then sized to the file list, and the kept captions are written over their slots.
void ProjectDesignCaptions(std::vector<std::string>& captions) {
  const std::vector<ProjectFileRec>& files = CurrentFiles();
  std::vector<std::string> toRead(files.size());
  for (size_t i = 1; i < files.size(); ++i)
    if (files[i].IsFormLike != 0 && KeptCaptions().count(files[i].File.FullPath) == 0)
      toRead[i] = files[i].File.FullPath;
  GetProjectWindowTitles(toRead, captions);
  captions.resize(files.size());
  for (size_t i = 1; i < files.size(); ++i) {
    const auto kept = KeptCaptions().find(files[i].File.FullPath);
    if (files[i].IsFormLike != 0 && kept != KeptCaptions().end()) captions[i] = kept->second;
  }
}

// A form whose caption is empty falls back to its object name, then to its file's base name; other
// files stay as read.
void DesignerWindowTitles(std::vector<std::string>& titles) {
  ProjectDesignCaptions(titles);
  const std::vector<ProjectFileRec>& files = CurrentFiles();
  for (size_t i = 1; i < files.size() && i < titles.size(); ++i) {
    if (files[i].IsFormLike == 0 || !titles[i].empty()) continue;
    titles[i] = !files[i].ObjectName.empty() ? files[i].ObjectName : platform::PathText(files[i].File.BaseName);
  }
}

void ClearNotCaptured() { NotCapturedForms().clear(); }

void NoteNotCaptured(int32_t file, const std::string& reason) { NotCapturedForms()[file] = reason; }

std::string NotCapturedReason(int32_t file) {
  const auto it = NotCapturedForms().find(file);
  return it == NotCapturedForms().end() ? std::string() : it->second;
}

}  // namespace kelm
