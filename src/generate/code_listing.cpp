#include "generate/code_listing.h"

#include <vector>

#include "analysis/lookups.h"
#include "analysis/vocabulary.h"
#include "core/lexers.h"
#include "generate/genstate.h"
#include "generate/rtf_format.h"

namespace kelm {
namespace {

// A run of neighbouring tokens that are all keywords or all not (1-based positions in the escaped line).
struct Span {
  int32_t first = 0;
  int32_t last = 0;
  bool keyword = false;
};

bool IsKeyword(const std::string& token) {
  int32_t kind = 0;
  return IsOLEName(token, kind) != 0 || IsReservedWord(token) != 0;
}

}  // namespace

std::string RenderedCode(const std::string& line) {
  const std::string escaped = RTF_EscapeText(line);
  return BuiltText("RenderedCode", [&](std::string& s) {
    std::vector<Span> spans;
    spans.reserve(32);
    int32_t position = 1, tokenStart = 0, following = 0;
    while (position != 0) {
      const std::string token = GetNextCodeToken(position, tokenStart, following, escaped);
      if (token.empty()) break;
      const Span next{tokenStart, tokenStart + static_cast<int32_t>(token.size()) - 1, IsKeyword(token)};
      if (!spans.empty() && spans.back().keyword == next.keyword) spans.back().last = next.last;
      else spans.push_back(next);
    }
    const Style* style = StyleAt(ModeDefault(mdef::KeywordStyle));
    const std::string words = style ? RTF_StyleString(style->Number, sflag::CharReset) : std::string();
    size_t copied = 0;
    for (const Span& span : spans) {
      if (!span.keyword) continue;
      const size_t first = static_cast<size_t>(span.first) - 1, length = static_cast<size_t>(span.last - span.first) + 1;
      s.append(escaped, copied, first - copied);
      s += "{" + words + escaped.substr(first, length) + "}";
      copied = first + length;
    }
    s.append(escaped, copied, std::string::npos);
  });
}

}  // namespace kelm
