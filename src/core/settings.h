// The Settings record: the application options of the settings file, the
// template's own options, the session values and the window slots.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// One window's remembered placement (twips). Flag is run-time only: non-zero keeps
// the window from being docked beside the tree.
struct WindowStatus {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0, WindowState = 0, LastTab = 0;
  int32_t Flag = 0;
  bool operator==(const WindowStatus&) const = default;
};

constexpr int kNumWindowSlots = 28;

// [General] indexes.
// Entries of RunState, the values of the current run.
namespace runstate {
constexpr int VBVersionSlot = 16;  // the IDE slot in use: 0 VB3 to 4 VB6, -1 not settled
}
namespace gen {
constexpr int PositionHelp = 0, SlideCallingWindow = 1, MinHelpWidth = 2, HelpMinOnMin = 3, TutorMode = 4,
              RetainWindowPos = 5, RetainLastTab = 6, ShowAnalysisOptions = 7, ShowBMPStatusReport = 8,
              ShowBMPWarning = 9, DoubleClickEdit = 10, ShowPaths = 11, NumRecentFiles = 12, ErrorLogging = 13,
              IncrementalSave = 14, AllowCustomColors = 15, NoStop = 16, BinaryFiles = 17, FastSave = 18,
              BatchMode = 19, DebugMode = 20, TVFraction = 21, Confirmations = 22, EditDocking = 23,
              PreserveTreeState = 24, UnitOfMeasure = 25, Init = 26,
              // values of the current run only
              BeepBeforeMessages = 27, Interaction = 28, CreateMissingODF = 29;
// RetainWindowPos / RetainLastTab values
constexpr int RetainNo = 0, RetainDuringSession = 1, RetainBetweenSessions = 2;
}  // namespace gen
// The largest NumRecentFiles.
constexpr int32_t kMaxRecentFiles = 10;

// Paths(0..5): 0 LastProject, 1 documents, 2 hypertext, 3 bitmaps (template), 4 Temp, 5 OLELibrary.
namespace path {
constexpr int LastProject = 0, Documents = 1, Hypertext = 2, Bitmaps = 3, Temp = 4, OLELibrary = 5;
}

// FilePaths(0..8): 0 ReservedWords, 1 MSWord, 2..4 help compilers 16/32/HTML, 5 HelpTool,
// 6 debug log, 7 batch debug log, 8 the settings file in use.
namespace fpath {
constexpr int ReservedWords = 0, MSWord = 1, HelpCompiler16 = 2, HelpCompiler32 = 3, HelpCompilerHTML = 4,
              HelpTool = 5, DebugLog = 6, BatchDebugLog = 7, SettingsFile = 8;
}

// Extensions(0..2): project, template, VB data.
namespace ext {
constexpr int Data = 0, Template = 1, VBData = 2;
}

// The template's output options (mode 0 Document, 1 Hypertext).
struct OutputOptions {
  std::array<int32_t, 20> Defaults{};    // key * 2 + mode
  std::array<int32_t, 14> Processing{};  // key * 2 + mode
  std::array<int32_t, 3> AutoJumps{};
  std::array<int32_t, 65> AnalysisParameters{};
  std::array<std::string, 3> HPJText;
  std::array<int32_t, 5> HPJFlags{};
  std::array<int32_t, 6> Contents{};
  std::array<std::string, 3> ContentsBMP;
  std::array<int32_t, 24> BMPOpt{};  // key * 3 + bitmap kind
  std::array<std::string, 3> FilePrefix;
  bool operator==(const OutputOptions&) const = default;
};

struct UserFieldOptions {
  int32_t UseBlock = 0;
  int32_t BlockPlacement = 0;
  std::array<std::string, 3> BlockTags;
  int32_t InsertMode = 0;
  std::array<int32_t, 4> LookIn{};
  std::array<int32_t, 4> FieldEnd{};
  std::string FieldEndSymbol;
  std::string FieldNameDelimiters;
  std::string SkipPrefixes;
  int32_t MinFrequency = 0;
  int32_t CaptureComments = 0;  // run-time switch, never stored
  int32_t SearchMode = 0;
  int32_t PatternMatching = 0;
  bool operator==(const UserFieldOptions&) const = default;
};

// An output folder read from a template that does not exist here and holds no
// alias: the run uses Run (the temporary folder) in its place, and saving writes
// Stored, the folder as the file held it, while the folder is still Run.
struct FolderStandIn {
  std::string Stored;
  std::string Run;
};

struct Settings {
  // Application part (the settings file).
  std::array<int32_t, 30> General{};
  std::array<std::string, 6> Paths;
  std::array<std::string, 9> FilePaths;
  std::array<std::string, 3> Extensions;
  std::array<std::string, 5> VBPaths;
  std::array<std::string, 10> RecentFiles;
  std::array<int32_t, 12> MsgState{};
  std::array<WindowStatus, kNumWindowSlots> Windows{};
  // Template part (project and template files).
  std::array<FolderStandIn, 4> OutputFolderStandIns;  // by Paths index 1..3; empty when the folder exists
  OutputOptions Output;
  UserFieldOptions UserFieldOpts;
  // Session values, never stored.
  std::array<int32_t, 32> RunState{};  // see namespace runstate
  int32_t CaptureDelay = 0;  // read from [General], never written
};

// The IDE keystroke strings of [VBKeys] (kept apart from Settings).
extern std::array<std::string, 19> VBKeys;

}  // namespace kelm

namespace kelm {

// The settings-file schema: per section (1..8) and key (0..30) the key name and
// default text, and the value names (0..15) of choice keys. Key 0 holds the
// section's name.
struct SettingsSchemaRec {
  bool Built = false;
  std::string Keys[2][31][9];
  std::string ValueNames[16][31][9];
  int32_t RecentFilesAtStart = 0;
};
extern SettingsSchemaRec SettingsSchema;

// Adds one schema entry ("Name", "Name," for Yes/No, or "Name,A,B,C") at keyCount.
void AddCfgKey(int section, int& keyCount, const std::string& entryText, const std::string& defaultText,
               SettingsSchemaRec& schema);

// Mode 0 reads the settings file into settings, mode 1 writes it (all of it or,
// when a step aborts or the save fails, nothing). A file that stands but cannot
// be read is reported once; reading then goes on with the defaults and nothing
// is written over it.
void GetPut_CFG(int mode, Settings& settings, const std::string& file);
// The NoStop value of the settings file, read as GetPut_CFG reads it, for the
// start-up steps that come before the settings are read. Never fails: false for
// a file or a key that is missing or cannot be read.
bool StoredNoStop(const std::string& file);
// Whether a settings file holds a section of that name (compared as INI names
// are): one GetPut_CFG reads and writes, [FileExtensionMap] or [TypeLibraries].
bool IsSettingsFileSection(const std::string& name);
// Reading ignores every error; writing raises as PutINIString does.
void GetPut_MsgSuppression(int mode, std::array<int32_t, 12>& msgState, const std::string& file);

// The file-extension map of [FileExtensionMap] (1-based; element 0 unused).
struct ExtAssocRec {
  std::string Extension;
  int32_t FileKind = 0;
};
extern std::vector<ExtAssocRec> FileExtensionMap;
extern int32_t NumExtAssocs;
void GetPut_FileExtensionMap(int mode, const std::string& file);
// "All", "Form", "UserControl", "PropPage", "DocObject", "Designer", "Class", "Module", "Control", "Related File".
std::string FileKindName(int32_t kind);

void InitSessionOptions(Settings& settings);
void SetFormPosFlags(Settings& settings);

}  // namespace kelm
