/*
 * Defines VBError, the exception that carries a Visual Basic error number and its description. It
 * also maps numbers to their standard texts, throws them through Raise, and converts other
 * standard exceptions to a VBError so one handler can report any failure by number.
 */
#include "platform/errors.h"

#include <new>

namespace kelm {

// The description is kept both as what() and in description_.
VBError::VBError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

// Any number not listed here gets the generic application-defined text.
std::string ErrorDescription(int number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 321: return "Invalid file format";
    default: return "Application-defined or object-defined error";
  }
}

// An empty description is replaced by the standard text for the number, so Raise(53, "") reports
// "File not found".
void Raise(int number, std::string description) {
  if (description.empty()) description = ErrorDescription(number);
  throw VBError(number, std::move(description));
}

VBError ToVBError(const std::exception& e) {
  // The VBError is returned by value, so a FileError passed in comes back as a plain VBError
  // without its system reason.
  if (auto* vb = dynamic_cast<const VBError*>(&e)) return *vb;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return VBError(err::kOutOfMemory, ErrorDescription(err::kOutOfMemory));
  if (dynamic_cast<const std::out_of_range*>(&e))
    return VBError(err::kSubscriptOutOfRange, ErrorDescription(err::kSubscriptOutOfRange));
  // Any other exception becomes an invalid call that keeps its own what() text.
  return VBError(err::kInvalidCall, e.what());
}

}  // namespace kelm
