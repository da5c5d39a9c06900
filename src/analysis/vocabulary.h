// The analysis vocabulary and the reserved-words list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// Fixed vocabulary, filled by InitAnalysisTables.
extern std::array<std::string, 12> DefTypeWords;              // 1..11 by DataTypeCode
extern std::array<std::string, 3> ScopeNames;                 // 0 Private, 1 Public, 2 Local
extern std::array<std::string, 12> IdentifierKindNames;       // 0..11
extern std::array<std::string, 7> LocalIdentifierKindNames;   // 0..6
extern std::array<std::string, 9> ProcKindNames;              // 1..8 by ProcKind

// The reserved-words list (1-based; element 0 unused).
extern std::vector<std::string> ReservedWordList;
extern std::vector<int32_t> ReservedWordObjectFlags;  // -1 where the word names an object
extern int32_t ReservedWordCount;

struct ProcRec;
// The scope a procedure is declared with, as the documents write it: "Friend"
// for a Friend procedure, else its scope name (Public or Private).
std::string ProcScopeName(const ProcRec& proc);

// Builds the analysis vocabulary and name lists (first of the start-up tables).
void InitAnalysisTables();
// Reads (mode 0) or writes (mode 1) the reserved-words list (list 0). False
// when the program cannot run on (the list is missing and the user gave up).
bool GetPut_Reserved(int mode, int list = 0);
// Position (1..n) of the word in the reserved-words list, or 0.
int32_t IsReservedWord(const std::string& word);

}  // namespace kelm
