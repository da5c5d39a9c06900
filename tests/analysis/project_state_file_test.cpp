// The binary VB data file: its layout, reading and writing a ProjectState, bad
// files, and the analyse -> save -> load round trip of the fixture projects
// through the headless driver.
#include "analysis/project_state_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <functional>

#include "core/errhandl.h"
#include "core/shell.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "project_state_sample.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

using namespace std::string_literals;

class ProjectStateFileTest : public testing::ProgramFixture {
 protected:
  std::string File(const std::string& name) const { return programDir->File(name); }
  std::string ErrorLog() const { return testing::ReadFile(ErrorLogPath()); }
};

// The bytes of a state with one table changed.
std::string EncodedWith(const std::function<void(ProjectState&)>& change) {
  ProjectState s;
  change(s);
  return EncodeProjectState(s);
}

// An empty ProjectState, counted from the layout: the reserved block (32 + 2 +
// 12 + 20 + 44), three dates, 48 reserved bytes, the project record (its file
// spec 28, eighteen Longs, Counts 0 To 27, two output names, version, type text,
// type code, startup, the key values and lines of keys 12 To 70 in two slots),
// then 2 bytes for each empty array, ConditionCount and the six OLE counts.
constexpr size_t kEmptyProjectRec = 28 + 18 * 4 + 28 * 4 + 2 * 2 + 4 + 2 + 4 + 2 + 59 * 2 * 2 + 59 * 2 * 4;
constexpr size_t kEmptyArrays = 6 + 16 + 6 + 6 + 5 + 9 + 9 + 1 + 2;
constexpr size_t kEmptyState = 110 + 24 + 48 + kEmptyProjectRec + 2 * kEmptyArrays + 4 + 6 * 4;

TEST(ProjectStateLayout, AnEmptyStateIsItsFixedPartsAndEmptyDescriptors) {
  ProjectState s;
  s.DateCreated = 1.5;  // 0x3FF8000000000000
  s.Project.FileCount = 0x01020304;
  std::string bytes = EncodeProjectState(s);
  ASSERT_EQ(bytes.size(), kEmptyState);
  EXPECT_EQ(bytes.substr(0, 110), std::string(110, '\0'));
  EXPECT_EQ(bytes.substr(110, 8), "\0\0\0\0\0\0\xF8\x3F"s);
  EXPECT_EQ(bytes.substr(134, 48), std::string(48, '\0'));
  // The project's file spec (six empty texts, date, size, lines), then FileCount.
  EXPECT_EQ(bytes.substr(182 + 28, 4), "\x04\x03\x02\x01"s);
  // The file list follows the project record: no dimensions.
  EXPECT_EQ(bytes.substr(182 + kEmptyProjectRec, 2), "\0\0"s);
}

// Each record's width, from the field types of its declaration: one default
// element is its fixed fields, 2 bytes per text and its fixed-length texts.
TEST(ProjectStateLayout, EachRecordTakesTheWidthsOfItsDeclaredFields) {
  struct Case {
    const char* table;
    std::function<void(ProjectState&)> fill;
    size_t width;
  };
  const Case cases[] = {
      {"Files", [](ProjectState& s) { s.Files.resize(1); }, 286},
      {"ObjectRefs", [](ProjectState& s) { s.ObjectRefs.resize(1); }, 38},
      {"ConditionTable", [](ProjectState& s) { s.ConditionTable.resize(1); }, 16},
      {"ControlTable", [](ProjectState& s) { s.ControlTable.resize(1); }, 28},
      {"ProcTable", [](ProjectState& s) { s.ProcTable.resize(1); }, 120},
      {"ProcIndexTable", [](ProjectState& s) { s.ProcIndexTable.resize(1); }, 72},
      {"ProcReached", [](ProjectState& s) { s.ProcReached.resize(1); }, 4},
      {"VariableTable", [](ProjectState& s) { s.VariableTable.resize(1); }, 56},
      {"ConstantTable", [](ProjectState& s) { s.ConstantTable.resize(1); }, 56},
      {"DeclareTable", [](ProjectState& s) { s.DeclareTable.resize(1); }, 52},
      {"DeclareParamTable", [](ProjectState& s) { s.DeclareParamTable.resize(1); }, 60},
      {"TypeTable", [](ProjectState& s) { s.TypeTable.resize(1); }, 54},
      {"TypeMemberTable", [](ProjectState& s) { s.TypeMemberTable.resize(1); }, 26},
      {"EnumMemberTable", [](ProjectState& s) { s.EnumMemberTable.resize(1); }, 26},
      {"EventTable", [](ProjectState& s) { s.EventTable.resize(1); }, 54},
      {"ComponentNameTable", [](ProjectState& s) { s.ComponentNameTable.resize(1); }, 14},
      {"LabelTable", [](ProjectState& s) { s.LabelTable.resize(1); }, 30},
      {"StringLiteralTable", [](ProjectState& s) { s.StringLiteralTable.resize(1); }, 14},
      {"ODFCatalog", [](ProjectState& s) { s.ODFCatalog.resize(1); }, 54},
      {"OLEConstantTable", [](ProjectState& s) { s.OLEConstantTable.resize(1); }, 26},
      {"FileComments", [](ProjectState& s) { s.FileComments.resize(1); }, 2},
  };
  for (const Case& c : cases) {
    // One dimension: count and lower bound, 8 bytes, then the element.
    EXPECT_EQ(EncodedWith(c.fill).size(), kEmptyState + 8 + c.width) << c.table;
  }
}

TEST(ProjectStateLayout, DescriptorsCountElementsFromTheirLowerBoundFirstSubscriptFastest) {
  // A name table from 0: count 2, lower bound 0, then Id, two reserved Longs, the name, UseCount.
  std::string table = EncodedWith([](ProjectState& s) {
    s.ConditionTable = {NameTableEntry{0, 0, 0, "None", 1}, NameTableEntry{1, 0, 0, "Win\xE9", -2}};
  });
  const std::string expected = "\x01\x00"s + "\x02\0\0\0"s + "\0\0\0\0"s +  //
                               "\0\0\0\0"s + "\0\0\0\0"s + "\0\0\0\0"s + "\x04\x00None"s + "\x01\x00"s +
                               "\x01\0\0\0"s + "\0\0\0\0"s + "\0\0\0\0"s + "\x04\x00Win\xE9"s + "\xFE\xFF"s;
  EXPECT_NE(table.find(expected), std::string::npos);
  // A map: component count, bound, width, bound; then the component varies fastest.
  std::string map = EncodedWith([](ProjectState& s) { s.ProcMap = {{0, 0}, {0, 7}, {0, 8, 9}}; });
  const std::string mapBytes = "\x02\x00"s + "\x03\0\0\0"s + "\0\0\0\0"s + "\x03\0\0\0"s + "\0\0\0\0"s +
                               "\0\0\0\0\0\0\0\0\0\0\0\0"s + "\0\0\0\0\x07\0\0\0\x08\0\0\0"s +
                               "\0\0\0\0\0\0\0\0\x09\0\0\0"s;
  EXPECT_NE(map.find(mapBytes), std::string::npos);
  // The user-field index: three dimensions with their own bounds, the level fastest.
  std::string three = EncodedWith([](ProjectState& s) {
    s.UserFieldValueIndex.LBound = {1, 0, -1};
    s.UserFieldValueIndex.UBound = {2, 0, -1};
    s.UserFieldValueIndex.Data = {5, 6};
  });
  const std::string threeBytes = "\x03\x00"s + "\x02\0\0\0\x01\0\0\0"s + "\x01\0\0\0\0\0\0\0"s +
                                 "\x01\0\0\0\xFF\xFF\xFF\xFF"s + "\x05\0\0\0\x06\0\0\0"s;
  EXPECT_NE(three.find(threeBytes), std::string::npos);
}

TEST(ProjectStateLayout, TextsOf65535BytesOrMoreCarryA32BitLength) {
  for (size_t n : {size_t{65534}, size_t{65535}, size_t{70000}}) {
    std::string text(n, 'x');
    text[n - 1] = '\x80';
    std::string bytes = EncodedWith([&](ProjectState& s) { s.FileComments = {text}; });
    std::string head = n < 65535 ? "\xFE\xFF"s : "\xFF\xFF"s + std::string(1, static_cast<char>(n & 0xFF)) +
                                                     static_cast<char>((n >> 8) & 0xFF) +
                                                     static_cast<char>(n >> 16) + '\0';
    EXPECT_NE(bytes.find(head + text), std::string::npos) << n;
    ProjectState back = DecodeProjectState(bytes);
    ASSERT_EQ(back.FileComments.size(), 1u);
    EXPECT_EQ(back.FileComments[0], text) << n;
  }
}

TEST_F(ProjectStateFileTest, AFilledStateReadsBackFieldForField) {
  ProjectState state = testing::FilledProjectState();
  const std::string file = File("Demo.kmb");
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, file), vbdata::kWritten);
  ProjectState back;
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, back, file), 2);
  // Every field the reader stored is written again as it was read.
  EXPECT_EQ(EncodeProjectState(back), testing::ReadFile(file));
  EXPECT_EQ(EncodeProjectState(back), EncodeProjectState(state));
  // Some fields by name: texts with NUL and high bytes, entry 0 of a table from 0, bounds.
  EXPECT_EQ(back.Project.OutputNames[2], state.Project.OutputNames[2]);
  EXPECT_EQ(back.Files[2].ObjectName, "Form2A\0B\x80\xE9\xFF"s);
  EXPECT_EQ(back.Files[1].DefTypeMap, state.Files[1].DefTypeMap);
  EXPECT_EQ(back.Files[1].Spare[0], 'z');
  ASSERT_EQ(back.ConditionTable.size(), 3u);
  EXPECT_EQ(back.ConditionTable[0].Name, "None");
  EXPECT_EQ(back.FileComments[0], "");
  EXPECT_EQ(back.FileComments.size(), 3u);
  EXPECT_EQ(back.UserFieldValueIndex.LBound, (std::array<int32_t, 3>{1, 0, -2}));
  EXPECT_EQ(back.UserFieldValueIndex.UBound, (std::array<int32_t, 3>{2, 2, -1}));
  EXPECT_EQ(back.UserFieldValueIndex.Data, state.UserFieldValueIndex.Data);
  EXPECT_EQ(back.ProcMap, state.ProcMap);
  EXPECT_DOUBLE_EQ(back.DateAnalysed, 37063.125);
  EXPECT_EQ(back.Project.KeyValues[70][2], "v702");
  EXPECT_EQ(back.Project.KeyLines[12][1], 121);
}

// An earlier version kept the files' paths and names as 1252 text: a file whose
// path names nothing as it stands takes them over in UTF-8; one that exists as
// its bytes, and one in UTF-8 already, stay as they are.
TEST_F(ProjectStateFileTest, FileNamesKeptAs1252TextByAnEarlierVersionAreTakenOver) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.File("Caf\xC3\xA9"));  // "Café" in UTF-8
  dir.Write("Na\xEF\x66.bas", "x");                           // "Naïf.bas" in 1252 bytes
  const std::string old = dir.File("Caf\xE9"), now = dir.File("Caf\xC3\xA9");
  ProjectState state = testing::FilledProjectState();
  state.Project.File = FileSpec{old + "/P.vbp", old, "P", "vbp", "", "P.vbp", 0, 0, 0};
  state.Files[1].File = FileSpec{old + "/Cr\xE8me.frm", old, "Cr\xE8me", "frm", ".frx", "Cr\xE8me.frm", 0, 0, 0};
  state.Files[2].File = FileSpec{dir.File("Na\xEF\x66.bas"), dir.path(), "Na\xEF\x66", "bas", "", "Na\xEF\x66.bas", 0, 0, 0};
  const std::string file = File("Old.kmb");
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, file), vbdata::kWritten);
  ProjectState back;
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, back, file), 2);
  EXPECT_EQ(back.Project.File.FullPath, now + "/P.vbp");
  EXPECT_EQ(back.Project.File.Directory, now);
  const FileSpec& converted = back.Files[1].File;
  EXPECT_EQ(converted.FullPath, now + "/Cr\xC3\xA8me.frm");
  EXPECT_EQ(converted.BaseName, "Cr\xC3\xA8me");
  EXPECT_EQ(converted.NameExt, "Cr\xC3\xA8me.frm");
  EXPECT_EQ(converted.Extension, "frm");
  EXPECT_EQ(back.Files[2].File.FullPath, dir.File("Na\xEF\x66.bas"));
  EXPECT_EQ(back.Files[2].File.NameExt, "Na\xEF\x66.bas");
}

TEST_F(ProjectStateFileTest, EmptyTablesAndAProjectWithoutEnumsReadBackEmpty) {
  ProjectState state = testing::FilledProjectState();
  state.EnumTable.clear();
  state.EnumMemberTable.clear();
  state.SortedEnums.clear();
  state.SortedEnumMembers.clear();
  state.UserFieldValueIndex = LongArray3{};
  state.ProcComments.clear();
  const std::string file = File("NoEnums.kmb");
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, file), vbdata::kWritten);
  ProjectState back = testing::FilledProjectState();
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, back, file), 2);
  EXPECT_TRUE(back.EnumTable.empty());
  EXPECT_TRUE(back.SortedEnumMembers.empty());
  EXPECT_TRUE(back.UserFieldValueIndex.Empty());
  EXPECT_TRUE(back.ProcComments.empty());
  EXPECT_EQ(EncodeProjectState(back), EncodeProjectState(state));
}

TEST_F(ProjectStateFileTest, MapRowsComeBackAsWideAsTheLongest) {
  ProjectState state;
  state.VariableMap = {{}, {0, 4}, {0, 5, 6, 7}};
  ProjectState back = DecodeProjectState(EncodeProjectState(state));
  EXPECT_EQ(back.VariableMap, (FileMap{{0, 0, 0, 0}, {0, 4, 0, 0}, {0, 5, 6, 7}}));
}

TEST_F(ProjectStateFileTest, AMissingFileOrAnEmptyNameReadsNothing) {
  ProjectState state = testing::FilledProjectState();
  const std::string before = EncodeProjectState(state);
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, state, File("none.kmb")), 0);
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, state, ""), 0);
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, ""), 0);
  EXPECT_EQ(EncodeProjectState(state), before);
  EXPECT_FALSE(platform::Stamp(File("none.kmb")).exists);
}

TEST_F(ProjectStateFileTest, WritingOverALongerFileLeavesNoOldBytes) {
  const std::string file = File("P.kmb");
  ProjectState big = testing::FilledProjectState();
  big.FileComments.assign(3, std::string(5000, 'o'));
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, big, file), vbdata::kWritten);
  ProjectState small;
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, small, file), vbdata::kWritten);
  EXPECT_EQ(testing::ReadFile(file), EncodeProjectState(small));
  EXPECT_EQ(testing::ReadFile(file).size(), kEmptyState);
}

TEST_F(ProjectStateFileTest, AFailedWriteKeepsTheOldFileAndReportsFailure) {
  CurrentData.Settings.General[gen::NoStop] = 1;
  ProjectState state = testing::FilledProjectState();
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, File("no/such/folder/P.kmb")), 0);
  const std::string file = File("ReadOnly.kmb");
  testing::WriteFile(file, "old bytes");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, file), 0);
  EXPECT_EQ(testing::ReadFile(file), "old bytes");
  EXPECT_NE(ErrorLog().find("\"GetPut_ProjectStateToDisk\" Procedure"), std::string::npos);
}

// A count of a descriptor is patched in the bytes of a state; the 4-byte marker
// is the first element of the patched array.
std::string PatchedCount(const std::function<void(ProjectState&)>& fill, const std::string& marker, size_t back,
                         uint32_t count) {
  std::string bytes = EncodedWith(fill);
  size_t at = bytes.find(marker);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return bytes;
  for (size_t i = 0; i < 4; ++i) bytes[at - back + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return bytes;
}

long PeakMemoryKB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ProjectStateDecode, HugeCountsFailBeforeAnythingIsAllocated) {
  const std::string marker = "\x5A\x5B\x5C\x5D"s;
  const int32_t value = 0x5D5C5B5A;
  struct Case {
    const char* what;
    std::function<void(ProjectState&)> fill;
    size_t back;  // from the marker to the count
    uint32_t count;
    int error;
  };
  const Case cases[] = {
      {"Long table", [&](ProjectState& s) { s.ProcReached = {value}; }, 8, 100'000'000, err::kInputPastEnd},
      {"record table",
       [&](ProjectState& s) {
         s.ProcIndexTable.resize(1);
         s.ProcIndexTable[0].FirstLocalConst = value;
       },
       8, 0x7FFFFFFF, err::kInputPastEnd},
      {"text table", [&](ProjectState& s) { s.FileComments = {"\x5A\x5B\x5C\x5D"}; }, 10, 0x7FFFFFFF,
       err::kInputPastEnd},
      {"map components", [&](ProjectState& s) { s.ProcMap = {{value}}; }, 16, 0x7FFFFFFF, err::kInputPastEnd},
      {"map width", [&](ProjectState& s) { s.ProcMap = {{value}}; }, 8, 100'000'000, err::kInputPastEnd},
      {"three dimensions", [&](ProjectState& s) {
         s.UserFieldValueIndex.UBound = {0, 0, 0};
         s.UserFieldValueIndex.Data = {value};
       },
       16, 0x7FFFFFFF, err::kInputPastEnd},
      {"negative count", [&](ProjectState& s) { s.ProcReached = {value}; }, 8, 0x80000000, err::kInvalidFormat},
      {"lower bound not 0", [&](ProjectState& s) { s.ProcReached = {value}; }, 4, 1, err::kInvalidFormat},
  };
  const long before = PeakMemoryKB();
  for (const Case& c : cases) {
    std::string bytes = PatchedCount(c.fill, marker, c.back, c.count);
    try {
      DecodeProjectState(bytes);
      ADD_FAILURE() << c.what << ": read";
    } catch (const VBError& e) {
      EXPECT_EQ(e.Number(), c.error) << c.what;
    }
  }
  EXPECT_LT(PeakMemoryKB() - before, 64 * 1024);
}

TEST(ProjectStateDecode, AFileCountOutsideTheFileListIsRefused) {
  ProjectState s = testing::FilledProjectState();
  s.Project.FileCount = 3;  // the list holds files 1 and 2
  try {
    DecodeProjectState(EncodeProjectState(s));
    ADD_FAILURE() << "read";
  } catch (const VBError& e) {
    EXPECT_EQ(e.Number(), err::kInvalidFormat);
  }
}

TEST_F(ProjectStateFileTest, ABadFileIsReportedAndReadsAsNotLoaded) {
  const std::string valid = EncodeProjectState(testing::FilledProjectState());
  const std::string file = File("Bad.kmb");
  ProjectState state = testing::FilledProjectState();
  state.Project.StartupFile = 2;
  const std::string before = EncodeProjectState(state);
  // Asked: the error routine names the routine; Abort leaves it.
  testing::WriteFile(file, valid.substr(0, valid.size() - 1));
  front.ExpectButton("\"Input past end of file\", Error Code 62", kErrAbort);
  EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, state, file), 0);
  ASSERT_FALSE(front.asked.empty());
  EXPECT_NE(front.asked.back().text.find("\"GetPut_ProjectStateToDisk\" Procedure"), std::string::npos);
  EXPECT_TRUE(CancelFlag);
  EXPECT_EQ(EncodeProjectState(state), before);
  // Unattended: zero-length and garbage files alike, recorded in the error log.
  CurrentData.Settings.General[gen::NoStop] = 1;
  for (const std::string& bytes : {std::string(), std::string(5000, '\xFF'), valid.substr(0, 1000)}) {
    testing::WriteFile(file, bytes);
    EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, state, file), 0) << bytes.size();
    EXPECT_EQ(EncodeProjectState(state), before);
  }
  EXPECT_NE(ErrorLog().find("GetPut_ProjectStateToDisk"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The driver: analyse and save, then load the saved file in a fresh process.

struct DriverRun {
  int exitCode = -1;
  std::string out, err;
};

DriverRun RunDriver(const QStringList& arguments) {
  QProcess run;
  run.start(KELMDRIVER_PROGRAM, arguments);
  DriverRun result;
  if (!run.waitForFinished(120000)) return result;
  result.exitCode = run.exitCode();
  result.out = run.readAllStandardOutput().toStdString();
  result.err = run.readAllStandardError().toStdString();
  return result;
}

QString Fixture(const std::string& relative) {
  return QString::fromStdString(testing::FixturePath("projects/" + relative));
}

TEST(ProjectStateRoundTrip, EachFixtureLoadsFromItsVBDataFileAsItWasAnalysed) {
  struct Case {
    const char* project;
    const char* registry;
  };
  const Case cases[] = {{"vb6/Full.vbp", "registry/HKCR.reg"}, {"vb3/PROJECT.MAK", nullptr},
                        {"vb4/Cond.vbp", nullptr},            {"malformed/Bad.vbp", nullptr},
                        {"lf/Lf.vbp", nullptr},                {"compact/Compact.vbp", nullptr}};
  testing::TempDir folder;
  for (const Case& c : cases) {
    for (bool thorough : {false, true}) {
      SCOPED_TRACE(std::string(c.project) + (thorough ? " thorough" : ""));
      const QString kmb = QString::fromStdString(folder.File("saved.kmb"));
      QStringList analyse = {"--save-kmb", kmb};
      if (thorough) analyse << "--thorough";
      if (c.registry) analyse << "--registry" << Fixture(c.registry);
      analyse << Fixture(c.project);
      DriverRun saved = RunDriver(analyse);
      ASSERT_EQ(saved.exitCode, 0) << saved.err;
      ASSERT_NE(saved.out.find("analysed=1"), std::string::npos) << saved.out;
      QStringList load = {"--load-kmb", kmb};
      if (thorough) load << "--thorough";  // the dump shows what a thorough analysis adds
      DriverRun loaded = RunDriver(load);
      ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
      EXPECT_EQ(loaded.out, saved.out);
    }
  }
}

}  // namespace
}  // namespace kelm
