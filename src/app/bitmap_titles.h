// What the IDE shows on the designer of each of the project's forms, and what
// became of the forms in the last automatic design-time capture.
//
// A designer is titled by the form's design caption, or by the form's name when
// the form has none (Visual Basic leaves an empty Caption out of the form file).
// The captions of forms read through text copies (binary VB3 sources) are kept
// from the analysis, since the copies are deleted once it is done.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// Reads the design captions of form-like files from their text copies and keeps
// them for the project's own files: each pair is (own file, text copy). Errors
// go to the error routine ("GetProjectWindowTitles").
void KeepDesignCaptions(const std::vector<std::pair<std::string, std::string>>& ownAndCopy);
// The design captions of the project's form-like files by file index (1-based,
// "" for other files and forms without one): kept ones first, else read from the
// files the records name.
void ProjectDesignCaptions(std::vector<std::string>& captions);
// The designer titles: the design caption, else the form's name (its component
// name, else the file's base name).
void DesignerWindowTitles(std::vector<std::string>& titles);

// Forms the last automatic design-time capture did not capture, with why.
void ClearNotCaptured();
void NoteNotCaptured(int32_t file, const std::string& reason);
// "" when the file was not passed over in the last run.
std::string NotCapturedReason(int32_t file);

}  // namespace kelm
