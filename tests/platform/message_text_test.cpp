// Paths in messages: a path embedded by PathInMessage is shown whole in a window
// (MessageToQString) and written as 1252 text in a log (MessageText); a message
// without paths is read as before; a cut or damaged message never lets a marker
// byte through. The words that tell a file that cannot be read, by what stands
// at its name: nothing, a link to nothing (and where it leads), something else.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>

#include "platform/message_text.h"
#include "platform/paths.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::PathInMessage;

// "Проекты/Łódź 文档": Cyrillic, Polish and Chinese letters, in UTF-8, and as
// PathText gives it ("?" for each letter 1252 lacks).
constexpr const char* kForeign =
    "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x96\x87\xE6\xA1\xA3";
constexpr const char* kForeign1252 = "???????" "/?\xF3\x64? ??";

QString Utf8(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

bool HoldsMarker(const std::string& text) { return text.find_first_of("\x1E\x1F") != std::string::npos; }
bool HoldsMarker(const QString& text) { return text.contains(QChar(0x1E)) || text.contains(QChar(0x1F)); }

TEST(MessageText, PathsAreShownWholeAndLoggedAs1252Text) {
  struct Case {
    const char* name;
    std::string message;
    std::string logged;  // MessageText
    QString shown;       // MessageToQString
  };
  const std::string cafe = "/home/Caf\xC3\xA9";  // UTF-8
  const Case cases[] = {
      {"no path: 1252 text as it stands", "Caf\xE9 \x80 5", "Caf\xE9 \x80 5", QString::fromUtf8("Café € 5")},
      {"one path", "The folder " + PathInMessage(cafe) + " does not exist", "The folder /home/Caf\xE9 does not exist",
       QString::fromUtf8("The folder /home/Café does not exist")},
      {"two paths and 1252 text between them", PathInMessage("/a") + " and \xE9 " + PathInMessage(cafe) + ".",
       "/a and \xE9 /home/Caf\xE9.", QString::fromUtf8("/a and é /home/Café.")},
      {"letters 1252 lacks", "Create " + PathInMessage(std::string("/x/") + kForeign + "/Kelm/Docs") + "?",
       std::string("Create /x/") + kForeign1252 + "/Kelm/Docs?", "Create /x/" + Utf8(kForeign) + "/Kelm/Docs?"},
      {"a name that is not UTF-8 is 1252 already", PathInMessage("/Caf\xE9"), "/Caf\xE9",
       platform::PathToQString("/Caf\xE9")},
      {"an empty path", "[" + PathInMessage("") + "]", "[]", "[]"},
      {"a path holding marker bytes", PathInMessage("/a\x1E" "b\x1F" "c") + "!", "/a?b?c!", "/a?b?c!"},
      // Damaged messages: each marker that closes no pair is dropped.
      {"a lone closing marker", "a\x1F" "b", "ab", "ab"},
      {"an opening marker never closed: read as 1252", "a\x1E/Caf\xC3\xA9", "a/Caf\xC3\xA9",
       platform::MessageToQString("a/Caf\xC3\xA9")},
      {"a message cut inside a path", ("x " + PathInMessage(cafe)).substr(0, 8), "x /home", "x /home"},
      {"an opening marker before another pair", "a\x1E" "b\xE9" + PathInMessage(cafe), "ab\xE9/home/Caf\xE9",
       QString::fromUtf8("abé/home/Café")},
      {"markers only", "\x1F\x1E\x1F\x1E\x1E", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::MessageText(c.message), c.logged);
    EXPECT_EQ(platform::MessageToQString(c.message), c.shown);
  }
}

// Whatever bytes a message holds (every sequence of up to five of a letter, the
// two markers and a UTF-8 letter's two bytes), neither form lets a marker through.
TEST(MessageText, NoByteSequenceLetsAMarkerThrough) {
  const std::string alphabet = std::string("a\x1E\x1F\xC3\xA9", 5);
  for (size_t length = 0; length <= 5; ++length) {
    size_t combinations = 1;
    for (size_t i = 0; i < length; ++i) combinations *= alphabet.size();
    for (size_t n = 0; n < combinations; ++n) {
      std::string message;
      for (size_t i = 0, rest = n; i < length; ++i, rest /= alphabet.size()) message += alphabet[rest % alphabet.size()];
      const std::string logged = platform::MessageText(message);
      const QString shown = platform::MessageToQString(message);
      ASSERT_FALSE(HoldsMarker(logged)) << ::testing::PrintToString(message);
      ASSERT_FALSE(HoldsMarker(shown)) << ::testing::PrintToString(message);
    }
  }
}

// What stands at the name decides the words; only a link at the name itself
// whose chain ends where nothing stands is told as a link, naming that end.
TEST(MessageText, UnreadableWordsTellALinkToNothingByWhereItLeads) {
  namespace fs = std::filesystem;
  const testing::TempDir dir;
  const std::string root = dir.path();
  fs::create_directory(dir.File("real"));
  dir.Write("real/Here.bas", "x");
  fs::create_symlink("gone/Mod.bas", dir.File("Relative"));
  fs::create_symlink(root + "/gone/Abs.bas", dir.File("Absolute"));
  fs::create_symlink("Relative", dir.File("Chain"));
  fs::create_symlink("../gone/Up.bas", dir.File("real/Up"));
  fs::create_symlink("real/Here.bas/x", dir.File("UnderAFile"));
  fs::create_symlink("real/Here.bas", dir.File("ToAFile"));
  fs::create_symlink("gone", dir.File("DeadFolder"));
  fs::create_symlink("Loop", dir.File("Loop"));
  struct Case {
    const char* what;
    std::string path;
    platform::LinkAtName link;
    std::string words;  // as MessageText gives them
  };
  using enum platform::LinkAtName;
  const Case cases[] = {
      {"nothing", dir.File("None.bas"), Follow, "doesn't exist"},
      {"a link with relative text", dir.File("Relative"), Follow,
       "is a link to nothing (it leads to " + root + "/gone/Mod.bas)"},
      {"a link with absolute text", dir.File("Absolute"), Follow,
       "is a link to nothing (it leads to " + root + "/gone/Abs.bas)"},
      {"a chain: its end", dir.File("Chain"), Follow, "is a link to nothing (it leads to " + root + "/gone/Mod.bas)"},
      {"relative text counted from the link's folder", dir.File("real/Up"), Follow,
       "is a link to nothing (it leads to " + root + "/gone/Up.bas)"},
      {"a link past a file", dir.File("UnderAFile"), Follow,
       "is a link to nothing (it leads to " + root + "/real/Here.bas/x)"},
      {"a link at a name the program derives, to a file: no file", dir.File("ToAFile"), Replace, "doesn't exist"},
      {"a link to nothing at a name the program derives", dir.File("Relative"), Replace,
       "is a link to nothing (it leads to " + root + "/gone/Mod.bas)"},
      {"a link among the folders, not at the name", dir.File("DeadFolder/Mod.bas"), Follow, "doesn't exist"},
      {"a loop", dir.File("Loop"), Follow, "can't be read (Too many levels of symbolic links)"},
      {"a folder", dir.File("real"), Follow, "can't be read (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int error = platform::ReadError(c.path, c.link);
    ASSERT_NE(error, 0);
    EXPECT_EQ(platform::MessageText(platform::UnreadableWords(c.path, error, "doesn't exist")), c.words);
    const bool missing = c.words == "doesn't exist";
    EXPECT_EQ(platform::ToldAsMissing(c.path, error), missing);
    // The message that leaves a file as it is says the same of a link.
    const std::string message = platform::MessageText(platform::UnreadableFileMessage(c.path, error));
    EXPECT_EQ(message, "The file " + c.path + " " + (missing ? "can't be read (No such file or directory)" : c.words) +
                           "; it is left as it is");
  }
  // A document gives the paths its own form.
  const auto bracketed = [](std::string_view path) { return "[" + std::string(path) + "]"; };
  EXPECT_EQ(platform::UnreadableWords(dir.File("Relative"), ENOENT, "", bracketed),
            "is a link to nothing (it leads to [" + root + "/gone/Mod.bas])");
}

}  // namespace
}  // namespace kelm
