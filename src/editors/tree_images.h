// The image list of the layout tree (ilDocLayout): 21 small pictures drawn here,
// addressed by key or by their 1-based number in the list.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include <QIcon>
#include <QPixmap>

namespace kelm {

inline constexpr std::array<std::string_view, 21> DocLayoutImageKeys = {
    "Section", "pagelayout", "partopenbook", "book", "openbook", "bigbook", "disks",
    "disk",    "page",       "page2",        "Enum", "File",     "Table",   "stylesheet",
    "text",    "BMP",        "info",         "smallinfo", "userfield", "kelm", "lt"};

// The side of every picture, in pixels.
constexpr int kDocLayoutImageSize = 16;

// The 1-based number of key in the list (exact comparison); 0 for a key not in it.
int32_t DocLayoutImageNumber(std::string_view key);
// The key of image number (1..21); "" outside the list.
std::string_view DocLayoutImageKey(int32_t number);

// The picture of image number (1..21), drawn on first use and kept; a null
// pixmap outside the list. Needs a running QGuiApplication.
QPixmap DocLayoutPixmap(int32_t number);
// The icon of a key; a null icon for a key not in the list.
QIcon DocLayoutIcon(std::string_view key);

}  // namespace kelm
