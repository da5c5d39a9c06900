// The folders of src/ include only what the README's table of layers allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(KELM_FIXTURES_DIR) / ".." / "..";

// Reads the table rows "| `folder` | `a`, `b` |" of the README.
std::map<std::string, std::set<std::string>> ReadLayerTable() {
  std::ifstream in(kRoot / "README.md");
  std::map<std::string, std::set<std::string>> table;
  const std::regex row(R"(^\s*\|\s*`([a-z]+)`\s*\|(.*)\|\s*$)");
  const std::regex name("`([a-z]+)`");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    std::set<std::string>& allowed = table[m[1].str()];
    const std::string cells = m[2].str();
    for (std::sregex_iterator it(cells.begin(), cells.end(), name), end; it != end; ++it) allowed.insert((*it)[1].str());
  }
  return table;
}

TEST(Layers, EveryIncludeIsAllowedByTheTable) {
  const auto table = ReadLayerTable();
  const fs::path src = kRoot / "src";
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  for (const std::string& folder : folders) EXPECT_TRUE(table.count(folder)) << "src/" << folder << " is not in the table";

  const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
  std::vector<std::string> violations;
  size_t includesSeen = 0;
  for (const std::string& folder : folders) {
    if (!table.count(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include) || !folders.count(m[1].str())) continue;
        ++includesSeen;
        if (!table.at(folder).count(m[1].str())) {
          std::ostringstream out;
          out << fs::relative(entry.path(), src).string() << ":" << number << " includes " << m[1].str() << "/";
          violations.push_back(out.str());
        }
      }
    }
  }
  EXPECT_GT(includesSeen, 0u);
  std::string all;
  for (const std::string& v : violations) all += v + "\n";
  EXPECT_TRUE(violations.empty()) << all;
}

}  // namespace
