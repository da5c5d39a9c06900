// System sounds played by their alias ("SystemHand", "SystemQuestion",
// "SystemExclamation", "SystemAsterisk"; "" the default sound).
#pragma once
#include <string>
#include <vector>

namespace kelm::platform {

// Plays the sound without waiting for it: the desktop's own sound for the alias
// (the sound theme's "dialog-error", "dialog-question", "dialog-warning",
// "dialog-information") through a sound player on PATH, when both are there;
// otherwise, and for "", the display's bell. Never fails.
void PlaySystemSound(const std::string& alias);
// The alias of the last sound played (what a test checks).
const std::string& LastSystemSound();

// How an alias is played: a player with its arguments, or (program empty) the bell.
struct SoundCommand {
  std::string program;
  std::vector<std::string> arguments;
};
// Looks the alias's sound up in the sound themes of the XDG data folders
// ("sounds/<theme>/stereo/<name>.oga", ".ogg" or ".wav") and a player on PATH
// (paplay, pw-play, canberra-gtk-play).
SoundCommand SystemSoundCommand(const std::string& alias);

}  // namespace kelm::platform
