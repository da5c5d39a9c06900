// The text of a Visual Basic source file, as the analysis, the listings and the
// form readers read it: Windows-1252 bytes. A file saved with a byte-order mark
// (UTF-8 or UTF-16, as editors on other systems write Visual Basic files) is
// read converted to 1252, so that every reader sees the same text and the same
// byte positions.
#pragma once
#include <cstddef>
#include <string>

#include "platform/marked_text.h"

namespace kelm {

struct SourceText {
  std::string bytes;  // the 1252 text
  platform::ByteOrderMark mark = platform::ByteOrderMark::None;
  size_t lacking = 0;  // characters 1252 lacks, read as "?"
  std::string lackingShown;  // the first few of them as "U+4E2D, U+20AC"
};

// Reads path into source. false when it cannot be read (nothing is reported).
bool ReadSourceFile(const std::string& path, SourceText& source);
// Opens path for reading by number as MyOpen does (mode 1 input or 4 binary,
// read access; a failure to open is reported by MyOpen and gives false; one in
// reading the mark raises, and leaves no channel open). A file with a
// byte-order mark is opened on its 1252 text.
bool OpenSourceFile(const std::string& path, int mode, int& fileNumber);

// What converting a source lost: "" when it was not converted or nothing was
// lacking; else, for the file named name, "name was saved as UTF-16: 3
// characters that Windows-1252 lacks were read as "?" (U+4E2D, ...)".
std::string ConversionNote(const std::string& name, const SourceText& source);

}  // namespace kelm
