// Making what was written durable: a file's contents and a folder's entries
// reach the disk before the call returns, so a machine that stops afterwards
// keeps them.
#pragma once
#include <filesystem>
#include <string>

namespace kelm::platform {

// Flushes the file's contents to the disk. False when the file cannot be opened
// or the disk did not take them (the file may then be incomplete on the disk).
bool SyncFile(const std::string& path);
// Flushes the folder's entries (renames, new and removed files) to the disk;
// a folder that cannot be opened is skipped.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace kelm::platform
