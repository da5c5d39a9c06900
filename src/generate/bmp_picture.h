// The RTF picture of a ".bmp" file: a Windows metafile holding one stretch-DIB
// record with the bitmap, written as upper-case hexadecimal text, and the hex
// encoders it is built with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

// Two upper-case hex digits of n mod 256.
std::string ByteToHex(int64_t n);
// A 16-bit value as 4 digits, low byte first.
std::string IntToHexLE(int64_t n);
// A 32-bit value as 8 digits, least significant byte first.
std::string LongToHexLE(int64_t n);
// Two digits per byte of text, in order.
std::string StringToHex(std::string_view text);

// The line a document holds in place of a file it includes that cannot be
// read, why as platform::ReadError gives it, in the words of
// platform::UnreadableWords: "<path> doesn't exist.\par " where nothing stands
// at the name, "<path> is a link to nothing (it leads to <target>).\par " for
// a symbolic link there that leads to nothing, else "<path> can't be read
// (REASON).\par "; each path as RTF_PathString writes it with pathMode. Never
// fails.
std::string UnreadableFileLine(const std::string& path, int why, int32_t pathMode);

// Fills lines with the RTF picture group of the ".bmp" at path and returns their
// number; flags gets one 0 per line (no line is continued). mode 0 (hexadecimal)
// is the only form. A file that cannot be read gives one line, UnreadableFileLine.
// A file that is not an uncompressed 1, 4, 8, 24 or 32 bit bitmap, or whose header
// does not agree with its length, gives no lines and a debug-log line. Read errors
// go to the error routine; on Abort (CancelFlag set) no lines are given.
int32_t RTFStringFromBitmap(const std::string& path, std::vector<std::string>& lines, std::vector<int32_t>& flags,
                            int32_t mode);

}  // namespace kelm
