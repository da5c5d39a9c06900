// Which file of the documented project a file written at a path replaces: the
// file by what the file system says it is (a hard link, a link to it, a folder
// reached another way), a link of the project by where it leads (standing or
// not, through a chain of links), a folder not made yet by its resolved path.
#include "generate/project_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

TEST(ProjectFilesTest, AFileOfTheProjectIsKnownHoweverItIsReached) {
  const testing::TempDir dir;
  const std::string proj = dir.File("proj"), out = dir.File("out");
  fs::create_directories(proj);
  fs::create_directories(out);
  testing::WriteFile(proj + "/Notes.rtf", "the user's notes");
  testing::WriteFile(out + "/Notes.rtf", "the user's notes");  // a copy: another file
  fs::create_hard_link(proj + "/Notes.rtf", out + "/Hard.rtf");
  fs::create_symlink("../proj/Notes.rtf", out + "/Mine.rtf");
  fs::create_symlink("proj", dir.File("via"));
  fs::create_symlink("../out/Later.rtf", proj + "/Dangling.rtf");
  fs::create_symlink("Hop.rtf", proj + "/Chain.rtf");
  fs::create_symlink("../out/Far.rtf", proj + "/Hop.rtf");
  fs::create_symlink("Loop.rtf", proj + "/Loop.rtf");
  const std::vector<std::string> project = {proj + "/Notes.rtf", proj + "/Dangling.rtf", proj + "/Chain.rtf",
                                            proj + "/Loop.rtf", proj + "/ghost/Ghost.rtf"};
  const struct {
    std::string written, replaced;
  } cases[] = {
      {proj + "/NOTES.RTF.", proj + "/Notes.rtf"},  // the name as Windows takes it
      {out + "/Hard.rtf", proj + "/Notes.rtf"},
      {out + "/Mine.rtf", proj + "/Notes.rtf"},
      {dir.File("via/notes.rtf"), proj + "/Notes.rtf"},
      {out + "/../proj/Notes.rtf", proj + "/Notes.rtf"},
      {out + "/later.rtf", proj + "/Dangling.rtf"},
      {dir.File("via/../out/Far.rtf"), proj + "/Chain.rtf"},
      {dir.File("via/ghost/GHOST.rtf"), proj + "/ghost/Ghost.rtf"},
      {proj + "/Loop.rtf", proj + "/Loop.rtf"},
      {out + "/Notes.rtf", ""},
      {out + "/Loop.rtf", ""},
      {proj + "/ghost/Other.rtf", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileReplacedAmong(project, c.written), c.replaced) << c.written;
}

}  // namespace
}  // namespace kelm
