// One error type for the whole program: a Visual Basic style number and description.
#pragma once
#include <stdexcept>
#include <string>

namespace kelm {

class VBError : public std::runtime_error {
 public:
  VBError(int number, std::string description);
  int Number() const { return number_; }
  const std::string& Description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// The Visual Basic run-time error numbers the program raises.
namespace err {
constexpr int kReturnWithoutGosub = 3;
constexpr int kInvalidCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kDivisionByZero = 11;
constexpr int kTypeMismatch = 13;
constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIO = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;
constexpr int kPathNotFound = 76;
constexpr int kInvalidFormat = 321;
constexpr int kApplicationDefined = 1000;
}  // namespace err

// The Visual Basic description of an error number ("Application-defined or object-defined error" when unknown).
std::string ErrorDescription(int number);

// Raises a VBError with the standard description (or the one given).
[[noreturn]] void Raise(int number, std::string description = {});

// Maps any exception to the error the program reports (VBError kept; bad_alloc is 7; others 5 with their text).
VBError ToVBError(const std::exception& e);

}  // namespace kelm
