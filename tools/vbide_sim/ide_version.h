// Which Visual Basic IDE the stand-in plays, chosen by the name it is started
// under (the links vbide_sim-3, -4_16, -4_32, -5 and -6 beside the program).
#pragma once
#include <QString>

namespace vbide_sim {

enum class IdeVersion { VB3, VB4_16, VB4_32, VB5, VB6 };

// The version for a program name (the last part of argv[0]); VB6 for any other name.
inline IdeVersion VersionOfProgramName(const QString& name) {
  if (name.endsWith("-3")) return IdeVersion::VB3;
  if (name.endsWith("-4_16")) return IdeVersion::VB4_16;
  if (name.endsWith("-4_32")) return IdeVersion::VB4_32;
  if (name.endsWith("-5")) return IdeVersion::VB5;
  return IdeVersion::VB6;
}

// VB5 and VB6 have the project explorer, the IDEOwner window and the SDI setting.
inline bool HasExplorer(IdeVersion version) { return version == IdeVersion::VB5 || version == IdeVersion::VB6; }

// "5" or "6" for the registry key of the SDI setting.
inline QString RegistryVersion(IdeVersion version) { return version == IdeVersion::VB5 ? "5" : "6"; }

}  // namespace vbide_sim
