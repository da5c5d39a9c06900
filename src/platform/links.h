// Symbolic links in names. OpenedPath: the name by which the system opens a
// path with "." and ".." in it, where ".." steps out of the folder a link leads
// to, never back along the text. FollowedLinks: where a write that follows the
// symbolic links at a file's name puts the file (platform::LinkAtName::Follow):
// the file the chain of links at the name's last component leads to. A
// relative link counts from its own folder, and its text is worked out as
// OpenedPath works out a name, so a link "../p/F.kmd" in the plain folder
// "/w/A" leads to "/w/p/F.kmd"; links among the folders of a name are the file
// system's business and stay as they are written.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kelm::platform {

// The most links a chain may have before it counts as a loop (the kernel's own
// limit on the links one path walk follows).
inline constexpr int kMostLinksInAChain = 40;

// The name the system opens by path, without "." and "..": each "." is
// dropped, and each ".." is worked out as a path walk works it out. After a
// symbolic link (or a chain of them) it steps to the folder that holds the file
// the link leads to, the link's own ".." worked out the same way; after anything
// else (a folder, a file, a name that does not exist) it takes the name before
// it away; at the root it stays there. A name without links in it comes back
// as its text says ("/w/p/../F" is "/w/F"); a relative path stays relative (a
// ".." that leads out of it stays at its start; nothing left is ".", and ""
// stays ""). Repeated separators become one, and none ends the name but the
// root. Never fails: a link that cannot be read, or a chain that does not end,
// keeps its ".." as written, so that opening the name tells why.
std::string OpenedPath(std::string_view path);
// The same for name taken from folder: name itself when it is absolute.
std::string OpenedPath(std::string_view folder, std::string_view name);

// The file the chain of links at name leads to: name itself where no link
// stands there; the file at the end of the chain, which may not exist (a link
// that leads nowhere), otherwise. Nothing for a chain that does not end (a loop,
// or more than kMostLinksInAChain links) and for a link that cannot be read.
std::optional<std::string> FollowedLinks(const std::string& name);

// Where a write that follows the links at name puts the file: FollowedLinks,
// unless the chain leads to a name the program keeps for a person (a recovery
// copy's, kept_names.h), which no write reaches through a link: then name
// itself, whose link the file written replaces. Nothing where FollowedLinks
// gives nothing.
std::optional<std::string> WrittenThrough(const std::string& name);

// WrittenThrough, or name itself where the chain does not end: where the
// project or template file a person named is written, and so the place of
// every file the program keeps beside it. Never fails.
std::string LinkedFile(const std::string& name);

}  // namespace kelm::platform
