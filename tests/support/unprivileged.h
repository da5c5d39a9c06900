// Running part of a test as a user whom file permission bits bind. Tests of
// files the program may not read or write mean nothing when run as root (root
// reads everything), so such a part runs in a child process that has given up
// root for the unprivileged user "nobody"; its failures are reported in the
// test as if it had run in place.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kelm::testing {

enum class Unprivileged { Ran, Unavailable };

// Runs body as an unprivileged user. Not root: in this process. Root: the
// folders with everything in them are handed to "nobody" first, then body runs in a forked child
// that switched to that user; its gtest failures (with their places) become
// failures here. Unavailable when the switch cannot be made (the caller skips
// with a message); a child that crashes or hangs past a minute is a failure.
Unprivileged RunUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body);

}  // namespace kelm::testing
