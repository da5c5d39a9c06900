// System sounds played by their alias ("SystemHand", "SystemQuestion",
// "SystemExclamation", "SystemAsterisk"; "" the default sound).
#pragma once
#include <string>

namespace kelm::platform {

// Plays the sound without waiting for it. The desktop has no sound scheme of
// named alerts here, so every alias rings the display's bell.
void PlaySystemSound(const std::string& alias);
// The alias of the last sound played (what a test checks).
const std::string& LastSystemSound();

}  // namespace kelm::platform
