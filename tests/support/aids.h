// Test aids written like tests: the part of a test that runs in a child
// process (a save to be killed), or a command run by hand (remaking the
// sample). An aid is no test: it is registered only when the command line's
// --gtest_filter names it alone by its full name, so a listing of the tests
// (and so CTest) never sees it, and an ordinary run neither runs nor skips it.
//
//   KELM_AID(Fixture, Name) { ...body, as in TEST_F... }
//   program --gtest_filter=Fixture.Name
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kelm::testing {

// Keeps an aid for RegisterAidNamedBy. Returns true (for a static initialiser).
bool KeepAid(const char* fixture, const char* name, const char* file, int line,
             std::function<void(const char* fixture, const char* name, const char* file, int line)> registerTest);
// Registers the aid whose full name ("Fixture.Name") is filter, if any. Called
// by the test programs' main after the command line is read.
void RegisterAidNamedBy(const std::string& filter);

}  // namespace kelm::testing

#define KELM_AID(Fixture, Name)                                                                                    \
  class Fixture##_##Name##_Aid : public Fixture {                                                                  \
   public:                                                                                                         \
    void TestBody() override;                                                                                      \
  };                                                                                                               \
  [[maybe_unused]] static const bool Fixture##_##Name##_kept = ::kelm::testing::KeepAid(                           \
      #Fixture, #Name, __FILE__, __LINE__, [](const char* fixture, const char* name, const char* file, int line) { \
        ::testing::RegisterTest(fixture, name, nullptr, nullptr, file, line,                                       \
                                []() -> Fixture* { return new Fixture##_##Name##_Aid; });                          \
      });                                                                                                          \
  void Fixture##_##Name##_Aid::TestBody()
