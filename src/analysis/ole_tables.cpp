#include "analysis/ole_tables.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/odf.h"
#include "analysis/passes.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/ini_access.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

// One of the five tables, as the database file names it.
struct OLETable {
  const char* name;       // its section, and its count key in [General]
  const char* offsetKey;  // the key of its first line for the tables read as lines ("" for numbered keys)
  std::vector<OLEMemberRec>* table;
  int32_t* count;
  std::vector<int32_t>* index;
};

std::array<OLETable, 5> Tables() {
  return {{{"CoClasses", "", &OLECoClassTable, &NumOLECoClasses, &OLECoClassIndex},
           {"Dispinterfaces", "", &OLEDispinterfaceTable, &NumOLEDispinterfaces, &OLEDispinterfaceIndex},
           {"ConstantGroups", "", &OLEConstantGroupTable, &NumOLEConstantGroups, &OLEConstantGroupIndex},
           {"Constants", "ConstantsOffset", &OLEConstantTable, &NumOLEConstants, &OLEConstantIndex},
           {"Procedures", "ProcOffset", &OLEProcedureTable, &NumOLEProcedures, &OLEProcedureIndex}}};
}

constexpr size_t kConstantsTable = 3;

// Makes a table agree with its count (entry 0 unused); a count beyond the
// table's entries is cut back to them.
void Normalise(const OLETable& t) {
  if (t.table->empty()) t.table->emplace_back();
  *t.count = std::clamp<int32_t>(*t.count, 0, static_cast<int32_t>(t.table->size()) - 1);
  t.table->resize(static_cast<size_t>(*t.count) + 1);
}

// The names of keys 1..count of a section, in key order.
std::vector<std::string> NumberedNames(const std::string& file, const char* section, int32_t count) {
  std::vector<std::pair<int32_t, std::string>> found;
  for (const std::string& key : ini::KeyNames(file, section)) {
    if (key.empty() || key.size() > 10 || key[0] == '0' || key.find_first_not_of("0123456789") != std::string::npos)
      continue;
    int64_t k = std::stoll(key);
    if (k < 1 || k > count) continue;
    std::optional<std::string> value = ini::Read(file, section, key);
    if (value && !value->empty()) found.emplace_back(static_cast<int32_t>(k), std::move(*value));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

// Up to count names from the lines that start at the 1-based byte offset.
std::vector<std::string> LineNames(const std::string& bytes, int32_t offset, int32_t count, bool constants) {
  std::vector<std::string> names;
  if (offset < 1 || static_cast<size_t>(offset) > bytes.size()) return names;
  size_t pos = static_cast<size_t>(offset) - 1;
  for (int32_t n = 0; n < count && pos < bytes.size(); ++n) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + pos, end - pos);
    pos = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (vb::Trim(line).empty() || line.front() == '[') break;
    std::string name = constants ? std::string(line.substr(0, line.find(' '))) : vb::Trim(line);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

int32_t SettingOr(const std::string& file, const char* key, int32_t defaultValue) {
  return ini::Read(file, "General", key) ? GetINIInt("General", key, file) : defaultValue;
}

void RebuildIndex(const OLETable& t) {
  Normalise(t);
  std::vector<int32_t>& index = *t.index;
  const std::vector<OLEMemberRec>& table = *t.table;
  index.assign(static_cast<size_t>(*t.count) + 1, 0);
  std::iota(index.begin() + 1, index.end(), 1);
  std::stable_sort(index.begin() + 1, index.end(), [&](int32_t a, int32_t b) {
    return cp1252::CompareNoCase(table[static_cast<size_t>(a)].Name, table[static_cast<size_t>(b)].Name) < 0;
  });
}

// True when the entry's library is the one named.
bool IsLanguageEntry(int32_t index) {
  return index >= 1 && index <= NumODFs && index < static_cast<int32_t>(ODFCatalog.size()) &&
         cp1252::EqualsNoCase(ODFCatalog[static_cast<size_t>(index)].TypeLib, kLanguageLibrary);
}

constexpr const char* kNoTypeLibraryMark = "(NoTlb)";

}  // namespace

void ClearOLETables() {
  for (const OLETable& t : Tables()) {
    t.table->assign(1, OLEMemberRec{});
    *t.count = 0;
    t.index->assign(1, 0);
  }
}

int32_t LoadODFNames(int32_t catalogIndex) {
  if (catalogIndex < 1 || catalogIndex > NumODFs || catalogIndex >= static_cast<int32_t>(ODFCatalog.size())) return 0;
  const std::string file = ODFCatalog[static_cast<size_t>(catalogIndex)].FileName;
  std::string bytes;
  if (!platform::ReadWholeFile(file, bytes)) {
    if (platform::Stamp(file).exists) Raise(err::kPathFileAccess);
    return 0;
  }
  const auto tables = Tables();
  std::array<std::vector<std::string>, 5> names;
  for (size_t k = 0; k < tables.size(); ++k) {
    const OLETable& t = tables[k];
    int32_t count = std::max(0, SettingOr(file, t.name, 0));
    if (count == 0) continue;
    if (*t.offsetKey == '\0')
      names[k] = NumberedNames(file, t.name, count);
    else
      names[k] = LineNames(bytes, SettingOr(file, t.offsetKey, 1), count, k == kConstantsTable);
  }
  int32_t added = 0;
  for (size_t k = 0; k < tables.size(); ++k) {
    const OLETable& t = tables[k];
    Normalise(t);
    for (std::string& name : names[k]) {
      OLEMemberRec m;
      m.ODFIndex = catalogIndex;
      m.Name = std::move(name);
      t.table->push_back(std::move(m));
    }
    *t.count += static_cast<int32_t>(names[k].size());
    added += static_cast<int32_t>(names[k].size());
  }
  return added;
}

void RebuildOLEIndexes() {
  for (const OLETable& t : Tables()) RebuildIndex(t);
}

void LoadOLELibraries(VBProjectRec& project) {
  if (project.VBVersion < 4) return;
  Settings& s = CurrentSettings();
  if (s.General[gen::CreateMissingODF] != 0) CreateMissingODFs(project);
  if (CancelFlag) return;
  if (!IsLanguageEntry(VBVBAIndex)) VBVBAIndex = FindVBVBAIndex();
  const auto tables = Tables();
  for (const OLETable& t : tables) Normalise(t);
  std::array<int32_t, 5> before{};
  for (size_t k = 0; k < tables.size(); ++k) before[k] = *tables[k].count;

  const int32_t objects = std::clamp<int32_t>(project.ObjectCount, 0, static_cast<int32_t>(ObjectRefs.size()) - 1);
  const int32_t references =
      std::clamp<int32_t>(project.ReferenceCount, 0, static_cast<int32_t>(ReferenceRefs.size()) - 1);
  int32_t filesLoaded = 0;
  Steps steps("LoadOLELibraries");
  // Loads one catalogue entry when it is not loaded yet; false when the load is to stop.
  auto load = [&](int32_t entry) {
    if (entry < 1 || entry > NumODFs || entry >= static_cast<int32_t>(ODFCatalog.size())) return true;
    ODFCatalogRec& e = ODFCatalog[static_cast<size_t>(entry)];
    if (e.Loaded != 0) return true;
    WaitMS(10);
    if (CancelFlag) return false;
    return steps.Run([&] {
      StatusAction("Loading OLE Libraries");
      StatusFile(e.TypeLib + " (" + platform::PathInMessage(GetFileNamePart(e.FileName)) + ")");
      LoadODFNames(entry);
      e.Loaded = -1;
      ++filesLoaded;
      if (DisplayUpdating != 0)
        StatusComplete(PercentText(static_cast<double>(filesLoaded) / (objects + references + 1)));
    });
  };
  auto link = [&](std::vector<OLERefRec>& refs, int32_t count, int32_t sign) {
    for (int32_t i = 1; i <= count; ++i) {
      OLERefRec& r = refs[static_cast<size_t>(i)];
      int32_t entry = FindCatalogEntry(r.LIBID, r.Version);
      if (entry != 0) {
        ODFCatalog[static_cast<size_t>(entry)].Link = sign * i;
        if (!load(entry)) return false;
        continue;
      }
      r.Referenced = -1;
      if (s.General[gen::DebugMode] != 0) {
        if (!std::string_view(r.Name).ends_with(kNoTypeLibraryMark)) r.Name += kNoTypeLibraryMark;
      }
    }
    return true;
  };
  if (load(VBVBAIndex) && link(ObjectRefs, objects, 1)) link(ReferenceRefs, references, -1);

  // The indexes follow the tables even when the load stopped part-way.
  bool grown = false;
  for (size_t k = 0; k < tables.size(); ++k) grown = grown || *tables[k].count != before[k];
  if (!grown) return;
  StatusAction("Sorting OLE Libraries");
  for (size_t k = 0; k < tables.size(); ++k) {
    if (*tables[k].count == before[k]) continue;
    StatusFile(tables[k].name);
    RebuildIndex(tables[k]);
    if (DisplayUpdating != 0) StatusComplete(PercentText(1.0));
  }
}

}  // namespace kelm
