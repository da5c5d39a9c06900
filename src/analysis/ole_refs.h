// OLE references of a project (its Object and Reference lines) and the one
// registry reader of the analysis.
#pragma once
#include <string>

#include "analysis/records.h"

namespace kelm {

// The default value of a key under HKEY_CLASSES_ROOT, trimmed. False when the
// key or its value is missing or the value does not fit 254 characters; value
// is then left as it was.
bool RegQueryValueString(const std::string& keyPath, std::string& value);

// Fills LIBID, Language, Version, Name and the type-library paths of a record
// from its RawLine, the IDE's cache file and the registry.
void ParseReferenceLine(OLERefRec& ref);

// Completes ObjectRefs (1..ObjectCount) and ReferenceRefs (1..ReferenceCount)
// from the registry's classes.
void QueryRegistryForReferences(const VBProjectRec& project);

}  // namespace kelm
