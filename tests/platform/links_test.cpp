// The name the system opens by a path with "." and ".." in it (out of the
// folder a link leads to), and the file the chain of symbolic links at a name
// leads to: the name itself where no link stands, a relative link counted from
// its own folder, a chain of links, a link that leads nowhere, a ".." out of a
// folder reached through a link, and loops (the name itself); a write that
// follows links writes exactly that file.
#include "platform/links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "testing.h"

namespace kelm::platform {
namespace {

namespace fs = std::filesystem;

class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"A", "B", "p", "real", "real/D", "real/p"}) fs::create_directory(dir.File(folder));
  }
  // A link at name (in dir) whose text is text.
  void Link(const std::string& name, const std::string& text) const { fs::create_symlink(text, dir.File(name)); }
  testing::TempDir dir;
};

// "." dropped, ".." after a plain folder or a missing name taking it away, and
// ".." after a link stepping out of the folder the link (a chain, a link in a
// link's folder) leads to: where the kernel's own walk of the name goes.
TEST_F(LinksTest, DotsAreWorkedOutAsThePathWalkWorksThemOut) {
  const std::string root = dir.path();
  fs::create_directory(dir.File("real/p/q"));
  Link("Rel", "real/D");           // relative text
  Link("Abs", root + "/real/D");   // absolute text
  Link("Chain", "Rel");            // a link to a link
  Link("real/D/Pq", "../p/q");     // a link in the folder a link leads to
  Link("Nowhere", "gone/sub");     // leads to nothing
  Link("Loop", "Loop");
  struct Case {
    const char* what;
    std::string path, opened;
  };
  const Case cases[] = {
      {"plain folders", root + "/A/../B/./F", root + "/B/F"},
      {"separators", root + "//A///B/", root + "/A/B"},
      {"a link with relative text", root + "/Rel/../p", root + "/real/p"},
      {"a link with absolute text", root + "/Abs/../p/../D", root + "/real/D"},
      {"a chain", root + "/Chain/..", root + "/real"},
      {"a link in a link's folder", root + "/Rel/Pq/../F", root + "/real/p/F"},
      {"two steps out of a link", root + "/Rel/../../A", root + "/A"},
      {"a name that does not exist", root + "/A/missing/../F", root + "/A/F"},
      {"a link that leads to nothing", root + "/Nowhere/../F", root + "/gone/F"},
      {"a loop keeps its dots", root + "/Loop/../F", root + "/Loop/../F"},
      {"the root", "/..", "/"},
      {"out of the root", "/../" + root.substr(1) + "/A", root + "/A"},
      {"relative, out of its start", "../x/..", ".."},
      {"relative, nothing left", "a/..", "."},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OpenedPath(c.path), c.opened);
    // Where the kernel finds something, it finds the same by both names.
    std::error_code ec;
    if (fs::exists(c.path, ec)) {
      EXPECT_TRUE(fs::equivalent(c.path, c.opened)) << c.path;
    }
  }
  // A name from a folder: relative from it, absolute as it stands.
  EXPECT_EQ(OpenedPath(root + "/Rel", "../p"), root + "/real/p");
  EXPECT_EQ(OpenedPath(root + "/Rel", root + "/A/.."), root);
  EXPECT_EQ(OpenedPath("", "a/../b"), "b");
}

// Each chain ends at the file a write through the links writes: the same path,
// and the bytes written land there.
TEST_F(LinksTest, AChainLeadsToTheFileAWriteThroughItWrites) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* name;  // in dir
    const char* leadsTo;
  };
  const std::string root = dir.path();
  const Case cases[] = {
      {"no link", [] {}, "A/F.kmd", "A/F.kmd"},
      {"a link beside its file", [this] { Link("A/L.kmd", "F.kmd"); }, "A/L.kmd", "A/F.kmd"},
      {"a relative link out of its folder", [this] { Link("A/S.kmd", "../p/S.kmd"); }, "A/S.kmd", "p/S.kmd"},
      {"an absolute link", [this, root] { Link("A/Abs.kmd", root + "/B/Abs.kmd"); }, "A/Abs.kmd", "B/Abs.kmd"},
      // Each relative link of a chain counts from its own folder.
      {"a chain",
       [this] {
         Link("A/C.kmd", "../B/C1.kmd");
         Link("B/C1.kmd", "../p/./C2.kmd");
         Link("p/C2.kmd", "C3.kmd");
       },
       "A/C.kmd", "p/C3.kmd"},
      {"a link that leads nowhere yet", [this] { Link("A/N.kmd", "../B/missing.kmd"); }, "A/N.kmd", "B/missing.kmd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const std::string name = dir.File(c.name);
    EXPECT_EQ(FollowedLinks(name), std::optional<std::string>(dir.File(c.leadsTo)));
    EXPECT_EQ(LinkedFile(name), dir.File(c.leadsTo));
    std::string error;
    ASSERT_TRUE(AtomicWriteFile(name, c.what, &error, LinkAtName::Follow)) << error;
    EXPECT_EQ(testing::ReadFile(dir.File(c.leadsTo)), c.what);
  }
}

// A ".." out of a folder that is itself a link leads out of the folder the
// link leads to, as the file system takes it, never to the text's parent.
TEST_F(LinksTest, ALinkInAFolderReachedThroughALinkCountsFromTheRealFolder) {
  Link("Dl", "real/D");
  Link("real/D/F.kmd", "../p/F.kmd");
  testing::WriteFile(dir.File("real/p/F.kmd"), "the file");
  testing::WriteFile(dir.File("p/F.kmd"), "a decoy");
  const std::string leadsTo = LinkedFile(dir.File("Dl/F.kmd"));
  EXPECT_TRUE(fs::equivalent(leadsTo, dir.File("real/p/F.kmd"))) << leadsTo;
  EXPECT_EQ(testing::ReadFile(leadsTo), "the file");
}

// A chain that does not end is none: the name itself. So is one of more links
// than a path walk follows; one of as many ends.
TEST_F(LinksTest, ALoopIsTheNameItself) {
  Link("A/Self.kmd", "Self.kmd");
  Link("A/One.kmd", "../B/Two.kmd");
  Link("B/Two.kmd", "../A/One.kmd");
  for (const char* name : {"A/Self.kmd", "A/One.kmd", "B/Two.kmd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FollowedLinks(dir.File(name)), std::nullopt);
    EXPECT_EQ(LinkedFile(dir.File(name)), dir.File(name));
  }
  for (int i = 1; i <= kMostLinksInAChain + 1; ++i)
    Link("B/L" + std::to_string(i), "L" + std::to_string(i + 1));
  EXPECT_EQ(LinkedFile(dir.File("B/L2")), dir.File("B/L" + std::to_string(kMostLinksInAChain + 2)));
  EXPECT_EQ(LinkedFile(dir.File("B/L1")), dir.File("B/L1"));
}

}  // namespace
}  // namespace kelm::platform
