// Project and template files: one INI section per part of the template, one key
// per record holding the record's text form.
#include "template/files.h"

#include <algorithm>
#include <unordered_set>

#include "analysis/project_state_file.h"
#include "core/shell_windows.h"
#include "core/files.h"
#include "core/ini_access.h"
#include "core/plain_names.h"
#include "core/recovery_names.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/file_sync.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"
#include "template/converter_io.h"
#include "template/converters.h"
#include "template/defaults.h"
#include "template/files_internal.h"
#include "template/project_location.h"
#include "template/vocabulary.h"

namespace kelm {

namespace tplfile {

namespace {

constexpr const char* kGeneralSection = "General";
constexpr const char* kDocumentLayout = "DocumentLayout";
constexpr const char* kUserFieldSections[2] = {"FileUserFields", "ProcUserFields"};
constexpr size_t kChunk = 2048;
constexpr int kMaxChunks = 160;
const std::string kContinued = " _";

std::string Num0(int64_t v) { return std::to_string(v); }

// A section's text is stored in at most kMaxChunks keys of kChunk characters.
bool SectionTextFits(size_t length) { return length <= kChunk * static_cast<size_t>(kMaxChunks); }
// A section a file lacks: empty, with the output file a new section has.
DocSection EmptySection() {
  DocSection s;
  s.RTFFile = 1;
  return s;
}
std::string SectionTooLong(int32_t j, size_t length) {
  return "Section " + std::to_string(j) + " is too long to be stored (" + std::to_string(length) +
         " characters; at most " + std::to_string(kMaxChunks * kChunk) + ")";
}

// Whether a list got its items 0..n; one that could not (no memory, and Ignore)
// is left without items.
template <typename T>
bool ListSized(std::vector<T>& items, int32_t n) {
  if (items.size() == static_cast<size_t>(n) + 1) return true;
  items.assign(1, T{});
  return false;
}

// Writes a key whose value is "" as "key=" (a template's keys are never deleted one by one).
void Put(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  ini::Write(file, section, key, value);
}

void ReportCutShort(const std::string& key, const std::string& section) {
  LoadReport::Add(key + " of [" + section +
                  "] is cut short (a field or a closing brace is missing); it was read as far as it goes");
}

// Reads one item's line with read, and reports the line when it was cut short.
template <typename Read>
bool ReadItemLine(const std::string& key, const std::string& section, Read read) {
  conv::CutShortCheck check;
  const bool readOk = read();
  if (check.Found()) ReportCutShort(key, section);
  return readOk;
}

template <typename T>
Result ReadItems(const char* proc, const std::string& file, const char* section, const char* countKey,
                 const char* itemKey, std::vector<T>& items, bool (*read)(const std::string&, T&)) {
  Steps steps(proc);
  int32_t n = 0;
  std::vector<bool> present;
  if (!ReadCount(steps, file, section, countKey, itemKey, n, &present)) return std::nullopt;
  if (!steps.Run([&] { items.assign(static_cast<size_t>(n) + 1, T{}); })) return std::nullopt;
  if (!ListSized(items, n)) return 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (!present[static_cast<size_t>(i)]) continue;  // reported; the item stays cleared
    bool inner = true;
    if (!steps.Run([&] {
          const std::string key = itemKey + std::to_string(i);
          const std::string value = GetINIString(section, key, file);
          inner = ReadItemLine(key, section, [&] { return read(value, items[static_cast<size_t>(i)]); });
        }) ||
        !inner)
      return std::nullopt;
  }
  return n;
}

template <typename T>
Result WriteItems(const char* proc, const std::string& file, const char* section, const char* countKey,
                  const char* itemKey, const std::vector<T>& items, bool (*write)(const T&, std::string&)) {
  Steps steps(proc);
  int32_t n = UpperBound(items);
  if (!steps.Run([&] {
        ini::DeleteSection(file, section);
        Put(file, section, countKey, Num0(n));
      }))
    return std::nullopt;
  for (int32_t i = 1; i <= n; ++i) {
    bool inner = true;
    if (!steps.Run([&] {
          std::string value;
          inner = write(items[static_cast<size_t>(i)], value);
          if (inner) Put(file, section, itemKey + std::to_string(i), value);
        }) ||
        !inner)
      return std::nullopt;
  }
  return -1;
}

// ---------------------------------------------------------------- user fields

Result ReadUserFieldLevel(Steps& steps, const std::string& file, const char* section, UserField& uf) {
  int32_t n = 0;
  std::vector<bool> present;
  if (!ReadCount(steps, file, section, "NumFields", "Field", n, &present)) return std::nullopt;
  // The fields of a level cannot have more values between them than the section has keys.
  const int32_t keyLimit = static_cast<int32_t>(ini::KeyNames(file, section).size());
  int32_t valuesUsed = 0;
  if (!steps.Run([&] {
        uf.Count = n;
        uf.Names.assign(static_cast<size_t>(n) + 1, std::string());
        uf.Freq.assign(static_cast<size_t>(n) + 1, 0);
        uf.NUV.assign(static_cast<size_t>(n) + 1, 0);
        uf.Values.assign(static_cast<size_t>(n) + 1, std::vector<std::string>(2));
      }))
    return std::nullopt;
  for (int32_t j = 1; j <= n; ++j) {
    const size_t J = static_cast<size_t>(j);
    bool ok = steps.Run([&] {
      // "Name,Freq,NUV": a part whose comma is missing leaves its number unchanged.
      // Both numbers are written even when zero, so a line without them was cut short.
      const std::string key = "Field" + std::to_string(j);
      std::string line = GetINIString(section, key, file);
      size_t c1 = line.find(',');
      size_t c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
      if (present[J] && (c2 == std::string::npos || c2 + 1 == line.size()))
        ReportCutShort(key, section);
      uf.Names[J] = line.substr(0, c1);
      if (c1 == std::string::npos) return;
      if (c2 == std::string::npos) return;
      uf.Freq[J] = vb::CLng(vb::Val(line.substr(c1 + 1, c2 - c1 - 1)));
      int32_t nuv = vb::CLng(vb::Val(line.substr(c2 + 1)));
      const int32_t limit = std::max(keyLimit - valuesUsed, 0);
      uf.NUV[J] = std::clamp(nuv, 0, limit);
      uf.Values[J].assign(static_cast<size_t>(std::max(uf.NUV[J], 1)) + 1, std::string());
      if (uf.NUV[J] != nuv)
        conv::In::ReportCount(("Number of values of the user field " + uf.Names[J]).c_str(), nuv, 0, limit);
    });
    if (!ok) return std::nullopt;
    valuesUsed += uf.NUV[J];
    for (int32_t i = 1; i <= uf.NUV[J]; ++i) {
      if (!steps.Run([&] {
            uf.Values[J][static_cast<size_t>(i)] = GetINIString(section, uf.Names[J] + std::to_string(i), file);
          }))
        return std::nullopt;
    }
  }
  return n;
}

Result WriteUserFieldLevel(Steps& steps, const std::string& file, const char* section, const UserField& uf) {
  const int32_t n = std::clamp(uf.Count, 0, UpperBound(uf.Names));
  std::unordered_set<std::string> keys;  // the section's keys so far, as the file compares them
  auto claim = [&keys](const std::string& key) { return keys.insert(cp1252::LowerCase(key)).second; };
  if (!steps.Run([&] {
        ini::DeleteSection(file, section);
        Put(file, section, "NumFields", Num0(n));
        claim("NumFields");
        for (int32_t j = 1; j <= n; ++j) claim("Field" + std::to_string(j));
      }))
    return std::nullopt;
  auto at = [](const auto& v, int32_t i, auto def) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : def;
  };
  // The field lines first, then the value keys of every field.
  for (int32_t j = 1; j <= n; ++j) {
    const std::string& name = uf.Names[static_cast<size_t>(j)];
    const bool valid = IsValidUserFieldName(name);
    // A field left empty by a missing key keeps its place without a complaint.
    const bool emptyItem = name.empty() && at(uf.NUV, j, 0) <= 0;
    if (!steps.Run([&] {
          std::string shown = name;
          shown.erase(
              std::remove_if(shown.begin(), shown.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; }),
              shown.end());
          // The line is read back by plain commas, so the name is never wrapped in braces.
          Put(file, section, "Field" + std::to_string(j),
              shown + "," + Num0(at(uf.Freq, j, 0)) + "," + Num0(valid ? std::max(at(uf.NUV, j, 0), 0) : 0));
          if (!valid && !emptyItem)
            Raise(err::kInvalidCall, "The user field name \"" + name + "\" can't be stored with its values");
        }))
      return std::nullopt;
  }
  for (int32_t j = 1; j <= n; ++j) {
    const std::string& name = uf.Names[static_cast<size_t>(j)];
    if (!IsValidUserFieldName(name)) continue;
    const int32_t nuv = std::max(at(uf.NUV, j, 0), 0);
    bool reported = false;
    for (int32_t i = 1; i <= nuv; ++i) {
      std::string key = name + std::to_string(i);
      if (!steps.Run([&] {
            if (!claim(key)) {
              if (reported) return;
              reported = true;
              Raise(err::kInvalidCall, "The values of the user field \"" + name +
                                           "\" clash with the keys of another field and can't all be stored");
            }
            std::string value;
            if (static_cast<size_t>(j) < uf.Values.size())
              value = at(uf.Values[static_cast<size_t>(j)], i, std::string());
            Put(file, section, key, value);
          }))
        return std::nullopt;
    }
  }
  return -1;
}

// ---------------------------------------------------------------- document layout

std::string OutputFileKey(int32_t j) { return "RTFFile" + std::to_string(j) + " of [" + kDocumentLayout + "] "; }

// What makes an output file entry unusable ("" for nothing): an entry of white
// space names no file, as a missing one; a name must stay inside the output
// folder and fit a folder entry while the run writes it.
std::string OutputFileProblem(bool blankEntry, const std::string& name) {
  if (blankEntry) return kHoldsNoFileName;
  if (name.empty()) return {};
  if (!IsPlainFileName(name)) return "names a file outside the output folder (\"" + name + "\")";
  const size_t bytes = TemplateNameOnDisk(name).size();
  if (bytes > kMaxOutputNameBytes)
    return "names a file whose name is too long (" + std::to_string(bytes) + " bytes; at most " +
           std::to_string(kMaxOutputNameBytes) + ")";
  return {};
}

// The files a run writes (2 to LastRTFOutputFile; the first takes the run's own
// name) are RTF files that Windows takes by their names (OutputFileNameProblem):
// an entry naming another is told naming it and left empty, and its sections go
// to the first file as a missing entry's do.
void LeaveOnlyRTFFilesToWrite(DocumentLayout& layout) {
  const int32_t last = std::min(layout.LastRTFOutputFile, UpperBound(layout.RTFFiles));
  for (int32_t j = 2; j <= last; ++j) {
    RTFFile& entry = layout.RTFFiles[static_cast<size_t>(j)];
    if (entry.FileName.empty()) continue;
    const std::string problem = OutputFileNameProblem(entry.FileName);
    if (problem.empty()) continue;
    LoadReport::Add(OutputFileKey(j) + problem + "; its item is left empty");
    entry = RTFFile{};
  }
}

// Two files a run writes never share a file, whatever the case of their names
// and with the trailing dots and blanks that Windows drops: a later entry
// naming the file of an earlier one is told naming both and left empty, and its
// sections go to the first file as a missing entry's do.
void LeaveOneEntryPerFile(DocumentLayout& layout) {
  const int32_t last = std::min(layout.LastRTFOutputFile, UpperBound(layout.RTFFiles));
  for (int32_t j = 3; j <= last; ++j) {
    RTFFile& later = layout.RTFFiles[static_cast<size_t>(j)];
    for (int32_t k = 2; k < j && !later.FileName.empty(); ++k) {
      const std::string& earlier = layout.RTFFiles[static_cast<size_t>(k)].FileName;
      if (earlier.empty() || !SameFileOnWindows(TemplateNameOnDisk(earlier), TemplateNameOnDisk(later.FileName)))
        continue;
      LoadReport::Add(OutputFileKey(j) + "names the file of RTFFile" + std::to_string(k) + " (\"" + later.FileName +
                      "\", \"" + earlier + "\"); its item is left empty");
      later = RTFFile{};
    }
  }
}

Result ReadDocument(const std::string& file, DocumentLayout& layout) {
  Steps steps("GetPut_DocumentToDisk");
  int32_t n = 0;
  std::vector<bool> present;
  if (!ReadCount(steps, file, kDocumentLayout, "NumSections", "Section", n, &present)) return std::nullopt;
  if (!steps.Run([&] {
        layout.NumSections = n;
        layout.Sections.assign(static_cast<size_t>(n) + 1, DocSection{});
      }))
    return std::nullopt;
  if (!ListSized(layout.Sections, n)) n = layout.NumSections = 0;
  for (int32_t j = 1; j <= n; ++j) {
    if (!present[static_cast<size_t>(j)]) {
      layout.Sections[static_cast<size_t>(j)] = EmptySection();  // reported
      continue;
    }
    std::string text;
    if (!steps.Run([&] {
          const std::string key = "Section" + std::to_string(j);
          text.clear();
          std::string value = GetINIString(kDocumentLayout, key, file);
          for (int i = 0; i < kMaxChunks - 1 && value.size() >= kContinued.size() &&
                          value.compare(value.size() - kContinued.size(), kContinued.size(), kContinued) == 0;
               ++i) {
            text.append(value, 0, value.size() - kContinued.size());
            value = ini::ReadExact(file, kDocumentLayout, key + static_cast<char>(97 + i)).value_or(std::string());
          }
          text += value;
        }))
      return std::nullopt;
    bool inner = true;
    if (!steps.Run([&] {
          inner = ReadItemLine("Section" + std::to_string(j), kDocumentLayout,
                               [&] { return ReadDocSection(text, layout.Sections[static_cast<size_t>(j)]); });
        }) ||
        !inner)
      return std::nullopt;
    // What is read can be saved: a section whose text would be too long to store
    // is refused now, and stays empty.
    std::string stored;
    if (!steps.Run([&] { inner = WriteDocSection(layout.Sections[static_cast<size_t>(j)], stored); }) || !inner)
      return std::nullopt;
    if (!SectionTextFits(stored.size())) {
      LoadReport::Add(SectionTooLong(j, stored.size()) + "; it was not read");
      layout.Sections[static_cast<size_t>(j)] = EmptySection();
    }
  }
  int32_t files = 0;
  if (!ReadCount(steps, file, kDocumentLayout, "NumRTFFiles", "RTFFile", files, &present)) return std::nullopt;
  if (!steps.Run([&] {
        layout.NumRTFFiles = files;
        layout.RTFFiles.assign(static_cast<size_t>(files) + 1, RTFFile{});
      }))
    return std::nullopt;
  if (!ListSized(layout.RTFFiles, files)) files = layout.NumRTFFiles = 0;
  for (int32_t j = 1; j <= files; ++j) {
    if (!present[static_cast<size_t>(j)]) continue;
    bool inner = true;
    bool blank = false;
    if (!steps.Run([&] {
          const std::string key = "RTFFile" + std::to_string(j);
          const std::string value = GetINIString(kDocumentLayout, key, file);
          // A name of white space holds no file name, whatever follows it; the
          // reading trims it away, so it is looked for as written too. An
          // emptied item (",,", as the program writes one) names no file silently.
          const std::string written = ini::ReadAsWritten(file, kDocumentLayout, key).value_or(std::string());
          const std::string nameWritten = written.substr(0, written.find(','));
          blank = HoldsNoFileName(value) || (!nameWritten.empty() && HoldsNoFileName(nameWritten));
          inner = ReadItemLine(key, kDocumentLayout,
                               [&] { return ReadRTFFile(value, layout.RTFFiles[static_cast<size_t>(j)]); });
        }) ||
        !inner)
      return std::nullopt;
    // A file someone else wrote names a file a run can write, inside the output folder.
    RTFFile& read = layout.RTFFiles[static_cast<size_t>(j)];
    blank = blank || (!read.FileName.empty() && HoldsNoFileName(read.FileName));
    const std::string problem = OutputFileProblem(blank, read.FileName);
    if (!problem.empty()) {
      LoadReport::Add(OutputFileKey(j) + problem + "; its item is left empty");
      read = RTFFile{};
    }
  }
  if (!steps.Run([&] {
        int32_t last = GetINIInt(kDocumentLayout, "LastRTFOutputFile", file);
        layout.LastRTFOutputFile = std::clamp(last, 0, files);
        if (layout.LastRTFOutputFile != last) conv::In::ReportCount("LastRTFOutputFile", last, 0, files);
      }))
    return std::nullopt;
  LeaveOnlyRTFFilesToWrite(layout);
  LeaveOneEntryPerFile(layout);
  return n;
}

Result WriteDocument(const std::string& file, const DocumentLayout& layout) {
  Steps steps("GetPut_DocumentToDisk");
  int32_t n = layout.NumSections;
  if (!steps.Run([&] {
        ini::DeleteSection(file, kDocumentLayout);
        n = std::clamp(layout.NumSections, 0, UpperBound(layout.Sections));
        Put(file, kDocumentLayout, "NumSections", Num0(n));
        if (n != layout.NumSections)
          conv::In::ReportCount("NumSections", layout.NumSections, 0, UpperBound(layout.Sections));
      }))
    return std::nullopt;
  for (int32_t j = 1; j <= n; ++j) {
    std::string text;
    bool inner = true;
    if (!steps.Run([&] { inner = WriteDocSection(layout.Sections[static_cast<size_t>(j)], text); }) || !inner)
      return std::nullopt;
    if (!steps.Run([&] {
          const std::string key = "Section" + std::to_string(j);
          size_t chunks = text.size() / kChunk + (text.size() % kChunk != 0 ? 1 : 0);
          if (!SectionTextFits(text.size())) Raise(err::kInvalidCall, SectionTooLong(j, text.size()));
          for (size_t k = 1; k <= chunks; ++k) {
            std::string value = text.substr((k - 1) * kChunk, kChunk);
            if (k < chunks) value += kContinued;
            if (k == 1)
              Put(file, kDocumentLayout, key, value);
            else
              ini::AppendKey(file, kDocumentLayout, key + static_cast<char>(95 + k), value);
          }
        }))
      return std::nullopt;
  }
  int32_t files = layout.NumRTFFiles;
  if (!steps.Run([&] {
        files = std::clamp(layout.NumRTFFiles, 0, UpperBound(layout.RTFFiles));
        Put(file, kDocumentLayout, "NumRTFFiles", Num0(files));
        if (files != layout.NumRTFFiles)
          conv::In::ReportCount("NumRTFFiles", layout.NumRTFFiles, 0, UpperBound(layout.RTFFiles));
      }))
    return std::nullopt;
  for (int32_t j = 1; j <= files; ++j) {
    bool inner = true;
    if (!steps.Run([&] {
          std::string value;
          inner = WriteRTFFile(layout.RTFFiles[static_cast<size_t>(j)], value);
          if (inner) Put(file, kDocumentLayout, "RTFFile" + std::to_string(j), value);
        }) ||
        !inner)
      return std::nullopt;
  }
  if (!steps.Run([&] { Put(file, kDocumentLayout, "LastRTFOutputFile", Num0(layout.LastRTFOutputFile)); }))
    return std::nullopt;
  return -1;
}

// ---------------------------------------------------------------- references

struct RefCheck {
  std::vector<std::string> problems;
  // Resets value to fallback when it lies outside low..high (or is not an extra allowed value).
  void Check(int32_t& value, int32_t low, int32_t high, int32_t fallback, const std::string& what,
             int32_t alsoAllowed = INT32_MIN) {
    if ((value >= low && value <= high) || value == alsoAllowed) return;
    problems.push_back(what + " (" + std::to_string(value) + ")");
    value = fallback;
  }
};

void CheckContent(RefCheck& rc, TopicContent& c, int32_t nStyles, int32_t nTables, const std::string& where) {
  const int32_t styleFallback = nStyles >= 1 ? 1 : 0;
  rc.Check(c.Kind, 0, 3, 0, where + ": content kind");
  rc.Check(c.Styles[0], 0, nStyles, styleFallback, where + ": subheading style");
  rc.Check(c.Styles[1], 0, nStyles, styleFallback, where + ": text style");
  if (c.Kind == 1) rc.Check(c.Detail, 0, nTables, nTables >= 1 ? 1 : 0, where + ": table definition");
  if (c.Kind == 2) rc.Check(c.Detail, 0, 6, 0, where + ": file part");
  if (c.Kind == 3) rc.Check(c.Detail, 0, 3, 0, where + ": bitmap kind");
  rc.Check(c.Rows.Kind, 0, kEnumKinds - 1, 0, where + ": row enumeration kind");
}

}  // namespace

Result ReadInfo(TemplateInfo& info, const std::string& file) {
  Steps steps("GetPut_TemplateInfoToDisk");
  for (int k = 0; k <= 5; ++k) {
    if (!steps.Run([&] {
          std::string def = k == 4 ? "1.03" : k == 5 ? std::string(RunModeNames[1]) : std::string();
          info.Info[static_cast<size_t>(k)] = GetINIStringDef(kGeneralSection, std::string(TemplateInfoKeys[k]), def, file);
        }))
      return std::nullopt;
  }
  if (!steps.Run([&] {
        for (size_t m = 0; m < RunModeNames.size(); ++m)
          if (cp1252::EqualsNoCase(info.Info[5], RunModeNames[m])) {
            info.RunMode = static_cast<int16_t>(m);
            break;
          }
      }))
    return std::nullopt;
  return 0;
}

Result WriteInfo(TemplateInfo& info, const std::string& file) {
  Steps steps("GetPut_TemplateInfoToDisk");
  if (!steps.Run([&] { info.Info[5] = NameAt(RunModeNames, info.RunMode); })) return std::nullopt;
  for (int k = 0; k <= 5; ++k)
    if (!steps.Run([&] { Put(file, kGeneralSection, std::string(TemplateInfoKeys[k]), info.Info[static_cast<size_t>(k)]); }))
      return std::nullopt;
  return -1;
}

Result Styles(int mode, std::vector<Style>& styles, const std::string& file) {
  if (mode == 0)
    return ReadItems("GetPut_StyleSheetToDisk", file, "StyleSheet", "NumStyles", "Style", styles, ReadStyle);
  return WriteItems("GetPut_StyleSheetToDisk", file, "StyleSheet", "NumStyles", "Style", styles, WriteStyle);
}

Result Layouts(int mode, std::vector<PageLayout>& layouts, const std::string& file) {
  if (mode == 0)
    return ReadItems("GetPut_PageLayoutsToDisk", file, "PageLayouts", "NumLayouts", "Layout", layouts, ReadPageLayout);
  return WriteItems("GetPut_PageLayoutsToDisk", file, "PageLayouts", "NumLayouts", "Layout", layouts, WritePageLayout);
}

Result Tables(int mode, std::vector<TableFormat>& tables, const std::string& file) {
  if (mode == 0)
    return ReadItems("GetPut_TablesToDisk", file, "TableDefs", "NumTables", "Table", tables, ReadTableFormat);
  return WriteItems("GetPut_TablesToDisk", file, "TableDefs", "NumTables", "Table", tables, WriteTableFormat);
}

Result UserFields(int mode, std::array<UserField, kNumUserFieldLevels>& fields, const std::string& file) {
  const std::string& f =
      file.empty() ? (DefaultsFile.empty() ? platform::ProgramFile("Defaults.ini") : DefaultsFile) : file;
  Steps steps("GetPut_UserFieldsToDisk");
  int32_t total = 0;
  for (int level = 0; level <= 1; ++level) {
    Result r = mode == 0 ? ReadUserFieldLevel(steps, f, kUserFieldSections[level], fields[static_cast<size_t>(level)])
                         : WriteUserFieldLevel(steps, f, kUserFieldSections[level], fields[static_cast<size_t>(level)]);
    if (!r) return std::nullopt;
    total += mode == 0 ? *r : 0;
  }
  return mode == 0 ? total : -1;
}

Result Document(int mode, DocumentLayout& layout, const std::string& file) {
  return mode == 0 ? ReadDocument(file, layout) : WriteDocument(file, layout);
}

bool CheckReferences(TemplateData& d, const char* procName) {
  RefCheck rc;
  const int32_t nStyles = UpperBound(d.Styles), nLayouts = UpperBound(d.PageLayouts), nTables = UpperBound(d.TableDefs);
  const int32_t styleFallback = nStyles >= 1 ? 1 : 0;
  for (int32_t i = 1; i <= nStyles; ++i) {
    Style& s = d.Styles[static_cast<size_t>(i)];
    const std::string where = "Style " + std::to_string(i);
    rc.Check(s.BasedOn, 0, nStyles, kNoBasedOn, where + ": based-on style", kNoBasedOn);
    rc.Check(s.Next, 0, nStyles, i, where + ": next style");
  }
  for (int32_t i = 1; i <= nLayouts; ++i)
    for (int k = 0; k < 3; ++k)
      rc.Check(d.PageLayouts[static_cast<size_t>(i)].Styles[static_cast<size_t>(k)], 0, nStyles, styleFallback,
               "Page layout " + std::to_string(i) + ": default style");
  for (int32_t i = 1; i <= nTables; ++i)
    rc.Check(d.TableDefs[static_cast<size_t>(i)].Style, 0, nStyles, 0,
             "Table definition " + std::to_string(i) + ": style");
  DocumentLayout& l = d.Layout;
  for (int32_t j = 1; j <= std::min(l.NumSections, UpperBound(l.Sections)); ++j) {
    DocSection& s = l.Sections[static_cast<size_t>(j)];
    const std::string where = "Section " + std::to_string(j);
    rc.Check(s.PageLayout, 0, nLayouts, nLayouts >= 1 ? 1 : 0, where + ": page layout");
    if (l.LastRTFOutputFile >= 1) rc.Check(s.RTFFile, 1, l.LastRTFOutputFile, 1, where + ": output file");
    rc.Check(s.Subtopics.Kind, 0, kEnumKinds - 1, 0, where + ": enumeration kind");
    for (int t = 0; t <= 1; ++t) {
      TopicTemplate& tp = s.Topics[static_cast<size_t>(t)];
      const std::string topic = where + (t == 0 ? ", main topic" : ", enumerated topic");
      rc.Check(tp.TitleStyle, 0, nStyles, styleFallback, topic + ": title style");
      for (int32_t i = 1; i <= tp.ContentCount; ++i)
        CheckContent(rc, tp.Contents[static_cast<size_t>(i)], nStyles, nTables, topic + ", item " + std::to_string(i));
    }
  }
  const int cats[] = {cat::Styles, cat::PageLayouts, cat::TableDefs, cat::UserFields, cat::DocumentLayout};
  for (int c : cats)
    rc.Check(d.Current[static_cast<size_t>(c)], 0, std::max(d.Counts[static_cast<size_t>(c)], 0), 0,
             "Current item of " + std::string(TemplateCategoryNames[static_cast<size_t>(c)]));
  if (rc.problems.empty()) return true;
  return RunStep(procName, [&] {
    if (rc.problems.empty()) return;  // a retry: already reset
    std::string text = "The file refers to items it does not hold; these references were reset:";
    for (size_t i = 0; i < rc.problems.size() && i < 10; ++i) text += "\r\n" + rc.problems[i];
    if (rc.problems.size() > 10) text += "\r\n... and " + std::to_string(rc.problems.size() - 10) + " more";
    rc.problems.clear();
    Raise(err::kSubscriptOutOfRange, text);
  });
}

namespace {
std::vector<std::string>* g_loadProblems = nullptr;  // the outermost load report's list
}  // namespace

LoadReport::LoadReport() : outer_(g_loadProblems == nullptr) {
  if (outer_) g_loadProblems = &problems_;
}

LoadReport::~LoadReport() {
  if (outer_) g_loadProblems = nullptr;
}

bool LoadReport::HasProblems() { return g_loadProblems != nullptr && !g_loadProblems->empty(); }

void LoadReport::Add(std::string problem) {
  if (g_loadProblems != nullptr) g_loadProblems->push_back(std::move(problem));
}

bool LoadReport::Finish(const char* procName) {
  if (!outer_ || problems_.empty()) return true;
  return RunStep(procName, [&] {
    if (problems_.empty()) return;  // a retry: already reported
    constexpr size_t kShown = 10;
    std::string text =
        "The file's counts and item keys do not agree, an item line is cut short, or an item could not be kept; "
        "the rest was read:";
    for (size_t i = 0; i < problems_.size() && i < kShown; ++i) text += "\r\n" + problems_[i];
    if (problems_.size() > kShown) text += "\r\n... and " + std::to_string(problems_.size() - kShown) + " more";
    problems_.clear();
    Raise(err::kSubscriptOutOfRange, text);
  });
}

bool FlushBatch(ini::Batch& batch, const std::string& file, const char* procName) {
  // Retry saves again; what the batch holds stays pending until it ends.
  bool saved = false;
  RunStep(procName, [&] {
    std::string failed;
    saved = batch.Commit(&failed);
    // The file that failed is told with the system's reason; a claim of its
    // name that was lost is the claimer's to handle.
    if (!saved && !platform::NewNamesOnly::Lost(file))
      Raise(err::kPathFileAccess, "The file " +
                                      (failed.empty() ? platform::PathInMessage(file) + " could not be written" : failed) +
                                      "; it is unchanged");
  });
  return saved;
}

}  // namespace tplfile

// ---------------------------------------------------------------- public routines

namespace {

// Whether a section of that name belongs to a project or template file.
bool IsTemplateSection(const std::string& name) {
  static constexpr const char* kPartSections[] = {"General",        "StyleSheet",     "PageLayouts",   "TableDefs",
                                                  "FileUserFields", "ProcUserFields", "DocumentLayout"};
  for (const char* part : kPartSections)
    if (cp1252::EqualsNoCase(name, part)) return true;
  return tplfile::IsSettingsSection(name);
}

// Whether the file holds at least one section of a project or template file.
bool HoldsTemplateSection(const std::string& file) {
  for (const std::string& name : ini::SectionNames(file))
    if (IsTemplateSection(name)) return true;
  return false;
}

constexpr const char* kVBDataKey = "VBDataFile";
constexpr const char* kSaveStampKey = "VBDataStamp";
constexpr const char* kSavedInKey = "SavedInFolder";

std::string VBDataExtension() {
  const std::string e3 = CurrentSettings().Extensions[ext::VBData];
  return e3.empty() ? std::string(".kmb") : vb::Left(e3, 4);
}

// Where a project file read from file finds its VB data file, and whether the
// project file was saved in another folder.
struct Companions {
  std::string folder;   // the project file's folder now: where the links at its name lead
  std::string savedIn;  // the folder it was saved in ("" when unknown)
  bool moved = false;   // savedIn is another place
  bool dataMoved = false;
};

// Whether the VB data file stored was named after the project file at
// projectFile, as saves before the folder was stored named it: its last four
// characters replaced, or as VBDataNameFor names it.
bool NamedAfter(const std::string& stored, const std::string& projectFile) {
  const std::string name = GetFileNamePart(projectFile);
  return GetFileNamePart(stored) == vb::Left(name, static_cast<int64_t>(name.size()) - 4) + VBDataExtension() ||
         GetFileNamePart(stored) == GetFileNamePart(VBDataNameFor(projectFile));
}

// The project file that owns the VB data file vbData it reads, file: a save of
// file writes its VB data back there. A recovery copy's analysis is owned by
// no project file: it stays as the copy's write left it, and a project read
// from the copy (renamed, or through a link) saves an analysis file of its own.
std::string OwnerOfVBData(const std::string& vbData, const std::string& file) {
  return IsRecoveryCopyName(vbData) ? std::string() : file;
}

Companions FindVBDataFile(TemplateData& data, const std::string& file) {
  Companions c;
  const std::string stored = platform::StoredPath(GetINIString("General", kVBDataKey, file));
  // The project file is where the links at its name lead. Earlier saves through
  // a link named the VB data file after the link and wrote both beside it: such
  // a project file was not moved, but its next save writes beside itself.
  const std::string linked = ini::WrittenAt(file);
  c.folder = GetPathPart(linked, 1);
  c.savedIn = projloc::SavedFolder(GetINIString("General", kSavedInKey, file), stored,
                                   NamedAfter(stored, linked) || NamedAfter(stored, file));
  const bool savedElsewhere = projloc::FolderMoved(c.savedIn, c.folder);
  const bool savedBesideLink = savedElsewhere && !projloc::FolderMoved(c.savedIn, GetPathPart(file, 1));
  c.moved = savedElsewhere && !savedBesideLink;
  std::string& vbData = data.FileNames[3];
  vbData = projloc::FromProjectFolder(stored, c.folder);
  if (c.moved) {
    const std::string there = projloc::SamePlaceRelative(vbData, c.savedIn, c.folder);
    if (!there.empty() && platform::SomethingAtName(there)) {
      vbData = there;
      c.dataMoved = true;
    }
  }
  // A project file moved together with its VB data file, to a place the
  // relation does not reach, finds it beside itself. Whatever stands at a name
  // is the file there, readable or not (what cannot be read is told by its name).
  const std::string beside = AddBackslash(c.folder) + GetFileNamePart(vbData);
  if (!c.dataMoved && !c.folder.empty() && !vbData.empty() && !platform::SomethingAtName(vbData) &&
      platform::SomethingAtName(beside)) {
    vbData = beside;
    c.dataMoved = true;
  }
  // A copy that reads its original's VB data file saves a file of its own.
  data.VBDataProjectFile = (c.moved && !c.dataMoved) || savedBesideLink ? std::string() : OwnerOfVBData(vbData, file);
  return c;
}

// The Visual Basic project of a project file opened away from where it was
// saved: the one at the same place relative to it when it is there, else (the
// old one gone) the one of its name beside the project file.
bool FindVBProject(ProjectState& state, const Companions& c) {
  const FileSpec& spec = state.Project.File;
  if (spec.FullPath.empty()) return false;
  std::string there = c.moved ? projloc::SamePlaceRelative(spec.FullPath, c.savedIn, c.folder) : std::string();
  if (there.empty() || there == spec.FullPath || !platform::SomethingAtName(there)) {
    there = AddBackslash(c.folder) + spec.NameExt;
    if (c.folder.empty() || platform::SomethingAtName(spec.FullPath) || !platform::SomethingAtName(there)) return false;
  }
  projloc::RebaseProject(state, there);
  return true;
}

// Reads a project's binary VB data file, offering to look elsewhere when it
// cannot be read or does not belong to the project file. false: the project
// stands as a template.
bool ReadVBData(TemplateData& data, const std::string& file) {
  data.LocationNote.clear();
  const Companions where = FindVBDataFile(data, file);
  RemoveKilledSaveLeftovers(file, data.FileNames[3]);
  const std::string stamp = GetINIString("General", kSaveStampKey, file);
  bool chosen = false;
  for (;;) {
    bool foreign = false;
    size_t bytesAfter = 0;
    // A file the user chose for the project is taken as it is.
    const int32_t n = chosen ? GetPut_ProjectStateToDisk(vbdata::kRead, data.Project, data.FileNames[3], &bytesAfter)
                             : ReadPairedProjectState(data.Project, data.FileNames[3], stamp, foreign, &bytesAfter);
    if (n != 0) {
      if (bytesAfter > 0)
        tplfile::LoadReport::Add("The VB data file " + platform::PathInMessage(data.FileNames[3]) + " has " +
                                 std::to_string(bytesAfter) + (bytesAfter == 1 ? " byte" : " bytes") +
                                 " after its end; they were ignored");
      break;
    }
    // Why it was not read: another project's, nothing at its name, something there
    // that cannot be read, or bytes that are no VB data (told as they were read).
    const int why = foreign ? 0 : platform::ReadError(data.FileNames[3]);
    const std::string what = foreign    ? "does not belong to it: it was saved with another version of the project."
                             : why != 0 ? platform::UnreadableWords(data.FileNames[3], why, "does not exist") + "."
                                        : std::string("could not be read.");
    std::string message = "The companion binary data file (" + platform::PathInMessage(data.FileNames[3]) +
                          ") specified in the KMD file " + what +
                          "\r\n\r\nDo you want to look elsewhere for it?  If you do not, the KMD file will be loaded as a "
                          "template.";
    int answer = platform::mb::kNo;
    if (CurrentSettings().General[gen::NoStop] != 0) {
      WriteErrorLog(message + "\r\n  ==> No (unattended run)", -1);
    } else {
      answer = platform::MsgBox(message, platform::mb::kYesNo | platform::mb::kExclamation, kProductTitle);
    }
    std::string other = answer == platform::mb::kYes ? ChooseDirOrFile(-3) : std::string();
    if (other.empty()) {
      data.FileNames[3].clear();
      return false;
    }
    data.FileNames[3] = other;
    data.VBDataProjectFile = OwnerOfVBData(other, file);
    chosen = true;
  }
  // A recovery copy's analysis is the project's own only once it is saved under
  // a name of its own: until then the project has changes to save.
  if (IsRecoveryCopyName(data.FileNames[3])) data.Changed[cat::VBProjectData] = 1;
  const bool projectMoved = FindVBProject(data.Project, where);
  if (!where.dataMoved && !projectMoved) return true;
  // The note is a message like every other: its paths are shown whole and logged as 1252 text.
  using platform::PathInMessage;
  const std::string uses = "it uses the Visual Basic project " + PathInMessage(data.Project.Project.File.FullPath) +
                           " and the VB data file " + PathInMessage(data.FileNames[3]);
  data.LocationNote = PathInMessage(GetFileNamePart(file)) +
                      (where.moved ? " was saved in " + PathInMessage(where.savedIn) + "; opened in " +
                                         PathInMessage(where.folder) + ", " + uses
                                   : ": " + uses + " found beside it");
  return true;
}

}  // namespace

bool IsProjectOrTemplateSection(const std::string& name) {
  return IsTemplateSection(name) && !IsSettingsFileSection(name);
}

std::string VBDataNameFor(const std::string& projectFile) {
  const std::string& e1 = CurrentSettings().Extensions[ext::Data];
  const std::string name = GetFileNamePart(projectFile);
  const size_t n = e1.empty() ? 0 : e1.size();
  if (n > 0 && name.size() > n && cp1252::EqualsNoCase(std::string_view(name).substr(name.size() - n), e1))
    return projectFile.substr(0, projectFile.size() - n) + VBDataExtension();
  return projectFile + VBDataExtension();
}

std::string VBDataFileFor(const TemplateData& data, const std::string& projectFile) {
  if (data.VBDataProjectFile == projectFile && !data.FileNames[3].empty()) return data.FileNames[3];
  return VBDataNameFor(ini::WrittenAt(projectFile));
}

std::string SavedVBDataStamp(const std::string& projectFile) {
  try {
    return FileExists(projectFile) ? GetINIString("General", kSaveStampKey, projectFile) : std::string();
  } catch (...) {
    return {};
  }
}

PairedDataAt WhereNamedVBDataStand(const std::string& projectFile) {
  try {
    // Where a load of the project file looks for it.
    TemplateData found;
    FindVBDataFile(found, projectFile);
    return WherePairedDataStand(found.FileNames[3], SavedVBDataStamp(projectFile));
  } catch (...) {
    return PairedDataAt::kNowhere;
  }
}

bool IsValidUserFieldName(const std::string& name) {
  if (name.empty() || name.find_first_of(",=[]\r\n") != std::string::npos) return false;
  if (name[0] == ';' || name[0] == ' ' || name[0] == '\t') return false;
  if (name.size() >= 5 && cp1252::EqualsNoCase(name.substr(0, 5), "Field") &&
      name.find_first_not_of("0123456789", 5) == std::string::npos)
    return false;
  return true;
}

namespace {

// GetPut_DataToDisk; a write given writtenStamp finds the project's VB data
// already under their pending name, carrying that stamp (see
// PutProjectFileNamingPendingData).
int32_t DataToDisk(int mode, TemplateData& data, const std::string& file, int32_t kind, int32_t onlyChanged,
                   int32_t fillDefaults, const std::string* writtenStamp) {
  using namespace tplfile;
  if (mode != 0 && mode != 1) return 0;
  // What killed writes left in the file's folder goes first.
  RemoveKilledSaveLeftovers(file, std::string());
  Steps steps("GetPut_DataToDisk");
  int32_t result = kind;
  if (mode == 0) {
    // Anything else (another kind of text, a UTF-16 file, binary data) is refused
    // before data is touched, so it is neither shown as an empty template nor saved over.
    bool holdsTemplate = false;
    if (!steps.Run([&] {
          holdsTemplate = HoldsTemplateSection(file);
          if (holdsTemplate) return;
          // Nothing at the name is told as missing (a link there, as one to nothing); anything else
          // that cannot be read, by its reason.
          const int why = platform::ReadError(file);
          if (platform::NothingAtName(why))
            Raise(err::kFileNotFound,
                  platform::PathInMessage(file) + " " + platform::UnreadableWords(file, why, "does not exist"));
          if (why != 0) Raise(err::kPathFileAccess, platform::UnreadableFileMessage(file, why));
          Raise(err::kInvalidFormat,
                platform::PathInMessage(file) + " is not a project or template file: it holds none of their sections");
        }) ||
        !holdsTemplate)
      return 0;
    LoadReport report;
    if (!ReadInfo(data.Info, file)) return 0;
    if (!steps.Run([&] {
          if (fillDefaults != 0) {
            for (size_t c = 1; c <= kNumCategories; ++c) data.Changed[c] = 0;
            return;
          }
          Cells cells;
          int32_t n = ArrayString(GetINIString("General", "Current", file), cells);
          for (int32_t i = 1; i <= n && i <= kNumCategories; ++i) {
            data.Current[static_cast<size_t>(i)] = CellLong(cells[static_cast<size_t>(i)]);
            if (i != cat::VBProjectData || kind == kProjectFile) data.Changed[static_cast<size_t>(i)] = 0;
          }
        }))
      return 0;
    for (int c = 1; c <= 9; ++c) {
      Result r = 0;
      switch (c) {
        case cat::Styles:
          r = Styles(0, data.Styles, file);
          if (r && *r == 0 && fillDefaults != 0 && !HoldsItemKeys(file, "StyleSheet", "Style"))
            r = BuildDefaultStyles(data.Styles, file);
          break;
        case cat::PageLayouts:
          r = Layouts(0, data.PageLayouts, file);
          if (r && *r == 0 && fillDefaults != 0 && !HoldsItemKeys(file, "PageLayouts", "Layout"))
            r = BuildDefaultPageLayouts(data.PageLayouts, file);
          break;
        case cat::TableDefs:
          r = Tables(0, data.TableDefs, file);
          if (r && *r == 0 && fillDefaults != 0 && !HoldsItemKeys(file, "TableDefs", "Table"))
            r = BuildDefaultTableDefs(data.TableDefs, file);
          break;
        case cat::UserFields:
          r = UserFields(0, data.UserFields, file);
          if (r && *r == 0 && fillDefaults != 0) r = InitUserFieldDefs(data.UserFields);
          break;
        case cat::DocumentLayout:
          r = Document(0, data.Layout, file);
          if (r && *r == 0 && fillDefaults != 0 && !HoldsItemKeys(file, kDocumentLayout, "Section") &&
              !HoldsItemKeys(file, kDocumentLayout, "RTFFile"))
            r = BuildDefaultDocLayout(data.Layout, file);
          break;
        case cat::VBProjectData:
          if (!steps.Run([&] {
                if (fillDefaults != 0)
                  data.Project = ProjectState{};
                else if (kind == kProjectFile && !ReadVBData(data, file))
                  result = kTemplateFile;
              }))
            return 0;
          continue;
        case cat::Configuration:
          if (!SettingsPart(0, data.Settings, data, file)) return 0;
          continue;
        default:
          continue;
      }
      if (!r) return 0;
      data.Counts[static_cast<size_t>(c)] = *r;
    }
    if (!report.Finish("GetPut_DataToDisk") || !CheckReferences(data, "GetPut_DataToDisk")) return 0;
    return result;
  }

  // Writing: one save of the whole file at the end, so a failure leaves it as it was.
  ini::Batch batch;
  // A project's VB data file: the name, and whether its contents are written
  // (with a new save stamp); the project file names it whatever is saved.
  std::string vbData, stamp;
  bool writeVBData = false;
  if (!WriteInfo(data.Info, file)) return 0;
  if (fillDefaults == 0 && !steps.Run([&] {
        std::string current;
        for (size_t c = 1; c <= 9; ++c) current += (c > 1 ? "," : "") + std::to_string(data.Current[c]);
        ini::Write(file, "General", "Current", current);
      }))
    return 0;
  for (int c = 1; c <= 9; ++c) {
    const bool projectData = c == cat::VBProjectData && kind == kProjectFile;
    if (data.Changed[static_cast<size_t>(c)] == 0 && onlyChanged != 0 && !projectData) continue;
    Result r = -1;
    switch (c) {
      case cat::Styles:
        r = Styles(1, data.Styles, file);
        break;
      case cat::PageLayouts:
        r = Layouts(1, data.PageLayouts, file);
        break;
      case cat::TableDefs:
        r = Tables(1, data.TableDefs, file);
        break;
      case cat::UserFields:
        r = UserFields(1, data.UserFields, file);
        break;
      case cat::DocumentLayout:
        r = Document(1, data.Layout, file);
        break;
      case cat::Configuration:
        if (!SettingsPart(1, data.Settings, data, file)) r = std::nullopt;
        break;
      case cat::VBProjectData:
        if (!projectData) break;
        if (!steps.Run([&] {
              // A project saved under another name, or away from the VB data file
              // it read, gets a VB data file of its own; file names are compared
              // exactly, as the file system tells them apart by case.
              vbData = VBDataFileFor(data, file);
              RemoveKilledSaveLeftovers(file, vbData);
              writeVBData = onlyChanged == 0 || data.Changed[cat::VBProjectData] != 0 || vbData != data.FileNames[3];
              ini::Write(file, "General", kVBDataKey, vbData);
              ini::Write(file, "General", kSavedInKey, GetPathPart(ini::WrittenAt(file), 1));
              if (writeVBData) {
                stamp = writtenStamp ? *writtenStamp : NewSaveStamp();
                ini::Write(file, "General", kSaveStampKey, stamp);
              }
            }))
          r = std::nullopt;
        break;
      default:
        break;
    }
    if (!r) return 0;
  }
  // The new VB data go under their pending name before the project file names
  // them, and take their own name after it: a save cut short anywhere leaves a
  // project file whose VB data load with it. VB data that cannot be written
  // leave both files as they were.
  if (writeVBData && !writtenStamp) {
    ProjectState& state = data.Project;
    const std::string oldStamp = state.SaveStamp;
    state.SaveStamp = stamp;
    const bool pending = WritePendingProjectState(state, vbData) == vbdata::kWritten;
    state.SaveStamp = oldStamp;
    if (!pending) return CancelFlag ? 0 : kTemplateFile;
  }
  if (!FlushBatch(batch, file, "GetPut_DataToDisk")) {
    // VB data written before are the caller's, and stay.
    if (writeVBData && !writtenStamp) DiscardPendingProjectState(vbData);
    return 0;
  }
  if (kind == kProjectFile && !vbData.empty()) {
    data.FileNames[3] = vbData;
    data.VBDataProjectFile = file;
  }
  if (!writeVBData) return result;
  data.Project.SaveStamp = stamp;
  // Should the pending file keep its name, the project file's reader finds it there.
  if (!CommitPendingProjectState(vbData) && CancelFlag) return 0;
  return result;
}

}  // namespace

int32_t GetPut_DataToDisk(int mode, TemplateData& data, const std::string& file, int32_t kind, int32_t onlyChanged,
                          int32_t fillDefaults) {
  return DataToDisk(mode, data, file, kind, onlyChanged, fillDefaults, nullptr);
}

int32_t PutProjectFileNamingPendingData(TemplateData& data, const std::string& file, const std::string& stamp) {
  return DataToDisk(1, data, file, kProjectFile, 0, 0, &stamp);
}

void GetPut_TemplateInfoToDisk(int mode, TemplateInfo& info, const std::string& file) {
  if (mode == 0) {
    tplfile::ReadInfo(info, file);
  } else if (mode == 1) {
    ini::Batch batch;
    if (tplfile::WriteInfo(info, file)) tplfile::FlushBatch(batch, file, "GetPut_TemplateInfoToDisk");
  }
}

namespace {

template <typename Part, typename Fn>
int32_t RunPart(int mode, Part& part, const std::string& file, const char* proc, Fn fn) {
  if (mode != 0 && mode != 1) return 0;
  if (mode == 0) {
    tplfile::LoadReport report;
    const int32_t n = fn(0, part, file).value_or(0);
    return report.Finish(proc) ? n : 0;
  }
  ini::Batch batch;
  tplfile::Result r = fn(1, part, file);
  if (!r) return 0;
  return tplfile::FlushBatch(batch, file, proc) ? -1 : 0;
}

}  // namespace

int32_t GetPut_StyleSheetToDisk(int mode, std::vector<Style>& styles, const std::string& file) {
  return RunPart(mode, styles, file, "GetPut_StyleSheetToDisk", tplfile::Styles);
}
int32_t GetPut_PageLayoutsToDisk(int mode, std::vector<PageLayout>& layouts, const std::string& file) {
  return RunPart(mode, layouts, file, "GetPut_PageLayoutsToDisk", tplfile::Layouts);
}
int32_t GetPut_TablesToDisk(int mode, std::vector<TableFormat>& tables, const std::string& file) {
  return RunPart(mode, tables, file, "GetPut_TablesToDisk", tplfile::Tables);
}
int32_t GetPut_UserFieldsToDisk(int mode, std::array<UserField, kNumUserFieldLevels>& fields, const std::string& file) {
  return RunPart(mode, fields, file, "GetPut_UserFieldsToDisk", tplfile::UserFields);
}
int32_t GetPut_DocumentToDisk(int mode, DocumentLayout& layout, const std::string& file) {
  return RunPart(mode, layout, file, "GetPut_DocumentToDisk", tplfile::Document);
}

}  // namespace kelm
