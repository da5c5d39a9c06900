// Aids of the tests of the program's writers: a type library to make an object
// database of, a window to capture into a bitmap.
#include "analysis/tables.h"
#include "app_testing.h"
#include "fake_windows.h"
#include "generate/bmp_capture.h"

namespace kelm::testing {

void ReferToNewLibrary(VBProjectRec& project, const std::string& folder) {
  WriteFile(folder + "/lib.txt",
            "KELM-TYPELIB 1\r\nTypeLib=alib, 1.0, alib library\r\n"
            "GUID={6B263850-900B-11D0-9484-00A0C91110ED}\r\nCoclass Thing\r\n");
  project.File.Directory = folder + "/";
  OLERefRec ref;
  ref.LIBID = "{6B263850-900B-11D0-9484-00A0C91110ED}";
  ref.Version = "1.0";
  ref.TypeLib32 = "lib.txt";
  ref.Name = "alib";
  ObjectRefs = {OLERefRec{}, ref};
  ReferenceRefs = {OLERefRec{}};
  project.ObjectCount = 1;
  project.ReferenceCount = 0;
}

bool CaptureSmallWindow(const std::string& file) {
  FakeWindowSystem desktop;
  FakeWindow form;
  form.Rect = {0, 0, 4, 2};
  int32_t depth = 24;
  return WinBMPToFile(desktop.Add(form), depth, file);
}

}  // namespace kelm::testing
