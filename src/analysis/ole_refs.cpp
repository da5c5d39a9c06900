#include "analysis/ole_refs.h"

#include <vector>

#include "analysis/tables.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

constexpr size_t kRegValueMax = 254;  // what a 255-character buffer holds with its terminating zero
constexpr size_t kKeyNameMax = 255;   // the longest name of a registry key

// The value of the IDE's cache file for a library version ("" when none).
std::string CachedTypeLib(const std::string& key) {
  if (WindowsDir.empty()) return {};
  std::string vbIni = AddBackslash(WindowsDir) + "vb.ini";
  if (!FileExists(vbIni)) return {};
  // The IDE's settings are only read here: a link at their name is followed.
  ini::MarkReadForData(vbIni);
  return ini::ReadString(vbIni, "cache", key, "");
}

// The probe after version: 0.0, 0.1 ... 0.9, 1.0 ... 9.9, A.0 ... F.9, 10.0 ...
// with the major part in hexadecimal; "" after 99.9.
std::string NextProbe(int& major, int& minor) {
  if (major < 0) {
    major = 0;
    minor = 0;
  } else if (++minor > 9) {
    minor = 0;
    ++major;
  }
  if (major > 0x99) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X.%d", major, minor);
  return buf;
}

bool Pending(const std::vector<bool>& pending, size_t i) { return i < pending.size() && pending[i]; }

void CompleteFromClass(OLERefRec& r, const std::string& classId) {
  std::string base = "CLSID\\" + classId;
  r.CLSID = classId;
  if (r.Name.empty()) RegQueryValueString(base, r.Name);
  if (r.ProgID.empty()) RegQueryValueString(base + "\\ProgID", r.ProgID);
  for (const char* sub : {"InprocServer", "InprocHandler", "LocalServer"})
    if (r.InprocServer16.empty()) RegQueryValueString(base + "\\" + sub, r.InprocServer16);
  for (const char* sub : {"InprocServer32", "InprocHandler32", "LocalServer32"})
    if (r.InprocServer32.empty()) RegQueryValueString(base + "\\" + sub, r.InprocServer32);
}

bool Complete(const OLERefRec& r) {
  return !r.Name.empty() && !r.ProgID.empty() && (!r.InprocServer16.empty() || !r.InprocServer32.empty());
}

std::string Unresolved(const std::string& rawLine, char separator) {
  size_t p = rawLine.rfind(separator);
  std::string text = vb::Trim(p == std::string::npos ? rawLine : rawLine.substr(p + 1));
  return "Unresolved: \"" + text + "\"";
}

bool OleRefsContain(const std::string& text, const std::string& part) {
  return cp1252::FindNoCase(text, part) != std::string::npos;
}

}  // namespace

bool RegQueryValueString(const std::string& keyPath, std::string& value) {
  std::optional<std::string> v = platform::registry::QueryDefault(keyPath);
  if (!v) return false;
  std::string text = *v;
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  if (text.size() > kRegValueMax) return false;
  value = vb::Trim(text);
  return true;
}

void ParseReferenceLine(OLERefRec& ref) {
  const std::string& raw = ref.RawLine;
  size_t open = raw.find('{');
  if (open == std::string::npos) return;
  size_t close = raw.find('}', open);
  if (close == std::string::npos) return;
  ref.LIBID = raw.substr(open, close - open + 1);
  std::string rest = raw.substr(close + 1);
  std::string version, locale;
  int separators = 0;
  std::string field;
  for (char c : rest) {
    if (c == '#' || c == ';') {
      ++separators;
      if (separators == 2) version = field;
      if (separators == 3) {
        locale = field;
        break;
      }
      field.clear();
    } else {
      field += c;
    }
  }
  if (separators == 1) version = field;  // the line ends after the version
  if (separators == 2) locale = field;
  ref.Language = locale;
  // A registry key name holds at most 255 characters: a longer braced text
  // names no registered library, and probing its versions would only take time.
  if (ref.LIBID.size() > kKeyNameMax) return;

  std::string probe = version;
  int major = -1, minor = 0;
  std::string description;
  bool found = false;
  while (true) {
    std::string key = ref.LIBID + "#" + probe;
    std::string cached = CachedTypeLib(key);
    if (!cached.empty()) {
      if (cached.find("32") != std::string::npos) ref.CachedTypeLib32 = cached;
      else ref.CachedTypeLib16 = cached;
    }
    if (RegQueryValueString("TypeLib\\" + ref.LIBID + "\\" + probe, description)) {
      found = true;
      break;
    }
    probe = NextProbe(major, minor);
    if (probe.empty()) break;
  }
  if (!found) return;
  ref.Name = description;
  ref.Version = probe;
  std::string base = "TypeLib\\" + ref.LIBID + "\\" + probe + "\\" + locale + "\\";
  RegQueryValueString(base + "Win16", ref.TypeLib16);
  RegQueryValueString(base + "Win32", ref.TypeLib32);
}

void QueryRegistryForReferences(const VBProjectRec& project) {
  size_t objects = static_cast<size_t>(std::max<int32_t>(0, project.ObjectCount));
  size_t references = static_cast<size_t>(std::max<int32_t>(0, project.ReferenceCount));
  objects = std::min(objects, ObjectRefs.empty() ? size_t{0} : ObjectRefs.size() - 1);
  references = std::min(references, ReferenceRefs.empty() ? size_t{0} : ReferenceRefs.size() - 1);
  std::vector<bool> objectPending(objects + 1, true), referencePending(references + 1, true);
  objectPending[0] = referencePending[0] = false;
  size_t pending = objects + references;

  if (pending > 0 && platform::registry::KeyExists("CLSID")) {
    for (const std::string& classId : platform::registry::SubKeys("CLSID")) {
      if (pending == 0) break;
      std::string libId;
      if (!RegQueryValueString("CLSID\\" + classId + "\\TypeLib", libId)) continue;
      OLERefRec* match = nullptr;
      std::vector<bool>* flags = nullptr;
      size_t index = 0;
      for (size_t i = 1; i <= objects && !match; ++i)
        if (objectPending[i] && cp1252::EqualsNoCase(ObjectRefs[i].LIBID, libId)) {
          match = &ObjectRefs[i];
          flags = &objectPending;
          index = i;
        }
      for (size_t i = 1; i <= references && !match; ++i)
        if (referencePending[i] && cp1252::EqualsNoCase(ReferenceRefs[i].LIBID, libId)) {
          match = &ReferenceRefs[i];
          flags = &referencePending;
          index = i;
        }
      if (!match) continue;
      CompleteFromClass(*match, classId);
      if (Complete(*match) && Pending(*flags, index)) {
        (*flags)[index] = false;
        --pending;
      }
    }
  }

  for (size_t i = 1; i <= objects; ++i) {
    OLERefRec& r = ObjectRefs[i];
    if (!r.LIBID.empty()) continue;
    std::string progId = r.RawLine.substr(0, r.RawLine.find(';'));
    if (!RegQueryValueString(progId, r.Name)) continue;
    if (!r.Name.empty() && RegQueryValueString(progId + "\\CLSID", r.CLSID) && r.ProgID.empty())
      RegQueryValueString("CLSID\\" + r.CLSID + "\\ProgID", r.ProgID);
  }

  for (size_t i = 1; i <= references; ++i) {
    OLERefRec& r = ReferenceRefs[i];
    if (!r.ProgID.empty()) continue;
    if (OleRefsContain(r.Name, "DAO")) {
      r.ProgID = "DAO.*";
    } else if (r.Name.empty() && OleRefsContain(r.RawLine, "DAO")) {
      r.Name = "DAO";
      r.ProgID = "DAO.*";
    } else if (r.Name.empty() && OleRefsContain(r.RawLine, "Remote Data Object")) {
      r.Name = "Remote Data Object";
      r.ProgID = "RDO.*";
    } else if (OleRefsContain(r.Name, "Excel")) {
      r.ProgID = "Excel.*";
    } else if (OleRefsContain(r.Name, "Standard OLE")) {
      r.ProgID = "StdType.*";
    } else if (!VBKeys[0].empty() && OleRefsContain(r.Name, VBKeys[0]) && OleRefsContain(r.Name, "Development Environment")) {
      r.ProgID = "VBIDE.*";
    }
  }

  for (size_t i = 1; i <= objects; ++i)
    if (ObjectRefs[i].Name.empty()) ObjectRefs[i].Name = Unresolved(ObjectRefs[i].RawLine, ';');
  for (size_t i = 1; i <= references; ++i)
    if (ReferenceRefs[i].Name.empty()) ReferenceRefs[i].Name = Unresolved(ReferenceRefs[i].RawLine, '#');
}

}  // namespace kelm
