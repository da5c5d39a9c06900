// The names of recovery copies: numbered beside their file, shortened as every
// name kept beside a file is, and read back from a folder only where a name is
// exactly one of a file's copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/recovery_names.h"
#include "durable_writes.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

TEST(RecoveryNamesTest, CopiesAreNumberedBesideTheirFile) {
  EXPECT_EQ(RecoveryCopyPath("/p/Stock.kmd", 1), "/p/Stock.kmd.unsaved");
  EXPECT_EQ(RecoveryCopyPath("/p/Stock.kmd", 0), "/p/Stock.kmd.unsaved");
  EXPECT_EQ(RecoveryCopyPath("/p/Stock.kmd", 2), "/p/Stock.kmd.2.unsaved");
  EXPECT_EQ(RecoveryCopyPath("/p/Stock.kmd", 12), "/p/Stock.kmd.12.unsaved");
  EXPECT_TRUE(IsRecoveryCopyName("/p/Stock.kmb.3.unsaved"));
  EXPECT_FALSE(IsRecoveryCopyName("/p/Stock.kmd.unsaved.kmb"));
  EXPECT_FALSE(IsRecoveryCopyName("/p/Stock.kmb.unsaved.pending"));
}

// Each row: the entries of a folder, and the numbers the copies of Stock.kmd
// and its analysis Stock.kmb have among them.
TEST(RecoveryNamesTest, TheNumbersInUseAreReadFromTheFolder) {
  const testing::TempDir dir;
  const std::string kmd = dir.File("Stock.kmd"), kmb = dir.File("Stock.kmb");
  const std::string longName = dir.File(testing::NameOfLength(255, ".kmd"));
  struct Row {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> files;
    std::vector<int> numbers;
  };
  const Row rows[] = {
      {"none", {"Stock.kmd", "Stock.kmb"}, {kmd, kmb}, {}},
      {"the first and a later one", {"Stock.kmd.unsaved", "Stock.kmd.7.unsaved"}, {kmd}, {1, 7}},
      {"an analysis alone, and a pending one", {"Stock.kmb.2.unsaved", "Stock.kmb.5.unsaved.pending"}, {kmd, kmb},
       {2, 5}},
      {"names of other files", {"Other.kmd.3.unsaved", "Stock.kmd.03.unsaved", "Stock.kmd.x.unsaved", "Stock.unsaved"},
       {kmd, kmb}, {}},
      {"a file whose name ends in a number", {"Stock.kmd.2.unsaved"}, {dir.File("Stock.kmd.2")}, {1}},
      {"the highest number and beyond", {"Stock.kmd.999999999.unsaved", "Stock.kmd.1000000000.unsaved",
        "Stock.kmd.99999999999999999999.unsaved"}, {kmd}, {999999999}},
      {"a folder and a link", {"Stock.kmd.3.unsaved/", "Stock.kmd.4.unsaved@"}, {kmd}, {3, 4}},
      {"the shortened name of a long file", {"<long>"}, {longName}, {2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    for (std::string entry : row.entries) {
      if (entry == "<long>") entry = fs::path(RecoveryCopyPath(longName, 2)).filename().string();
      if (entry.back() == '/') {
        fs::create_directory(dir.File(entry));
      } else if (entry.back() == '@') {
        entry.pop_back();
        fs::create_symlink("nowhere", dir.File(entry));
      } else {
        testing::WriteFile(dir.File(entry), "x");
      }
    }
    EXPECT_EQ(RecoveryNumbersNamed(row.files), row.numbers);
  }
  EXPECT_EQ(RecoveryNumbersNamed({dir.File("gone/Stock.kmd")}), std::vector<int>{});
}

}  // namespace
}  // namespace kelm
