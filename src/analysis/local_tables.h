// The local tables of routine reading: what each procedure declares (local
// variables and constants, labels) and contains (string and numeric literals,
// names nothing resolved), kept in per-procedure runs of project-wide tables
// that ProcIndexTable locates. These are steps of ReadRoutines; errors (a
// count that overflows) reach its error routine.
#pragma once
#include <cstdint>
#include <string>

#include "analysis/reading_state.h"

namespace kelm::reading {

// Reference kinds of a literal.
constexpr int kStringLiteralKind = 14, kNumericLiteralKind = 15;

// Builds the name index of the procedure's local variables, parameters,
// labels and local constants from their runs, and empties the literal and
// unresolved indexes (the procedure's second reading starts with those runs
// empty).
void BeginProcedure(Run& run);

// The first reading of one statement: Static, Dim, ReDim and Const lists (also
// after the last " Then" of a one-line If).
void Declarations(Run& run, const Statement& statement);

// Appends a label the procedure does not have yet.
void AddLabel(Run& run, const std::string& name, int32_t line);

// Records a literal token in the procedure's run; returns its kind (string or
// numeric). The empty string literal is not recorded.
int RecordLiteral(Run& run, const std::string& token);

// Records a name nothing resolved (with the type-suffix character that
// directly follows it, when one does); true when it is new for the procedure.
bool RecordUnresolved(Run& run, const std::string& token, char suffix);

// Takes back what the second reading of the procedure recorded: its literals
// and unresolved names, the use counts it raised, the cross references it
// added and the marks it set on like-named items.
void TakeBack(Run& run);

// Cuts the local variable, local constant, label and unresolved tables to
// their counts.
void CutLocalTables(VBProjectRec& project);

}  // namespace kelm::reading
