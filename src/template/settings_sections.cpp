// The thirteen template settings sections of project, template and default
// template files, read and written through a schema of keys, defaults and value
// names.
#include <functional>

#include "core/files.h"
#include "core/ini_access.h"
#include "core/shell.h"
#include "template/aliases.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "template/defaults.h"
#include "template/files.h"
#include "template/files_internal.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// How ReadKey and WriteKey turn a key's file text into its field and back. Number and the three
// Ref kinds go through the number accessor, and the Refs are stored by name but held as indices
// into TemplateData. Text and Folder go through the text accessor.
enum class Kind { Number, Text, Folder, StyleRef, LayoutRef, TableRef };

// One INI key. Only one of the two accessors is set: number for Number and the Ref kinds, text for
// Text and Folder.
struct SettingsKey {
  std::string name;
  std::string def;
  std::vector<std::string> values;  // value names 0..15 (empty for plain keys)
  Kind kind = Kind::Number;
  // Returns a reference into the Settings passed in, so ReadKey and WriteKey reach the same field
  // through one lambda.
  std::function<int32_t&(Settings&)> number;
  std::function<std::string&(Settings&)> text;
  int folder = 0;     // Paths index of an output folder
  bool file = false;  // a Text key that holds a file's path
};

// An INI section. Its keys are read and written in vector order.
struct SettingsSection {
  std::string name;
  std::vector<SettingsKey> keys;
};

// Index 0 reads and writes as "No" and 1 as "Yes".
const std::vector<std::string> kNoYes = {"No", "Yes"};

// "Name," is a Yes/No key; "Name,A,B" has the values A, B ...; "Name" is plain.
SettingsKey NumberKey(const std::string& entry, const std::string& def, std::function<int32_t&(Settings&)> field) {
  SettingsKey k;
  // Example: "Overwrite,Never,Older,Always" gives the name "Overwrite" with Never=0, Older=1,
  // Always=2. With no comma, find gives npos, substr keeps the whole entry and values stays empty.
  size_t comma = entry.find(',');
  k.name = entry.substr(0, comma);
  k.def = def;
  if (comma != std::string::npos) {
    std::string rest = entry.substr(comma + 1);
    if (rest.empty()) {
      k.values = kNoYes;
    } else {
      size_t pos = 0;
      for (;;) {
        size_t next = rest.find(',', pos);
        // Each comma closes one name, so "A,,B" yields an empty name at index 1; WriteKey then
        // writes 1 as digits.
        k.values.push_back(rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos) break;
        pos = next + 1;
      }
    }
  }
  k.number = std::move(field);
  return k;
}

// Leaves number unset, so it is only valid for Kind::Text or Kind::Folder.
SettingsKey TextKey(const std::string& name, const std::string& def, Kind kind, std::function<std::string&(Settings&)> field) {
  SettingsKey k;
  k.name = name;
  k.def = def;
  k.kind = kind;
  k.text = std::move(field);
  return k;
}

// def is a name that ReadKey looks up in the formats, not an index.
SettingsKey RefKey(const std::string& name, const std::string& def, Kind kind, std::function<int32_t&(Settings&)> field) {
  SettingsKey k;
  k.name = name;
  k.def = def;
  k.kind = kind;
  k.number = std::move(field);
  return k;
}

// A file's path.
SettingsKey FileKey(const std::string& name, const std::string& def, std::function<std::string&(Settings&)> field) {
  // The file flag makes ReadKey pass the text through platform::StoredPath, just as it does for
  // folders.
  SettingsKey k = TextKey(name, def, Kind::Text, std::move(field));
  k.file = true;
  return k;
}

// An output folder: the text of Paths(index).
SettingsKey FolderKey(const std::string& name, const std::string& def, int index) {
  // index is captured by value and also stored in folder, which ReadKey and WriteKey use to pick
  // the matching OutputFolderStandIns entry.
  SettingsKey k = TextKey(name, def, Kind::Folder,
                  [index](Settings& x) -> std::string& { return x.Paths[static_cast<size_t>(index)]; });
  k.folder = index;
  return k;
}

// The default is empty when the file that platform::ProgramFile names does not exist.
std::string ProgramBitmap(const char* name) {
  std::string path = platform::ProgramFile(name);
  return FileExists(path) ? path : std::string();
}

// Builds the thirteen sections in file order: OutputFolders, then Processing and Defaults for each
// of two modes, AutoJumps, HPJ, Contents, AnalysisParameters, three Bitmaps sections and
// UserFields. InitAliasTable runs first because the HPJ defaults read AliasTable.
std::vector<SettingsSection> BuildSectionsSchema() {
  InitAliasTable();
  std::vector<SettingsSection> s;
  // Example: folder("Docs") gives "%Project%", the separator, "Kelm", the separator, "Docs". The
  // default keeps the alias text rather than a fixed path.
  auto folder = [](const char* last) {
    return std::string("%Project%") + platform::kSep + "Kelm" + platform::kSep + last;
  };
  s.push_back({"OutputFolders",
               {FolderKey("Documents", folder("Docs"), path::Documents),
                FolderKey("Hypertext", folder("Help"), path::Hypertext),
                FolderKey("Bitmaps", folder("Bmps"), path::Bitmaps)}});
  // The two modes share each array by interleaving: key k of mode m sits at k*2+m. So Jumps (k=2)
  // of mode 1 is Processing[5], and PostProcessing of mode 1 is Processing[13].
  for (int m = 0; m <= 1; ++m) {
    const std::string mode(GenerationModeNames[static_cast<size_t>(m)]);
    SettingsSection proc{mode + "Processing", {}};
    const char* const names[] = {"Comments", "Keywords", "Jumps", "RetainDir", "OverwritePrompt", "PageBreaks"};
    const char* const defs[] = {"Yes", "Yes", "No", "Yes", "Yes", "Yes"};
    for (int k = 0; k < 6; ++k)
      proc.keys.push_back(NumberKey(
          std::string(names[k]) + ",", defs[k],
          [ k, m ](Settings & x) -> auto& { return x.Output.Processing[static_cast<size_t>(k * 2 + m)]; }));
    // PostProcessing has no value names, so its default "None" is read through Val and becomes 0.
    proc.keys.push_back(NumberKey(
        "PostProcessing",
        "None", [m](Settings & x) -> auto& { return x.Output.Processing[static_cast<size_t>(6 * 2 + m)]; }));
    SettingsSection defaults{mode + "Defaults", {}};
    const char* const styleKeys[] = {"TitleMainStyle", "TitleTemplateStyle", "SubheadStyle", "TextStyle",
                                     "CodeStyle",      "CommentStyle",       "KeywordStyle", "JumpStyle"};
    const char* const styleDefs[] = {"Topic Title (Main)",
                                     "Topic Title (Template)",
                                     "Subhead",
                                     "Normal",
                                     "Source Code",
                                     "Comment",
                                     "Keyword",
                                     "Jump"};
    // The same interleave applies here: styles fill Defaults[0..15], PageLayout takes 16+m and
    // TableDef 18+m.
    for (int k = 0; k < 8; ++k)
      defaults.keys.push_back(RefKey(
          styleKeys[k], styleDefs[k], Kind::StyleRef,
          [ k, m ](Settings & x) -> auto& { return x.Output.Defaults[static_cast<size_t>(k * 2 + m)]; }));
    defaults.keys.push_back(RefKey(
        "PageLayout", "Normal",
        Kind::LayoutRef, [m](Settings & x) -> auto& { return x.Output.Defaults[static_cast<size_t>(8 * 2 + m)]; }));
    // "1" here is the name handed to FindTableDef, not an index.
    defaults.keys.push_back(RefKey(
        "TableDef", "1",
        Kind::TableRef, [m](Settings & x) -> auto& { return x.Output.Defaults[static_cast<size_t>(9 * 2 + m)]; }));
    // Pushed after both are built, so each mode's Processing section comes just before its
    // Defaults section.
    s.push_back(std::move(proc));
    s.push_back(std::move(defaults));
  }
  SettingsSection jumps{"AutoJumps", {}};
  const char* const jumpKeys[] = {"FileName", "ClassName", "ProcName"};
  const char* const jumpDefs[] = {"Jump", "None", "Jump"};
  // The values are None=0, Jump=1 and Popup=2, at AutoJumps[k] in the order FileName, ClassName,
  // ProcName.
  for (int k = 0; k < 3; ++k)
    jumps.keys.push_back(NumberKey(
        std::string(jumpKeys[k]) + ",None,Jump,Popup",
        jumpDefs[k], [k](Settings & x) -> auto& { return x.Output.AutoJumps[static_cast<size_t>(k)]; }));
  s.push_back(std::move(jumps));
  const std::string title = "%Proj" + AliasTable[93].Name + "%";
  const std::string copyright = "%Proj" + AliasTable[98].Name + "%";
  s.push_back({"HPJ",
               {TextKey(
                    "Title", title, Kind::Text, [](Settings & x) -> auto& { return x.Output.HPJText[0]; }),
                TextKey(
                    "Copyright", copyright, Kind::Text, [](Settings & x) -> auto& { return x.Output.HPJText[1]; }),
                TextKey(
                    "Citation", copyright, Kind::Text, [](Settings & x) -> auto& { return x.Output.HPJText[2]; }),
                NumberKey(
                    "Compression,", "No", [](Settings & x) -> auto& { return x.Output.HPJFlags[0]; }),
                NumberKey(
                    "FTS,", "No", [](Settings & x) -> auto& { return x.Output.HPJFlags[1]; }),
                NumberKey(
                    "SaveTextChanges,", "No", [](Settings & x) -> auto& { return x.Output.HPJFlags[2]; }),
                NumberKey(
                    "BannerColor", "16776960", [](Settings & x) -> auto& { return x.Output.HPJFlags[3]; }),
                NumberKey(
                    "WindowColor", "0", [](Settings & x) -> auto& { return x.Output.HPJFlags[4]; })}});
  s.push_back(
      {"Contents",
       {NumberKey(
            "Instructions,", "Yes", [](Settings & x) -> auto& { return x.Output.Contents[0]; }),
        NumberKey(
            "ContentsFile,", "Yes", [](Settings & x) -> auto& { return x.Output.Contents[1]; }),
        NumberKey(
            "ContentsTopic,None,Single,Expanded", "None", [](Settings & x) -> auto& { return x.Output.Contents[2]; }),
        NumberKey(
            "InsertBefore", "1", [](Settings & x) -> auto& { return x.Output.Contents[3]; }),
        RefKey(
            "Level1Style", "Normal", Kind::StyleRef, [](Settings & x) -> auto& { return x.Output.Contents[4]; }),
        RefKey(
            "Level2Style", "Normal", Kind::StyleRef, [](Settings & x) -> auto& { return x.Output.Contents[5]; }),
        FileKey(
            "ExpandBMP", ProgramBitmap("Expand.bmp"),
            [](Settings & x) -> auto& { return x.Output.ContentsBMP[0]; }),
        FileKey(
            "ShrinkBMP", ProgramBitmap("Shrink.bmp"),
            [](Settings & x) -> auto& { return x.Output.ContentsBMP[1]; }),
        FileKey(
            "JumpBMP", ProgramBitmap("Jump.bmp"),
            [](Settings & x) -> auto& { return x.Output.ContentsBMP[2]; })}});
  // Version is stored at index 7, while the other keys fill 0..4; indices 5 and 6 belong to no key
  // here.
  s.push_back({"AnalysisParameters",
               {NumberKey(
                    "Auto,", "Yes", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[0]; }),
                NumberKey(
                    "Thorough,", "Yes", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[1]; }),
                NumberKey(
                    "Userfields,", "No", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[2]; }),
                NumberKey(
                    "Comments,", "Yes", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[3]; }),
                NumberKey(
                    "CreateBitmaps,", "No", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[4]; }),
                NumberKey(
                    "Version", "5", [](Settings & x) -> auto& { return x.Output.AnalysisParameters[7]; })}});
  // The value names are the ColorDepths names in order, so the stored number is a position in
  // ColorDepths. The "16 Colors" default is matched against those names.
  std::string colors = "Colors";
  for (const ColorDepth& c : ColorDepths) colors += "," + std::string(c.Name);
  const char* const prefixes[] = {"D_", "R_", "S_"};
  for (int b = 0; b <= 2; ++b) {
    SettingsSection bmp{std::string(BitmapKindNames[static_cast<size_t>(b)]) + "Bitmaps", {}};
    // Option k of bitmap kind b is BMPOpt[k*3+b]. For example, Colors (k=5) of kind 2 is
    // BMPOpt[17].
    auto opt = [b](int k) {
      return [k, b](Settings& x) -> int32_t& { return x.Output.BMPOpt[static_cast<size_t>(k * 3 + b)]; };
    };
    // Only kind 1 defaults to Interactive; the other two kinds default to AutoPause.
    bmp.keys.push_back(NumberKey("Mode,Interactive,Auto,AutoPause", b == 1 ? "Interactive" : "AutoPause", opt(0)));
    bmp.keys.push_back(NumberKey("ShowMissing,", "Yes", opt(1)));
    bmp.keys.push_back(NumberKey("AutoCapture,", "Yes", opt(2)));
    bmp.keys.push_back(NumberKey("RemoveOnCapture,", "Yes", opt(3)));
    bmp.keys.push_back(NumberKey("Topmost,", "Yes", opt(4)));
    bmp.keys.push_back(NumberKey(colors, "16 Colors", opt(5)));
    bmp.keys.push_back(NumberKey("Overwrite,Never,Older,Always", "Older", opt(6)));
    bmp.keys.push_back(NumberKey("UseLongNames,", "Yes", opt(7)));
    bmp.keys.push_back(TextKey(
        "FilePrefix", prefixes[b],
        Kind::Text, [b](Settings & x) -> auto& { return x.Output.FilePrefix[static_cast<size_t>(b)]; }));
    s.push_back(std::move(bmp));
  }
  // The keys with a "" default and a value list, such as BlockPlacement and InsertMode, match no
  // name when absent. Val("") then gives 0, which is the first name, Leading or Auto.
  s.push_back(
      {"UserFields",
       {NumberKey(
            "UseBlock,", "No", [](Settings & x) -> auto& { return x.UserFieldOpts.UseBlock; }),
        NumberKey(
            "BlockPlacement,Leading,Trailing", "",
            [](Settings & x) -> auto& { return x.UserFieldOpts.BlockPlacement; }),
        TextKey(
            "BlockTag_Header", "", Kind::Text, [](Settings & x) -> auto& { return x.UserFieldOpts.BlockTags[0]; }),
        TextKey(
            "BlockTag_Suffix", "", Kind::Text, [](Settings & x) -> auto& { return x.UserFieldOpts.BlockTags[1]; }),
        TextKey(
            "BlockTag_Footer", "", Kind::Text, [](Settings & x) -> auto& { return x.UserFieldOpts.BlockTags[2]; }),
        NumberKey(
            "InsertMode,Auto,Interactive", "", [](Settings & x) -> auto& { return x.UserFieldOpts.InsertMode; }),
        NumberKey(
            "LookIn_Leading,", "Yes", [](Settings & x) -> auto& { return x.UserFieldOpts.LookIn[0]; }),
        NumberKey(
            "LookIn_Trailing,", "Yes", [](Settings & x) -> auto& { return x.UserFieldOpts.LookIn[1]; }),
        NumberKey(
            "LookIn_FirstNBNC,", "Yes", [](Settings & x) -> auto& { return x.UserFieldOpts.LookIn[2]; }),
        NumberKey(
            "LookIn_ToEnd,", "No", [](Settings & x) -> auto& { return x.UserFieldOpts.LookIn[3]; }),
        NumberKey(
            "FieldEnd_NewLine,", "No", [](Settings & x) -> auto& { return x.UserFieldOpts.FieldEnd[0]; }),
        NumberKey(
            "FieldEnd_BlankLine,", "Yes", [](Settings & x) -> auto& { return x.UserFieldOpts.FieldEnd[1]; }),
        NumberKey(
            "FieldEnd_BlankComment,", "Yes", [](Settings & x) -> auto& { return x.UserFieldOpts.FieldEnd[2]; }),
        NumberKey(
            "FieldEnd_Symbol,", "No", [](Settings & x) -> auto& { return x.UserFieldOpts.FieldEnd[3]; }),
        TextKey(
            "FieldEndSymbol", "", Kind::Text, [](Settings & x) -> auto& { return x.UserFieldOpts.FieldEndSymbol; }),
        TextKey(
            "FieldNameDelimiters", ":", Kind::Text,
            [](Settings & x) -> auto& { return x.UserFieldOpts.FieldNameDelimiters; }),
        NumberKey(
            "MinFrequency", "", [](Settings & x) -> auto& { return x.UserFieldOpts.MinFrequency; }),
        NumberKey(
            "SearchMode,None,Fields,Values,FieldsAndValues", "None",
            [](Settings & x) -> auto& { return x.UserFieldOpts.SearchMode; }),
        TextKey(
            "SkipPrefixes", "", Kind::Text, [](Settings & x) -> auto& { return x.UserFieldOpts.SkipPrefixes; }),
        NumberKey(
            "PatternMatching,", "No", [](Settings & x) -> auto& { return x.UserFieldOpts.PatternMatching; })}});
  return s;
}

// Built on the first call, as a function-local static, and shared afterwards. If
// BuildSectionsSchema throws, C++ retries the build on the next call.
const std::vector<SettingsSection>& Schema() {
  static const std::vector<SettingsSection> schema = BuildSectionsSchema();
  return schema;
}

// Items count from 1, so index 0, a negative index or one above UpperBound gives an empty name.
template <typename T>
std::string NameOf(const std::vector<T>& items, int32_t index) {
  return index >= 1 && index <= UpperBound(items) ? items[static_cast<size_t>(index)].Name : std::string();
}

// A missing key reads as its default, with at most 2048 characters read. The text is then
// converted by kind into the field.
void ReadKey(const SettingsSection& sec, const SettingsKey& k, Settings& settings, const TemplateData& formats,
             const std::string& file) {
  std::string text = GetINIStringDef(sec.name, k.name, k.def, file, 2048);
  // A path an earlier version kept as 1252 text is taken over.
  if (k.kind == Kind::Folder || k.file) text = platform::StoredPath(text);
  switch (k.kind) {
    case Kind::Folder: {
      // The backslash is added before the check, so the field always ends in one.
      std::string folder = AddBackslash(text);
      FolderStandIn& standIn = settings.OutputFolderStandIns[static_cast<size_t>(k.folder)];
      standIn = FolderStandIn{};
      if (!ContainsPathAlias(folder) && !DirExists(RemoveBackslash(folder))) {
        standIn.Stored = folder;
        folder = settings.Paths[path::Temp];
        if (folder.empty()) folder = AddBackslash(platform::TempFolder());
        standIn.Run = folder;
      }
      k.text(settings) = folder;
      return;
    }
    case Kind::Text:
      k.text(settings) = text;
      return;
    case Kind::StyleRef:
      k.number(settings) = FindStyle(formats, text);
      return;
    case Kind::LayoutRef:
      k.number(settings) = FindPageLayout(formats, text);
      return;
    case Kind::TableRef:
      k.number(settings) = FindTableDef(formats, text);
      return;
    case Kind::Number: {
      // Val gives the leading number, but an exact, case-sensitive match with a value name wins.
      // For Overwrite, "Older" gives 1 and "2" gives 2, while "older" matches no name and Val
      // gives 0.
      double number = vb::Val(text);
      for (size_t v = 0; v < k.values.size(); ++v)
        if (text == k.values[v]) {
          number = static_cast<double>(v);
          break;
        }
      k.number(settings) = vb::CLng(number);
      return;
    }
  }
}

// Turns each field back into its file text; Ref indices are written as the names of the formats
// entries.
void WriteKey(const SettingsSection& sec, const SettingsKey& k, Settings& settings, const TemplateData& formats,
              const std::string& file) {
  std::string value;
  switch (k.kind) {
    case Kind::Folder: {
      const FolderStandIn& standIn = settings.OutputFolderStandIns[static_cast<size_t>(k.folder)];
      const std::string& folder = k.text(settings);
      value = RemoveBackslash(!standIn.Stored.empty() && folder == standIn.Run ? standIn.Stored : folder);
      break;
    }
    case Kind::Text:
      value = k.text(settings);
      break;
    case Kind::StyleRef:
      value = NameOf(formats.Styles, k.number(settings));
      break;
    case Kind::LayoutRef:
      value = NameOf(formats.PageLayouts, k.number(settings));
      break;
    case Kind::TableRef:
      value = NameOf(formats.TableDefs, k.number(settings));
      break;
    case Kind::Number: {
      // A name is written only for 0..15 within the list and non-empty. A Yes/No key with 1 writes
      // "Yes", and 7 or any plain key writes digits.
      int32_t v = k.number(settings);
      if (v >= 0 && v <= 15 && static_cast<size_t>(v) < k.values.size() && !k.values[static_cast<size_t>(v)].empty())
        value = k.values[static_cast<size_t>(v)];
      else
        value = std::to_string(v);
      break;
    }
  }
  // A cleared text stays cleared; the other kinds go back to their default.
  if (k.kind == Kind::Text)
    PutINISetting(sec.name, k.name, value, k.def, file);
  else
    PutINIString(sec.name, k.name, value, file);
}

}  // namespace

namespace tplfile {

// Mode 0 reads every key and any other mode writes it. Each key runs in its own step, and the
// first failed step ends the pass and returns false. Keys handled before the failure stay read or
// written.
bool SettingsPart(int mode, kelm::Settings& settings, const TemplateData& formats, const std::string& file) {
  platform::BusyCursor busy;
  Steps steps("GetPut_SettingsToDisk");
  const std::vector<SettingsSection>* schema = nullptr;
  // The schema is built inside a step, so a failure while building returns false instead of
  // leaving the loop without a schema.
  if (!steps.Run([&] { schema = &Schema(); })) return false;
  for (const SettingsSection& sec : *schema)
    for (const SettingsKey& k : sec.keys)
      if (!steps.Run([&] {
            if (mode == 0)
              ReadKey(sec, k, settings, formats, file);
            else
              WriteKey(sec, k, settings, formats, file);
          }))
        return false;
  return true;
}

// Compares the name against all section names without case, using cp1252.
bool IsSettingsSection(const std::string& name) {
  for (const SettingsSection& sec : Schema())
    if (cp1252::EqualsNoCase(sec.name, name)) return true;
  return false;
}

}  // namespace tplfile

// Resolves style, layout and table names against CurrentData.
void GetPut_SettingsToDisk(int mode, Settings& settings, const std::string& file) {
  GetPut_SettingsToDisk(mode, settings, CurrentData, file);
}

// Only modes 0 and 1 do anything. A write goes through an ini::Batch that is flushed only when
// every key succeeded.
void GetPut_SettingsToDisk(int mode, Settings& settings, const TemplateData& formats, const std::string& file) {
  if (mode == 0) {
    tplfile::SettingsPart(0, settings, formats, file);
  } else if (mode == 1) {
    ini::Batch batch;
    if (tplfile::SettingsPart(1, settings, formats, file)) tplfile::FlushBatch(batch, file, "GetPut_SettingsToDisk");
  }
}

}  // namespace kelm
