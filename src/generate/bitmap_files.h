// The bitmap files a template asks for: which kinds it needs, the file each
// form-like project file has per kind, and whether that file is to be made.
// Generation reads the names; the Bitmaps commands read the whole table.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// Bitmap kinds (the second index of BitmapFileTable and of the needs).
namespace bmpkind {
constexpr int Design = 0, Runtime = 1, Schematic = 2, Count = 3;
}
// Keys of the per-kind bitmap options (Output.BMPOpt[key * 3 + kind]).
namespace bmpopt {
constexpr int Mode = 0, ShowMissing = 1, AutoCapture = 2, RemoveOnCapture = 3, Topmost = 4, Colors = 5,
              Overwrite = 6, UseLongNames = 7;
}
// Values of the Overwrite option.
namespace overwrite {
constexpr int Never = 0, Older = 1, Always = 2;
}
// Values of BitmapFileEntry::Status.
namespace bmpstatus {
constexpr int16_t NotFound = -1, UpToDate = 0, Older = 1;
}

struct BitmapFileEntry {
  std::string FileName;  // prefix, base name (possibly numbered), ".bmp"; "" when none
  int16_t Create = 0;    // -1: the file is to be made
  int16_t Status = 0;    // bmpstatus
};

// Indexed by project file (0 to the file count; 0 unused) and kind; rebuilt by BitMapFilePrep.
extern std::vector<std::array<BitmapFileEntry, 3>> BitmapFileTable;

// One bitmap option of a kind; 0 for keys or kinds out of range.
int32_t BitmapOption(int key, int kind);
// The file prefix of a kind. A prefix longer than 8 characters or holding a path
// separator (a hand-edited template) gives way to the kind's default.
std::string BitmapFilePrefix(int kind);
// The bitmap folder of the current project, with a trailing separator.
std::string BitmapFolder();

// Runs the template pre-pass; needed[k] tells whether kind k is needed. True when any is.
bool GetNeededBitmapTypes(std::array<bool, 3>& needed);
// Fills BitmapFileTable for the needed kinds; needed[k] stays true only for the kinds
// with a file to make. True when any file is to be made. A bitmap whose source file
// is missing is never older than it.
bool BitMapFilePrep(std::array<bool, 3>& needed);
// The bitmap file name of a project file for a kind, as the last BitMapFilePrep made it; "" for none.
std::string BitmapFileName(int32_t file, int32_t kind);

}  // namespace kelm
