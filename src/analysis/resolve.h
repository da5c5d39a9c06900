// Reference resolution, the last steps of a thorough analysis: which listed
// files the project uses, reference marks shared among declarations of one
// name, and the uses of type-library names and of the project's Object and
// Reference entries.
//
// ResolveFileReferences and ResolveReferences are declared with the other
// passes in passes.h:
// - ResolveFileReferences sets Referenced of every listed file to -1 (used) or
//   0. It has no error routine of its own: a fault (an index outside its
//   table) raises to the caller. Running it again gives the same flags, except
//   that files whose declarations have gained uses since are now referenced.
// - ResolveReferences shares reference values and RefBy lists among
//   same-named declarations, between procedures and Declares of one name and
//   from enum members to their enum, then runs ResolveOLEReferences. Faults go
//   to the error routine as "ResolveReferences": Retry repeats the failed
//   step, Ignore goes on with the next one, Abort sets CancelFlag and leaves
//   without resolving the OLE references.
#pragma once
#include "analysis/passes.h"
#include "analysis/records.h"

namespace kelm {

// Counts the uses of type-library names by the unresolved type names and the
// control classes, and marks the Object and Reference entries the code uses.
// Faults go to the error routine as "ResolveOLEReferences": Retry repeats the
// failed step, Ignore goes on with the next one, Abort sets CancelFlag and
// leaves.
void ResolveOLEReferences(VBProjectRec& project);

}  // namespace kelm
