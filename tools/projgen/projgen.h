// Writes a synthetic Visual Basic 6 project of forms, user controls, classes and
// modules for benchmarks and long-running tests.
#pragma once
#include <cstdint>
#include <string>

namespace kelm::projgen {

// Writes folder/Big.vbp and its component files: about `files` files holding
// about `lines` lines in all (CR LF). Returns the project file's path.
std::string Generate(const std::string& folder, int32_t files, int32_t lines);

}  // namespace kelm::projgen
