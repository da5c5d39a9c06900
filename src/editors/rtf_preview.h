// Shows rich text (RTF) in a Qt text document: the style preview of the style
// editor. Only the character and paragraph formatting a style can carry is read
// (fonts, colours, sizes, bold, italic, underline, effects, alignment, indents,
// spacing); other control words and destinations are skipped. Malformed input
// never fails: unbalanced braces are tolerated and the text read so far shows.
#pragma once
#include <string>

class QTextDocument;

namespace kelm {

// Replaces the document's content with the text of rtf (Windows-1252 bytes).
void RtfToDocument(const std::string& rtf, QTextDocument& document);

}  // namespace kelm
