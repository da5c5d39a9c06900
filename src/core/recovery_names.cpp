#include "core/recovery_names.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "core/files.h"
#include "platform/paths.h"

namespace kelm {

namespace {

constexpr std::string_view kLeftPendingSuffix = platform::kPendingSuffix;

constexpr std::string_view kSuffix{kRecoverySuffix};

// The number a name of the form "....N.unsaved" may carry (N from 2); 1 for
// any other name: "Stock.2.unsaved" is copy 2 of "Stock" or the first of
// "Stock.2", which the caller tells apart.
int NumberInName(std::string_view name) {
  name.remove_suffix(kSuffix.size());
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return 1;
  const std::string_view digits = name.substr(dot + 1);
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || digits[0] == '0' || error != std::errc() || end != digits.data() + digits.size()) return 1;
  return n >= 2 && n <= kMostRecoveryNumber ? n : 1;
}

}  // namespace

std::string RecoveryCopyPath(const std::string& file, int n) {
  std::string suffix(kRecoverySuffix);
  if (n > 1) suffix = "." + std::to_string(n) + suffix;
  return platform::SuffixedPath(file, suffix);
}

bool IsRecoveryCopyName(std::string_view path) { return path.ends_with(kSuffix); }

std::vector<int> RecoveryNumbersNamed(const std::vector<std::string>& files) {
  std::set<int> numbers;
  if (files.empty()) return {};
  std::filesystem::path folder = platform::FsPath(files.front()).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    std::string name = platform::FromFsPath(entries->path().filename());
    if (name.ends_with(kLeftPendingSuffix)) name.resize(name.size() - kLeftPendingSuffix.size());
    if (!name.ends_with(kSuffix)) continue;
    // Only a name that is exactly one of the files' copies counts.
    for (const int n : {1, NumberInName(name)})
      for (const std::string& file : files)
        if (GetFileNamePart(RecoveryCopyPath(file, n)) == name) numbers.insert(n);
  }
  return {numbers.begin(), numbers.end()};
}

}  // namespace kelm
