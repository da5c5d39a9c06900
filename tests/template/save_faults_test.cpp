// Saves that fail part-way: each step of a template, default-template, template
// settings, font table and settings-file save fails in turn, and the disk fails
// to take the saved file; the file on disk stays as it was and the error is
// reported once. Retry at a failed step saves everything.
#include <filesystem>
#include <functional>

#include "core/settings.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "template/fonttable.h"
#include "platform/ini.h"
#include "template/files.h"
#include "template_testing.h"

namespace kelm {
namespace {

namespace mb = platform::mb;

// One kind of save; edited picks data that differs from the first save's.
struct Saver {
  const char* name;
  const char* fileName;
  std::function<void(const std::string& file, bool edited)> save;
};

TemplateData Rich(bool edited) {
  TemplateData d = testing::RichTemplate();
  if (edited) {
    d.Info.Info[0] += " (edited)";
    d.Settings.Output.HPJText[0] = "Edited title";
  }
  return d;
}

std::vector<Saver> Savers() {
  return {
      {"GetPut_DataToDisk", "Rich.kmt",
       [](const std::string& file, bool edited) {
         TemplateData d = Rich(edited);
         GetPut_DataToDisk(1, d, file, kTemplateFile, 0, 0);
       }},
      {"GetPut_DefaultData", "Defaults.ini",
       [](const std::string& file, bool edited) {
         TemplateData d = Rich(edited);
         d.Changed.fill(1);
         GetPut_DefaultData(1, d, file);
       }},
      {"GetPut_SettingsToDisk", "Options.kmt",
       [](const std::string& file, bool edited) {
         TemplateData d = Rich(edited);
         GetPut_SettingsToDisk(1, d.Settings, d, file);
       }},
      {"GetPut_FontTableToDisk", "Fontable.ini",
       [](const std::string& file, bool edited) {
         std::vector<SFont> table = FontTable;
         if (edited) table[1].Name = "Verdana";
         GetPut_FontTableToDisk(1, table, file);
       }},
      {"GetPut_CFG", "KELM.INI",
       [](const std::string& file, bool edited) {
         Settings s;
         GetPut_CFG(0, s, file + ".none");  // the defaults
         if (edited) s.General[gen::TVFraction] = 44;
         s.RecentFiles[0] = edited ? "/work/b.kmd" : "/work/a.kmd";
         GetPut_CFG(1, s, file);
       }},
  };
}

class SaveFaultsTest : public testing::TemplateFixture {
 protected:
  void TearDown() override {
    ini::SetWriteFaultHook(nullptr);
    platform::SetSyncFaultForTests(0);
    TemplateFixture::TearDown();
  }
  // The edited save with its step failAt (counting the changes to file and its
  // saves to disk; 0 for none) failing and the error answered with button.
  // Returns the number of steps.
  int SaveFailing(const Saver& s, const std::string& file, int failAt, int button) {
    int steps = 0;
    ini::SetWriteFaultHook([&](ini::WriteStep, const std::string& f) { return f != file || ++steps != failAt; });
    front.asked.clear();
    if (failAt > 0) testing::ExpectError(front, "Error Code 75", button);
    s.save(file, true);
    ini::SetWriteFaultHook(nullptr);
    ini::ForgetAll();
    CancelFlag = false;
    return steps;
  }
  void Restore(const std::string& file, const std::string& bytes) {
    testing::WriteFile(file, bytes);
    ini::ForgetAll();
  }
};

TEST_F(SaveFaultsTest, EveryFailedStepLeavesTheFileAsItWasAndIsReportedOnce) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.name);
    const std::string file = File(s.fileName);
    s.save(file, false);
    ini::ForgetAll();
    const std::string original = testing::ReadFile(file);
    ASSERT_FALSE(original.empty());
    const int steps = SaveFailing(s, file, 0, 0);
    const std::string saved = testing::ReadFile(file);
    ASSERT_TRUE(saved != original);
    ASSERT_GT(steps, 2);

    std::vector<int> changedAt, reportsAt;
    for (int n = 1; n <= steps; ++n) {
      Restore(file, original);
      SaveFailing(s, file, n, mb::kAbort);
      if (testing::ReadFile(file) != original) changedAt.push_back(n);
      if (front.asked.size() != 1) reportsAt.push_back(n);
    }
    EXPECT_EQ(changedAt, std::vector<int>{}) << "of " << steps << " steps, these changed the file";
    EXPECT_EQ(reportsAt, std::vector<int>{}) << "these were not reported exactly once";

    // Retry, at a change and at the save itself, goes on to save everything.
    for (int n : {steps / 2, steps}) {
      Restore(file, original);
      SaveFailing(s, file, n, mb::kRetry);
      EXPECT_TRUE(testing::ReadFile(file) == saved) << "Retry at step " << n;
      EXPECT_EQ(front.asked.size(), 1u) << "Retry at step " << n;
    }
  }
}

// The disk fails to take the saved file (its flush fails): the save is told
// once, the old file stays byte for byte and no temporary file is left beside
// it.
TEST_F(SaveFaultsTest, AFileTheDiskDoesNotTakeLeavesTheOldFile) {
  for (const Saver& s : Savers()) {
    SCOPED_TRACE(s.name);
    const std::string file = File(s.fileName);
    s.save(file, false);
    ini::ForgetAll();
    const std::string original = testing::ReadFile(file);
    front.asked.clear();
    testing::ExpectError(front, "Error Code 75", mb::kAbort);
    platform::SetSyncFaultForTests(1);
    s.save(file, true);
    platform::SetSyncFaultForTests(0);
    ini::ForgetAll();
    CancelFlag = false;
    EXPECT_TRUE(testing::ReadFile(file) == original) << "the file changed";
    EXPECT_EQ(front.asked.size(), 1u);
    EXPECT_EQ(testing::TemporariesIn(std::filesystem::path(file).parent_path().string()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kelm
