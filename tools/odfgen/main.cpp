// odfgen: writes the object database of a type-library description, as the
// analysis does for a referenced library. The build makes the language
// database "VBVBA.ODF" with it.
//
//   odfgen DESCRIPTION DATABASE.odf mm/dd/yyyy
//
// The date is the one the database records for its library. Exit status 0
// when the database was written, 1 when the description gave none, 2 for
// wrong arguments.
#include <cstdio>
#include <string>

#include "analysis/odf_file.h"
#include "platform/paths.h"
#include "platform/typelib.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: odfgen DESCRIPTION DATABASE.odf mm/dd/yyyy\n");
    return 2;
  }
  const std::string description = argv[1], database = argv[2];
  const std::string raw = database + ".description";
  if (kelm::platform::CreateODF(description, raw) == 0) {
    std::fprintf(stderr, "odfgen: %s is no type-library description\n", argv[1]);
    return 1;
  }
  std::string text;
  bool read = kelm::platform::ReadWholeFile(raw, text);
  std::remove(raw.c_str());
  kelm::ODFContents contents;
  if (!read || !kelm::ReadObjectDescription(text, contents)) {
    std::fprintf(stderr, "odfgen: the description of %s cannot be read back\n", argv[1]);
    return 1;
  }
  contents.Date = argv[3];
  std::string bytes = kelm::ODFText(contents);
  std::string error;
  if (bytes.empty() || !kelm::platform::AtomicWriteFile(database, bytes, &error)) {
    std::fprintf(stderr, "odfgen: %s not written %s\n", argv[2], error.c_str());
    return 1;
  }
  return 0;
}
