// Token resolution and cross references: the second reading of a procedure
// takes every token of every statement and decides what it names, counts one
// use of that item, records the cross reference both ways, reaches the
// procedures it names, and follows object types through member accesses,
// With blocks, Set and For Each assignments and call arguments. These are
// steps of ReadRoutines; an error (a count that overflows) reaches its error
// routine with the statement.
#pragma once
#include <string>

#include "analysis/reading_state.h"

namespace kelm::reading {

// Builds the run's indexes of like-named procedures and variables, Property
// procedures and Collection variables.
void PrepareResolution(Run& run);

// Empties the context stacks before a procedure's second reading.
void BeginReferences(Run& run);

// Resolves the tokens of one statement (label: the statement is a label of the
// procedure). run.giveUp is set when a token asked to give up on the procedure
// (never in final mode); run.trace receives the token tags and run.notes the
// unusual events while debug mode is on.
void ResolveStatement(Run& run, const std::string& statement, bool label);

}  // namespace kelm::reading
