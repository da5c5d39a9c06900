// The picture the run-time stand-in paints into each form's client area, so that
// captures of its windows can be checked: four solid quadrants per form.
// Every colour has colour components of only 0x00 or 0xFF, so it stays exact
// when a capture is reduced to 16 colours (or 256, or 16-bit colour); black is
// left out because it is also what a capture shows outside the screen.
#pragma once

#include <array>
#include <cstdint>

namespace runtime_sim {

// The quadrants of a client area, in painting order.
enum class Quadrant { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

inline constexpr std::array<std::uint32_t, 7> kPatternColors = {
    0xFF0000,  // red
    0x00FF00,  // green
    0x0000FF,  // blue
    0xFFFF00,  // yellow
    0x00FFFF,  // cyan
    0xFF00FF,  // magenta
    0xFFFFFF,  // white
};

// The colour (0xRRGGBB) of a quadrant of the form at formIndex (0 for the first
// form of the project, in the order of its Form= lines). The four quadrants of a
// form differ; the patterns of up to seven forms differ. Never fails.
constexpr std::uint32_t PatternColor(int formIndex, Quadrant quadrant) {
  const int n = static_cast<int>(kPatternColors.size());
  const int i = ((formIndex % n) + n + static_cast<int>(quadrant)) % n;
  return kPatternColors[static_cast<std::size_t>(i)];
}

// The colour of a quadrant of a form's designer in the IDE stand-in: the same
// colours as the running form's, taken in steps of two so that a designer and
// the running form differ. The four quadrants of a designer differ; the
// patterns of up to seven forms differ. Never fails.
constexpr std::uint32_t DesignerPatternColor(int formIndex, Quadrant quadrant) {
  const int n = static_cast<int>(kPatternColors.size());
  const int i = ((formIndex % n) + n + 1 + 2 * static_cast<int>(quadrant)) % n;
  return kPatternColors[static_cast<std::size_t>(i)];
}

}  // namespace runtime_sim
