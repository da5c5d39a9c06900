#include "core/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>

#include "core/files.h"
#include "core/ini_access.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

std::array<std::string, 19> VBKeys;
SettingsSchemaRec SettingsSchema;
std::vector<ExtAssocRec> FileExtensionMap(1);
int32_t NumExtAssocs = 0;

namespace {

constexpr int kGeneral = 1, kOutputFolders = 2, kFilePaths = 3, kFileExtensions = 4, kVisualBasic = 5,
              kVBKeys = 6, kRecentFiles = 7, kWindows = 8;

const char* const kSectionNames[9] = {"",           "General",    "OutputFolders", "FilePaths", "FileExtensions",
                                      "VisualBasic", "VBKeys",    "RecentFiles",   "Windows"};

struct Entry {
  const char* text;
  const char* def;
};

const Entry kGeneralKeys[] = {
    {"PositionHelp,", "Yes"},        {"SlideCallingWindow,", "Yes"},
    {"MinHelpWidth", "50%"},         {"HelpMinOnMin,", "Yes"},
    {"TutorMode,", "Yes"},           {"RetainWindowPos,No,DuringSession,BetweenSessions", "BetweenSessions"},
    {"RetainLastTab,No,DuringSession,BetweenSessions", "DuringSession"},
    {"ShowAnalysisOptions,", "Yes"}, {"ShowBMPStatusReport,", "Yes"},
    {"ShowBMPWarning,", "Yes"},      {"DoubleClickEdit,", "No"},
    {"ShowPaths,", "Yes"},           {"NumRecentFiles", "4"},
    {"ErrorLogging,", "Yes"},        {"IncrementalSave,", "No"},
    {"AllowCustomColors,", "No"},    {"NoStop,", "No"},
    {"BinaryFiles,ConvertCopies,Convert&Restore,Convert&Leave", "ConvertCopies"},
    {"FastSave,", "No"},             {"BatchMode", "0"},
    {"DebugMode", "0"},              {"TVFraction", "39"},
    {"Confirmations,", "No"},        {"EditDocking,", "Yes"},
    {"PreserveTreeState,", "No"},    {"UnitOfMeasure,Twip,Point,Inch,Centimeter", "Inch"},
    {"Init,", "No"},
};

const Entry kVBKeyEntries[] = {
    {"AppName", "Microsoft Visual Basic"}, {"LoadProjectName", "%FO%N"}, {"SaveTextName", "%FT%N"},
    {"SaveFileAsName", "%FA%N"},           {"SaveAsText", "%S"},         {"RestoreMin", "% R"},
    {"TopOfProjWin", "%WR{HOME}"},         {"MakeDLLWindow", "%FL"},     {"Replace", "%R"},
    {"OpenCodeWindow", "{F7}"},            {"CloseCodeWindow", "%-C"},   {"MakeExeWindow", "%FK"},
    {"MakeExeName", "%N"},                 {"VBExit", "%FX"},            {"MinimizeWin", "% N"},
    {"DialogYes", "Y"},                    {"DialogNo", "N"},            {"SaveAsTextCaption", "Save as Text"},
    {"SaveFileWinTitle", "Save File As"},
};

const char* const kWindowKeys[kNumWindowSlots] = {
    "BMPOpt",          "Capture",        "EditDocSection",          "EditFont",
    "EditEnumerate",   "EditPageLayout", "EditParagraph",           "EditStyle",
    "EditTable",       "EditTemplateInfo", "EditTopicContent_Text", "EditTopicContent_Table",
    "EditTopicContent_File", "EditTopicContent_Bitmap", "Generate", "GenericList",
    "GenOpt",          "InsertAlias",    "Jump",                    "List_Doc",
    "List_Table",      "List_Page",      "List_Style",              "Options",
    "UserFields",      "VBAnalysisParams", "VBError",               "Kelm"};

// Default placement of each window slot: 0 main window, 1..3 cascade n, negative a placement code.
const int kWindowDefaults[kNumWindowSlots] = {1, -4, 2, 3, 3, 2, 3, 2, 2, 2, 3, 3, 3, 3,
                                              1, -1, 1, -3, -3, 1, 1, 1, 1, 1, 1, 1, -1, 0};

std::string WindowDefault(int slot) {
  platform::WorkAreaRec wa = platform::ScreenWorkArea();
  int code = kWindowDefaults[slot];
  if (code < 0) return std::to_string(code);
  if (code == 0)
    return std::to_string(wa.Left) + "," + std::to_string(wa.Top) + ",6900,6900,0,0";
  int32_t dx = code * 23 * platform::TwipsPerPixelX();
  int32_t dy = code * 24 * platform::TwipsPerPixelY();
  return std::to_string(wa.Left + dx) + "," + std::to_string(wa.Top + dy) + ",0,0,0,0";
}

void BuildSchema(SettingsSchemaRec& s) {
  for (int sec = 1; sec <= 8; ++sec) {
    s.Keys[0][0][sec] = kSectionNames[sec];
    s.Keys[1][0][sec] = "";
  }
  int n = 1;
  for (const auto& e : kGeneralKeys) AddCfgKey(kGeneral, n, e.text, e.def, s);
  n = 1;
  AddCfgKey(kOutputFolders, n, "LastProject", "/", s);
  AddCfgKey(kOutputFolders, n, "Temp", platform::TempFolder(), s);
  AddCfgKey(kOutputFolders, n, "OLELibrary", platform::ProgramFile(kDatabaseFolderName), s);
  n = 1;
  AddCfgKey(kFilePaths, n, "ReservedWords", platform::ProgramFile(kReservedWordsFileName), s);
  for (const char* k : {"MSWord", "HelpCompiler_16", "HelpCompiler_32", "HelpCompiler_HTML", "HelpTool"})
    AddCfgKey(kFilePaths, n, k, "", s);
  n = 1;
  AddCfgKey(kFileExtensions, n, "Data", ".kmd", s);
  AddCfgKey(kFileExtensions, n, "Template", ".kmt", s);
  AddCfgKey(kFileExtensions, n, "VBData", ".kmb", s);
  n = 1;
  for (const char* k : {"VB3", "VB4_16", "VB4_32", "VB5", "VB6"}) AddCfgKey(kVisualBasic, n, k, "", s);
  n = 1;
  for (const auto& e : kVBKeyEntries) AddCfgKey(kVBKeys, n, e.text, e.def, s);
  n = 1;
  for (int i = 1; i <= 10; ++i) AddCfgKey(kRecentFiles, n, "RecentFile" + std::to_string(i), "", s);
  n = 1;
  for (int i = 0; i < kNumWindowSlots; ++i) AddCfgKey(kWindows, n, kWindowKeys[i], WindowDefault(i), s);
  s.Built = true;
}

void ReadWindowValue(const std::string& value, WindowStatus& w, const Settings& settings) {
  if (value.empty()) return;
  std::string v = value;
  if (v.back() != ',') v += ',';
  int32_t* fields[6] = {&w.Left, &w.Top, &w.Width, &w.Height, &w.WindowState, &w.LastTab};
  size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    size_t comma = pos < v.size() ? v.find(',', pos) : std::string::npos;
    if (comma == std::string::npos) {
      *fields[i] = 0;
      continue;
    }
    *fields[i] = vb::CLngSat(vb::Val(v.substr(pos, comma - pos)));
    pos = comma + 1;
  }
  w.Flag = 0;
  if (settings.General[gen::RetainLastTab] != gen::RetainBetweenSessions) w.LastTab = 0;
}

// Makes the writes and saves them as one: nothing is saved when the writes
// abort. A failed save is reported; Retry saves again. False when the writes,
// the save or the error routine abort.
bool SaveWrites(const std::string& procedureName, ini::Batch& batch, const std::function<bool()>& write) {
  if (!write()) return false;
  for (;;) {
    std::string failed;
    if (batch.Commit(&failed)) return true;
    const std::string told = failed.empty() ? ErrorDescription(err::kPathFileAccess) : failed;
    int answer = ErrHandler(VBError(err::kPathFileAccess, told), {}, procedureName);
    if (answer == kErrIgnore) return true;
    if (answer == kErrAbort) {
      CancelFlag = true;
      return false;
    }
  }
}

// Reads the whole file under the error routine: false when it stands but cannot
// be read (also after Ignore, so the caller goes on without it).
bool FileReadable(Steps& steps, const std::string& file) {
  bool read = false;
  steps.Run([&] {
    ini::SectionNames(file);
    read = true;
  });
  return read;
}

// The whole number the text is: blanks, an optional sign, decimal digits and
// blanks, nothing else; nullopt for any other text. A number beyond the 32-bit
// range is held at its bound.
std::optional<int32_t> WholeNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min<int64_t>(n * 10 + (c - '0'), int64_t{1} << 32);
  }
  n = negative ? -n : n;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// The tree takes between a tenth and nine tenths of the main window's width.
constexpr int32_t kMinTreePercent = 10, kMaxTreePercent = 90;
// The recent-files list keeps up to ten entries.

std::string WindowValue(const WindowStatus& w) {
  return std::to_string(w.Left) + "," + std::to_string(w.Top) + "," + std::to_string(w.Width) + "," +
         std::to_string(w.Height) + "," + std::to_string(w.WindowState) + "," + std::to_string(w.LastTab);
}

}  // namespace

void AddCfgKey(int section, int& keyCount, const std::string& entryText, const std::string& defaultText,
               SettingsSchemaRec& schema) {
  if (section < 1 || section > 8 || keyCount < 0 || keyCount > 30) return;
  size_t comma = entryText.find(',');
  schema.Keys[0][keyCount][section] = entryText.substr(0, comma);
  schema.Keys[1][keyCount][section] = defaultText;
  for (int v = 0; v < 16; ++v) schema.ValueNames[v][keyCount][section].clear();
  if (comma != std::string::npos) {
    std::string rest = entryText.substr(comma + 1);
    if (rest.empty()) {
      schema.ValueNames[0][keyCount][section] = "No";
      schema.ValueNames[1][keyCount][section] = "Yes";
    } else {
      int v = 0;
      size_t pos = 0;
      while (pos <= rest.size() && v < 16) {
        size_t next = rest.find(',', pos);
        std::string name = rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!name.empty()) schema.ValueNames[v++][keyCount][section] = name;
        if (next == std::string::npos) break;
        pos = next + 1;
      }
    }
  }
  ++keyCount;
}

namespace {

// The number a value of the settings file stands for: the index of its value
// name (No, Yes ...) when it is one, else its numeric value.
double SettingsValueNumber(const std::string& value, int key, int sec) {
  const SettingsSchemaRec& S = SettingsSchema;
  for (int v = 0; v < 16 && !S.ValueNames[v][key][sec].empty(); ++v)
    if (value == S.ValueNames[v][key][sec]) return v;
  return vb::Val(value);
}

}  // namespace

bool StoredNoStop(const std::string& file) {
  try {
    if (!SettingsSchema.Built) BuildSchema(SettingsSchema);
    const std::optional<std::string> value = ini::Read(file, kSectionNames[kGeneral], "NoStop");
    return value && vb::CLngSat(SettingsValueNumber(*value, gen::NoStop + 1, kGeneral)) != 0;
  } catch (...) {
    return false;
  }
}

void GetPut_CFG(int mode, Settings& settings, const std::string& file) {
  if (mode != 0 && mode != 1) return;
  platform::BusyCursor busy;
  Steps steps("GetPut_CFG");
  std::string tempFolder = AddBackslash(platform::TempFolder());
  if (!SettingsSchema.Built && !steps.Run([] { BuildSchema(SettingsSchema); })) return;
  auto& S = SettingsSchema;
  ini::Batch batch;
  if (mode == 0) {
    // A file that cannot be read is reported once; Ignore goes on with the defaults.
    const std::string source = FileReadable(steps, file) ? file : std::string();
    if (steps.Aborted()) return;
    if (!steps.Run([&] { settings.CaptureDelay = GetINIInt("General", "CaptureDelay", source); })) return;
    for (int sec = 1; sec <= 8; ++sec) {
      const std::string& secName = S.Keys[0][0][sec];
      for (int key = 1; key <= 30; ++key) {
        const std::string& keyName = S.Keys[0][key][sec];
        if (keyName.empty()) break;
        bool ok = steps.Run([&] {
          std::string value = GetINIStringDef(secName, keyName, S.Keys[1][key][sec], source, 2048);
          double number = SettingsValueNumber(value, key, sec);
          switch (sec) {
            case kGeneral: {
              int32_t n = vb::CLngSat(number);
              if (key - 1 == gen::NumRecentFiles) {
                // Only a whole number counts: a typo ("four", "0,5", "0x5") or a
                // negative count is the default, so the recent-files list is not
                // emptied by it; a larger one than the list holds is its size.
                const std::optional<int32_t> count = WholeNumber(value);
                n = count && *count >= 0 ? *count : WholeNumber(S.Keys[1][key][sec]).value_or(0);
                n = std::min(n, kMaxRecentFiles);
                S.RecentFilesAtStart = n;
              }
              if (key - 1 == gen::TVFraction) n = std::clamp(n, kMinTreePercent, kMaxTreePercent);
              settings.General[static_cast<size_t>(key - 1)] = n;
              break;
            }
            case kOutputFolders: {
              static const int kTargets[] = {0, path::LastProject, path::Temp, path::OLELibrary};
              std::string folder = AddBackslash(platform::StoredPath(value));
              if (!DirExists(RemoveBackslash(folder))) folder = tempFolder;
              settings.Paths[static_cast<size_t>(kTargets[key])] = folder;
              break;
            }
            // Paths (and the commands of outside programs) an earlier version kept as 1252 text are taken over.
            case kFilePaths: settings.FilePaths[static_cast<size_t>(key - 1)] = platform::StoredPath(value); break;
            case kFileExtensions: settings.Extensions[static_cast<size_t>(key - 1)] = value; break;
            case kVisualBasic: settings.VBPaths[static_cast<size_t>(key - 1)] = platform::StoredPath(value); break;
            case kVBKeys: VBKeys[static_cast<size_t>(key - 1)] = value; break;
            case kRecentFiles: settings.RecentFiles[static_cast<size_t>(key - 1)] = platform::StoredPath(value); break;
            case kWindows: {
              std::string v = value;
              if (settings.General[gen::RetainWindowPos] != gen::RetainBetweenSessions) v = S.Keys[1][key][sec];
              ReadWindowValue(v, settings.Windows[static_cast<size_t>(key - 1)], settings);
              break;
            }
          }
        });
        if (!ok) return;
      }
    }
    steps.Run([&] { GetPut_MsgSuppression(0, settings.MsgState, source); });
    return;
  }
  // Write: nothing over a file that cannot be read.
  SaveWrites("GetPut_CFG", batch, [&] {
    if (!FileReadable(steps, file)) return false;
    for (int sec = 1; sec <= 8; ++sec) {
      const std::string& secName = S.Keys[0][0][sec];
      if (sec == kRecentFiles) {
        int32_t now = std::clamp<int32_t>(settings.General[gen::NumRecentFiles], 0, kMaxRecentFiles);
        if (now < S.RecentFilesAtStart && !steps.Run([&] { ini::DeleteSection(file, secName); })) return false;
      }
      // Every section stands in the file, also one whose keys are all empty.
      if (!steps.Run([&] { ini::EnsureSection(file, secName); })) return false;
      for (int key = 1; key <= 30; ++key) {
        const std::string& keyName = S.Keys[0][key][sec];
        if (keyName.empty()) break;
        bool ok = steps.Run([&] {
          std::string value;
          switch (sec) {
            case kGeneral: {
              int32_t n = settings.General[static_cast<size_t>(key - 1)];
              if (key - 1 == gen::NumRecentFiles) n = std::clamp(n, 0, kMaxRecentFiles);
              if (n >= 0 && n <= 15 && !S.ValueNames[n][key][sec].empty())
                value = S.ValueNames[n][key][sec];
              else
                value = std::to_string(n);
              break;
            }
            case kOutputFolders: {
              static const int kTargets[] = {0, path::LastProject, path::Temp, path::OLELibrary};
              value = RemoveBackslash(settings.Paths[static_cast<size_t>(kTargets[key])]);
              break;
            }
            case kFilePaths: value = settings.FilePaths[static_cast<size_t>(key - 1)]; break;
            case kFileExtensions: value = settings.Extensions[static_cast<size_t>(key - 1)]; break;
            case kVisualBasic: value = settings.VBPaths[static_cast<size_t>(key - 1)]; break;
            case kVBKeys: value = VBKeys[static_cast<size_t>(key - 1)]; break;
            case kRecentFiles: value = settings.RecentFiles[static_cast<size_t>(key - 1)]; break;
            case kWindows: value = WindowValue(settings.Windows[static_cast<size_t>(key - 1)]); break;
          }
          if (sec == kOutputFolders)
            PutINIString(secName, keyName, value, file);
          else
            PutINISetting(secName, keyName, value, S.Keys[1][key][sec], file);
        });
        if (!ok) return false;
      }
    }
    return steps.Run([&] { GetPut_MsgSuppression(1, settings.MsgState, file); });
  });
}

bool IsSettingsFileSection(const std::string& name) {
  for (int sec = 1; sec <= kWindows; ++sec)
    if (ini::SameName(name, kSectionNames[sec])) return true;
  // The file-extension map, and the catalogue of the object databases.
  return ini::SameName(name, "FileExtensionMap") || ini::SameName(name, "TypeLibraries");
}

void GetPut_MsgSuppression(int mode, std::array<int32_t, 12>& msgState, const std::string& file) {
  if (mode == 0) {
    try {
      auto v = ini::Read(file, "General", "MsgSuppression");
      if (!v) return;
      for (size_t n = 1; n <= 11 && n <= v->size(); ++n) {
        char c = (*v)[n - 1];
        msgState[n] = (c >= '0' && c <= '9') ? c - '0' : 0;
      }
    } catch (...) {
      // A missing or short value simply sets fewer flags.
    }
  } else if (mode == 1) {
    std::string digits;
    for (size_t n = 1; n <= 11; ++n) digits += msgState[n] != 0 ? '1' : '0';
    PutINIString("General", "MsgSuppression", digits, file);
  }
}

std::string FileKindName(int32_t kind) {
  static const char* const kNames[] = {"All",      "Form",  "UserControl", "PropPage", "DocObject",
                                       "Designer", "Class", "Module",      "Control",  "Related File"};
  return kind >= 0 && kind <= 9 ? kNames[kind] : std::string();
}

void GetPut_FileExtensionMap(int mode, const std::string& file) {
  Steps steps("GetPut_FileExtensionMap");
  if (mode == 0) {
    steps.Run([&] {
      std::vector<std::string> names = ini::KeyNames(file, "FileExtensionMap");
      FileExtensionMap.assign(names.size() + 1, ExtAssocRec{});
      NumExtAssocs = static_cast<int32_t>(names.size());
      for (size_t i = 0; i < names.size(); ++i) {
        ExtAssocRec& r = FileExtensionMap[i + 1];
        r.Extension = names[i];
        std::string value = GetINIString("FileExtensionMap", names[i], file, 4096);
        r.FileKind = 0;
        for (int k = 1; k <= 9; ++k)
          if (!value.empty() && cp1252::EqualsNoCase(value, FileKindName(k))) {
            r.FileKind = k;
            break;
          }
      }
    });
  } else if (mode == 1) {
    ini::Batch batch;
    SaveWrites("GetPut_FileExtensionMap", batch, [&] {
      for (int32_t i = 1; i <= NumExtAssocs && i < static_cast<int32_t>(FileExtensionMap.size()); ++i) {
        const ExtAssocRec& r = FileExtensionMap[static_cast<size_t>(i)];
        if (!steps.Run([&] { PutINIString("FileExtensionMap", r.Extension, FileKindName(r.FileKind), file); }))
          return false;
      }
      return true;
    });
  }
}

void InitSessionOptions(Settings& settings) {
  DisplayUpdating = 2;
  settings.General[gen::CreateMissingODF] = 1;
  settings.General[gen::Interaction] = 1;
  settings.General[gen::BeepBeforeMessages] = 0;
  settings.RunState[5] = Args.noInference ? 0 : -1;
  settings.RunState[20] = 0;
  for (auto& type : EntryPointRules.rule)
    for (auto& scope : type)
      for (auto& kind : scope) kind = 3;
  for (int t = 1; t <= 7; ++t) EntryPointRules.typeSwitch[t] = 0;
}

void SetFormPosFlags(Settings& settings) {
  settings.Windows[1].Flag = -1;
  settings.Windows[17].Flag = -1;
}

}  // namespace kelm
