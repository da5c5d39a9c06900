// The aids written like tests, registered only when named (see aids.h).
#include "aids.h"

#include <vector>

namespace kelm::testing {

namespace {

struct Aid {
  const char* fixture;
  const char* name;
  const char* file;
  int line;
  std::function<void(const char*, const char*, const char*, int)> registerTest;
};

std::vector<Aid>& Aids() {
  static std::vector<Aid> aids;
  return aids;
}

}  // namespace

bool KeepAid(const char* fixture, const char* name, const char* file, int line,
             std::function<void(const char* fixture, const char* name, const char* file, int line)> registerTest) {
  Aids().push_back({fixture, name, file, line, std::move(registerTest)});
  return true;
}

void RegisterAidNamedBy(const std::string& filter) {
  for (const Aid& aid : Aids())
    if (filter == std::string(aid.fixture) + "." + aid.name) aid.registerTest(aid.fixture, aid.name, aid.file, aid.line);
}

}  // namespace kelm::testing
