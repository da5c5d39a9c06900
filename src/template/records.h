// The template: one whole template or project held in memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/settings.h"

namespace kelm {

struct TemplateInfo {
  std::array<std::string, 6> Info;  // Name, Description, Author, Organization, Version, run mode name
  int16_t RunMode = 0;
};

constexpr int kNumCategories = 32;

struct TemplateData {
  TemplateInfo Info;
  std::string IniFile;                 // the settings file in use; never stored
  std::array<std::string, 4> FileNames;  // 1 project, 2 template, 3 VB data
  std::array<int32_t, kNumCategories + 1> Counts{};
  std::array<int32_t, kNumCategories + 1> Current{};
  std::array<int32_t, kNumCategories + 1> Changed{};
  kelm::Settings Settings;
};

extern TemplateData CurrentData;
extern TemplateData DefaultData;

}  // namespace kelm
