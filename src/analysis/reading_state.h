// The state of one run of routine reading that its parts share: the work list
// and modes of the driver, the procedure being read with the name indexes of
// its local tables, and what one statement of the second reading reported.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/name_presence.h"
#include "analysis/reading_journal.h"
#include "analysis/records.h"

namespace kelm::reading {

// One statement as the statement routine delivers it.
struct Statement {
  std::string text;
  int32_t line = 0;           // its first physical line, counted from the procedure's first body line
  int32_t physicalLines = 1;  // lines joined by " _"
  bool label = false;         // the statement is a label (a line number, or a name at its line's start, before a ":")
};

// What the local tables hold under one name for the procedure being read
// (table indexes, 0 for none; the first entry of a name wins).
struct LocalNames {
  int32_t variable = 0, parameter = 0, label = 0, constant = 0;
};

// The item a member may belong to (an entry of the context stacks).
struct Context {
  bool active = false;
  int32_t component = 0;
  int32_t itemClass = 0;
  int32_t dataType = 0;
  int32_t typeDetail = 0;
  int32_t itemIndex = 0;
  bool isVariable = false;  // a local or module variable, parameter or type member
  int32_t kind = 0;         // its reference kind
  std::string name;         // the token that named it
  bool external = false;    // a member of a control, or of such a member: outside the project
};
// Levels 0 to 64 of each context stack.
constexpr int32_t kContextLevels = 65;

struct Run {
  Run(VBProjectRec& p, std::vector<ProjectFileRec>& f) : project(p), files(f) {}
  VBProjectRec& project;
  std::vector<ProjectFileRec>& files;

  // Work list, by procedure index (and by module variable for the last one).
  std::vector<uint8_t> toRead, declarationsDone, sameNameProcsDone, sameNameVarsDone;
  int32_t pass = 0;
  bool finalMode = false;
  // Reading the procedures no entry reaches: what they call is referenced, not reached.
  bool readingUnreached = false;
  bool inference = true;  // off under /IR=0
  int32_t debugMode = 0;

  // The procedure being read.
  int32_t proc = 0;
  int32_t component = 0;
  std::string ownCode;  // its ItemCode
  int16_t block = 0;    // the current conditional-compilation block
  std::unordered_map<std::string, LocalNames> locals;  // by folded name
  // Its runs of the literal and unresolved tables, by text (literals respect case).
  std::unordered_map<std::string, int32_t> strings, numbers, unresolved;
  // Item codes this reading of the procedure has put into its RefTo list, and
  // the items' lists (by address) it has put its own code into.
  std::unordered_set<std::string> referenced, referencedBy;
  // Indexes of the run (token resolution): like-named procedures and module
  // variables by folded name, the Property procedures of a component by
  // component and folded name (Set, Get, Let), Collection records by folded name.
  std::unordered_map<std::string, std::vector<int32_t>> procTwins, variableTwins;
  std::unordered_map<std::string, std::array<int32_t, 3>> properties;
  std::unordered_map<std::string, int32_t> collections;
  // The tables that hold each name of the declaration tables.
  NamePresence names;
  // The length each cross-reference list had when the run began (lists not
  // named were empty): a reference already recorded can only stand in that part.
  std::unordered_map<const std::string*, size_t> listStart;
  // What the second reading of the procedure recorded in the tables.
  ReadingJournal journal;
  std::string scratchKey;  // see ScratchKey
  int32_t withDepth = 0;
  std::array<Context, kContextLevels> withContext;
  // The member contexts of the statement being resolved, by parenthesis depth,
  // and the places of its "=" signs and date literals (kept buffers).
  std::array<Context, kContextLevels> memberContext;
  std::vector<size_t> equalSigns;
  std::vector<size_t> keywordStarts;  // the statement's words of the language's statements
  std::vector<std::pair<size_t, size_t>> dateLiterals;

  // The statement being read (second reading).
  bool giveUp = false;   // a token asked to give up on the procedure
  bool unusual = false;  // an unusual event was written for it
  std::string trace;     // the token trace (debug mode)
  std::vector<std::string> notes;  // unusual events, written with the statement
};

// Folded form of a name for the indexes above.
std::string NameKey(const std::string& name);
// The same in the run's scratch key, valid until the next call (no allocation
// once the key has grown to the longest name).
const std::string& ScratchKey(Run& run, const std::string& name);

}  // namespace kelm::reading
