// The binary VB data file (".kmb"): the ProjectState written field by field in
// its declared order, with no header. Little-endian; Long 4 bytes, 16-bit
// integers 2 bytes, Date 8 bytes (a double); a String is a 16-bit length and its
// bytes, except that a text of 65535 bytes or more is written as the length
// 65535 followed by its true length in 32 bits (so nothing is ever cut); a
// fixed-length text of n characters is n bytes; a record is its fields; a
// dynamic array is a descriptor (a 16-bit number of dimensions, then per
// dimension a 32-bit element count and a 32-bit lower bound, the first
// dimension first) and its elements, the first subscript varying fastest. An
// array without elements has no dimensions. The tables are written with the
// bounds they have here: from 0, their unused entry 0 included. The per-file
// maps are written as rectangles as wide as their longest row (shorter rows
// come back padded with zeros).
//
// A project save pairs the VB data file with its project file: both carry the
// same save stamp, the new VB data is written under a pending name first, the
// project file that names it next, and the pending file takes the VB data
// file's name last, so that a save cut short at any point leaves a project file
// and VB data that load together (the old pair, or the new one with the new
// data still under its pending name).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/project_state.h"

namespace kelm {

// Modes and the successful write's result of GetPut_ProjectStateToDisk.
namespace vbdata {
constexpr int kRead = 0;
constexpr int kWrite = 1;
constexpr int32_t kWritten = -1;
// The room the save stamp has in the file.
constexpr size_t kSaveStampLength = 20;
}  // namespace vbdata

// Reads (vbdata::kRead) file into state or writes (vbdata::kWrite) state to it.
// A read returns the loaded project's FileCount and replaces state only when
// the whole file was read; a file that cannot be opened (nothing at its name,
// or something that cannot be read: platform::ReadError says why) returns 0,
// tells nothing (the caller tells it) and changes nothing. A
// write goes to a temporary file renamed over the old one and returns
// vbdata::kWritten; a failed write leaves the old file and returns 0. An empty
// file name returns 0. A file that cannot be written, or whose bytes
// are not a ProjectState (cut short, a count or bound that the bytes left cannot
// hold, a descriptor of the wrong shape), is reported to the error routine as
// "GetPut_ProjectStateToDisk" and counts as not read (0). A read that succeeds
// sets bytesAfter (when given) to the number of bytes after the ProjectState's
// end, which are ignored; the caller reports them.
int32_t GetPut_ProjectStateToDisk(int mode, ProjectState& state, const std::string& file,
                                  size_t* bytesAfter = nullptr);

// A new save stamp: 16 random hexadecimal digits. Never fails.
std::string NewSaveStamp();

// Where a save puts the new contents of the VB data file file until its project
// file names them: beside it, its name followed by ".pending" (shortened where
// the file system takes no name that long, platform::SuffixedPath). The VB data file
// and its pending file are names the program derives: whatever stands there (a
// symbolic link among them) is replaced, never written through.
std::string PendingVBDataName(const std::string& file);

// Writes state under the pending name of file, after checking that file can
// then be replaced (a folder or a read-only file there is refused). Returns
// vbdata::kWritten, or 0 after reporting the failure to the error routine as
// "GetPut_ProjectStateToDisk" (nothing is left under the pending name); a
// pending name claimed (platform::NewNamesOnly) and found taken is a claim
// lost, which returns 0 and reports nothing.
int32_t WritePendingProjectState(const ProjectState& state, const std::string& file);
// Gives the pending contents the name of file, and flushes the folder so that
// the name reaches the disk. A failure is reported to the error routine as
// "GetPut_ProjectStateToDisk" (Retry tries again), but for a claim of file
// lost (platform::NewNamesOnly), which reports nothing; false when the pending
// file still stands (a loader then takes it, see below).
bool CommitPendingProjectState(const std::string& file);
// Removes the pending file of a save that did not get as far as its project
// file (also of a recovery copy's analysis, whose write made it and which no
// copy names then). Never fails.
void DiscardPendingProjectState(const std::string& file);

// Removes what saves of a project killed midway left in the folders of its
// project file (and of the file the links at its name lead to, where a save of
// a name a person gave writes it, ini::WrittenAt) and of its VB data file file: the temporary
// files of processes that no longer run, as platform::RemoveTemporaries does
// (those of the pending file's write too; the pending file itself is the
// save's, see ReadPairedProjectState). Never fails.
void RemoveKilledSaveLeftovers(const std::string& projectFile, const std::string& file);

// Where the VB data that a project file carrying stamp names as file stand:
// at that name, under its pending name (where a loader of the project file
// takes them, ReadPairedProjectState), or neither. Each is judged by the save
// stamp at the start of the plain file at the name (a link there is none), so
// a large file is not read through. Never fails.
enum class PairedDataAt { kName, kPending, kNowhere };
PairedDataAt WherePairedDataStand(const std::string& file, const std::string& stamp);

// Test aid, as the INI files have one: asked before each step of a paired save
// of file (writing the pending file, giving it the file's name); answering
// false fails that step as one that cannot be done. An empty hook (the
// default) lets every step through.
enum class PairedSaveStep { WritePending, Commit };
using PairedSaveHook = std::function<bool(PairedSaveStep step, const std::string& file)>;
void SetPairedSaveHookForTests(PairedSaveHook hook);

// Reads the VB data that belong to a project file carrying stamp: file itself
// when it carries that stamp (any file when stamp is empty, as project files of
// older saves carry none), and then a pending file beside it (of a save killed
// before it wrote the project file) is removed, but for the pending file of a
// recovery copy's analysis (platform::IsKeptName), which only a person removes;
// else the pending contents of a save cut short after it wrote the project
// file, which then take the file's name where that name is free or not a kept
// one (and are read either way). Returns the
// FileCount as GetPut_ProjectStateToDisk does, or 0 with state unchanged; foreign
// is set when VB data were read but carry another stamp; bytesAfter, when given,
// the number of bytes after the end of the VB data read.
int32_t ReadPairedProjectState(ProjectState& state, const std::string& file, const std::string& stamp,
                               bool& foreign, size_t* bytesAfter = nullptr);

// The bytes of the VB data file of state. Raises error 6 (overflow) for a table
// whose size a Long cannot hold.
std::string EncodeProjectState(const ProjectState& state);
// The ProjectState held by bytes (bytes after it are ignored; bytesAfter, when
// given, gets their number). Raises error 62
// (input past end of file) when a field or a counted array runs past the end,
// error 321 (invalid file format) for a descriptor of the wrong shape (number of
// dimensions, a count below 1, a lower bound other than 0 where the table starts
// at 0) or a FileCount outside the file list. Every count is checked against the
// bytes left before anything is allocated for it.
ProjectState DecodeProjectState(std::string_view bytes, size_t* bytesAfter = nullptr);

}  // namespace kelm
