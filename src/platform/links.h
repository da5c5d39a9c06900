// Where a write that follows the symbolic links at a file's name puts the file
// (platform::LinkAtName::Follow): the file the chain of links at the name's
// last component leads to. A relative link counts from its own folder; links
// among the folders of a name are the file system's business and stay as they
// are written. A ".." that a link's text takes out of a plain folder (not a
// link) is worked out, so a link "../p/F.kmd" in the folder "/w/A" leads to
// "/w/p/F.kmd", not "/w/A/../p/F.kmd": the same file, by its plain path.
#pragma once
#include <optional>
#include <string>

namespace kelm::platform {

// The most links a chain may have before it counts as a loop (the kernel's own
// limit on the links one path walk follows).
inline constexpr int kMostLinksInAChain = 40;

// The file the chain of links at name leads to: name itself where no link
// stands there; the file at the end of the chain, which may not exist (a link
// that leads nowhere), otherwise. Nothing for a chain that does not end (a loop,
// or more than kMostLinksInAChain links) and for a link that cannot be read.
std::optional<std::string> FollowedLinks(const std::string& name);

// FollowedLinks, or name itself where the chain does not end: where the
// project or template file a person named is written, and so the place of
// every file the program keeps beside it. Never fails.
std::string LinkedFile(const std::string& name);

}  // namespace kelm::platform
