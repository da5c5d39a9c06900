// The text of an object database file (".odf"): reading the object description
// that CreateODF writes, and writing the database in the program's layout.
//
// The layout, lines ending in CR LF:
//   [General] with TypeLib, GUID, Version, Date (mm/dd/yyyy) and Description;
//   then the counts CoClasses, Dispinterfaces, ConstantGroups, Constants with
//   ConstantsOffset, Procedures with ProcOffset, each only when not zero (an
//   offset is the 1-based byte position of the first line after its section
//   header, 8 digits);
//   then, each after an empty line and only when not empty: [CoClasses],
//   [Dispinterfaces] and [ConstantGroups] with the keys 1, 2, ... in name
//   order; [Constants] with one "name value" line each and [Procedures] with
//   one name per line, in the order of that text. Orders are case-insensitive.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm {

// One library's names. The lists are 1-based (element 0 unused).
struct ODFContents {
  std::string TypeLib, Version, Description, GUID;
  std::string Date;  // mm/dd/yyyy
  std::vector<std::string> CoClasses{""}, Dispinterfaces{""}, ConstantGroups{""}, Constants{""}, Procedures{""};
};

// 0 when s equals an element of list (1-based) without regard to case, else -1.
int32_t IsNotInList(const std::string& s, const std::vector<std::string>& list);

// Sets index (1 To count) to the positions of list's strings in ascending
// case-insensitive order; equal strings keep their list order.
void SortIndexByName(int32_t count, const std::vector<std::string>& list, std::vector<int32_t>& index);

// Reads an object description (CreateODF's output) into contents: the lines
// before the one whose key is "TypeLib" are skipped; each list takes a name
// once. onLine (may be empty) receives "first token:second token" of every
// line with two tokens or more. False when there is no TypeLib line.
bool ReadObjectDescription(const std::string& text, ODFContents& contents,
                           const std::function<void(const std::string&)>& onLine = {});

// The database text in the layout above; "" when it would be too long for its
// 8-digit offsets.
std::string ODFText(const ODFContents& contents);

}  // namespace kelm
