// Damaged VB data files: every truncation and thousands of random byte flips of
// a valid file (fixed seed) read as a whole ProjectState or fail with a reported
// error; none crashes or allocates beyond what the file can hold.
#include <gtest/gtest.h>

#include <random>

#include "analysis/project_state_file.h"
#include "core/shell.h"
#include "platform/errors.h"
#include "project_state_sample.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

// The errors a damaged file may raise.
bool IsFileError(int number) { return number == err::kInputPastEnd || number == err::kInvalidFormat; }

TEST(ProjectStateFuzz, EveryTruncationOfAValidFileRunsPastItsEnd) {
  const std::string valid = EncodeProjectState(testing::FilledProjectState());
  ASSERT_NO_THROW(DecodeProjectState(valid));
  for (size_t n = 0; n < valid.size(); ++n) {
    try {
      DecodeProjectState(std::string_view(valid).substr(0, n));
      ADD_FAILURE() << "a file cut to " << n << " bytes was read";
    } catch (const VBError& e) {
      ASSERT_EQ(e.Number(), err::kInputPastEnd) << n;
    }
  }
}

TEST(ProjectStateFuzz, FlippedBytesReadOrFailCleanly) {
  const std::string valid = EncodeProjectState(testing::FilledProjectState());
  std::mt19937 random(20010619);
  std::uniform_int_distribution<size_t> position(0, valid.size() - 1);
  std::uniform_int_distribution<int> flips(1, 8), bits(1, 255);
  int read = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = valid;
    for (int f = flips(random); f > 0; --f) bytes[position(random)] ^= static_cast<char>(bits(random));
    if (round % 4 == 0) bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(random));
    try {
      ProjectState s = DecodeProjectState(bytes);
      // What was read is a state that writes and reads again.
      ASSERT_NO_THROW(DecodeProjectState(EncodeProjectState(s))) << round;
      ++read;
    } catch (const VBError& e) {
      ASSERT_TRUE(IsFileError(e.Number())) << round << ": " << e.Number();
      ++refused;
    }
  }
  // Both outcomes occur: flips in numbers and texts read, flips in lengths fail.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 100);
}

class ProjectStateFuzzFiles : public testing::ProgramFixture {};

TEST_F(ProjectStateFuzzFiles, DamagedFilesOnDiskReadAsNotLoaded) {
  CurrentData.Settings.General[gen::NoStop] = 1;
  const std::string valid = EncodeProjectState(testing::FilledProjectState());
  const std::string file = programDir->File("Damaged.kmb");
  std::mt19937 random(1381);
  for (int round = 0; round < 50; ++round) {
    std::string bytes = valid.substr(0, std::uniform_int_distribution<size_t>(0, valid.size() - 1)(random));
    testing::WriteFile(file, bytes);
    ProjectState state;
    state.Project.StartupFile = 5;
    EXPECT_EQ(GetPut_ProjectStateToDisk(vbdata::kRead, state, file), 0) << round;
    EXPECT_EQ(state.Project.StartupFile, 5) << round;
  }
}

}  // namespace
}  // namespace kelm
