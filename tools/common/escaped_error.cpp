#include "escaped_error.h"

#include <QString>
#include <cstdio>
#include <exception>

#include "platform/errors.h"
#include "platform/message_text.h"

namespace kelm::tools {

int RunTellingErrors(const char* tool, const std::function<int()>& work, const std::string& workingOn) {
  try {
    return work();
  } catch (const std::exception& e) {
    try {
      const std::string description = ToVBError(e).Description();
      std::string text = platform::MessageToQString(description).toStdString();
      // A path stands in a description between its markers.
      if (!workingOn.empty() && description.find(platform::kPathOpen) == std::string::npos)
        text += " (" + workingOn + ")";
      std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
    } catch (...) {
      std::fprintf(stderr, "%s: %s\n", tool, e.what());
    }
  }
  return 1;
}

}  // namespace kelm::tools
