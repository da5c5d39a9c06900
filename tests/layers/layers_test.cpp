// The folders of src/ include only what the README's table of layers allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(KELM_FIXTURES_DIR) / ".." / "..";

// The lower-case name between the first pair of backquotes at or after pos ("" when none); pos moves past it.
std::string NextQuotedName(const std::string& text, size_t& pos) {
  const size_t open = text.find('`', pos);
  if (open == std::string::npos) return pos = text.size(), std::string();
  const size_t close = text.find('`', open + 1);
  if (close == std::string::npos) return pos = text.size(), std::string();
  pos = close + 1;
  std::string name = text.substr(open + 1, close - open - 1);
  for (char c : name)
    if (c < 'a' || c > 'z') return std::string();
  return name;
}

// Reads the table rows "| `folder` | `a`, `b` |" of the README.
std::map<std::string, std::set<std::string>> ReadLayerTable() {
  std::ifstream in(kRoot / "README.md");
  std::map<std::string, std::set<std::string>> table;
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] != '|') continue;
    const size_t second = line.find('|', first + 1);
    if (second == std::string::npos) continue;
    const std::string folderCell = line.substr(first + 1, second - first - 1);
    size_t pos = 0;
    const std::string folder = NextQuotedName(folderCell, pos);
    if (folder.empty()) continue;
    std::set<std::string>& allowed = table[folder];
    const std::string cells = line.substr(second + 1);
    for (size_t at = 0; at < cells.size();) {
      const std::string name = NextQuotedName(cells, at);
      if (!name.empty()) allowed.insert(name);
    }
  }
  return table;
}

// The folder of a line '#include "folder/..."' ("" for any other line).
std::string IncludedFolder(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::string();
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return std::string();
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::string();
  const size_t slash = line.find('/', at + 1);
  if (slash == std::string::npos) return std::string();
  const std::string folder = line.substr(at + 1, slash - at - 1);
  for (char c : folder)
    if (c < 'a' || c > 'z') return std::string();
  return folder;
}

TEST(Layers, EveryIncludeIsAllowedByTheTable) {
  const auto table = ReadLayerTable();
  const fs::path src = kRoot / "src";
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  for (const std::string& folder : folders) EXPECT_TRUE(table.count(folder)) << "src/" << folder << " is not in the table";

  std::vector<std::string> violations;
  size_t includesSeen = 0;
  for (const std::string& folder : folders) {
    if (!table.count(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string included = IncludedFolder(line);
        if (included.empty() || !folders.count(included)) continue;
        ++includesSeen;
        if (!table.at(folder).count(included)) {
          std::ostringstream out;
          out << fs::relative(entry.path(), src).string() << ":" << number << " includes " << included << "/";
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
