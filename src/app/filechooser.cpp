/*
 * Shows the program's common dialogs for files, colours and fonts. Kelm_GetDirOrFile resets and
 * fills the shared DialogRequest for a numbered mode: the sign picks open or save, and the size
 * picks the kind of file. frmDialog_Load then turns that request into a FileDialog question whose
 * extra properties stand for the dialog control's settings. It sends the question through
 * platform::Front() and, only on OK, writes the answer back into DialogRequest. ShowCommonDialog
 * answers such a question with a Qt dialog, turning the properties into dialog options and the
 * choice back into properties. The GetPut_DialogFont overloads carry a FontSpec to and from a
 * property map or a widget's font.
 */
#include "app/filechooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <cmath>

#include "app/absolute_path.h"
#include "app/file_commands.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/color_values.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "template/records.h"

namespace kelm {

// The one request shared by every dialog call: Kelm_GetDirOrFile writes it, frmDialog_Load reads
// it and stores the answer in it, and callers then read FileName, Cancelled, Color, Font and the
// print fields from it.
DialogRequestRec DialogRequest;

namespace {

using Props = std::map<std::string, std::string>;


// A missing key reads as 0; a present value is parsed with vb::Val and converted with vb::CLngSat.
int32_t PropInt(const Props& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? 0 : vb::CLngSat(vb::Val(it->second));
}

std::string PropText(const Props& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}

// Splits "folder/name" into the folder (without trailing separator) and the name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  // For example, "/a/b.kmd" gives "/a" and "b.kmd", and "/b.kmd" gives "/" (the root keeps its
  // separator). "b.kmd" gives an empty folder.
  size_t p = path.find_last_of(platform::kSep);
  if (p == std::string::npos) {
    folder.clear();
    name = path;
    return;
  }
  folder = p == 0 ? std::string(1, platform::kSep) : path.substr(0, p);
  name = path.substr(p + 1);
}

// The file name with its last extension replaced (or added).
std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  // A dot that stands before the last separator belongs to a folder, so the extension is appended:
  // "/a.b/c" with ".kmt" gives "/a.b/c.kmt", while "/a/c.kmd" gives "/a/c.kmt".
  size_t sep = path.find_last_of(platform::kSep);
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + extension;
  return path.substr(0, dot) + extension;
}

// An empty name or a size of zero or less leaves the font's family or size as it was; the four
// style flags are always set, with any nonzero value counting as on.
void ApplyFontSpec(QFont& f, const FontSpec& spec) {
  if (!spec.Name.empty()) f.setFamily(cp1252::ToQString(spec.Name));
  if (spec.Size > 0) f.setPointSizeF(spec.Size);
  f.setBold(spec.Bold != 0);
  f.setItalic(spec.Italic != 0);
  f.setStrikeOut(spec.Strikethrough != 0);
  f.setUnderline(spec.Underline != 0);
}

// The style flags come out as -1 for on and 0 for off, as the rest of the FontSpec code stores
// them.
FontSpec FontSpecOf(const QFont& f) {
  FontSpec spec;
  spec.Name = cp1252::FromQString(f.family());
  spec.Size = static_cast<float>(f.pointSizeF());
  spec.Bold = f.bold() ? -1 : 0;
  spec.Italic = f.italic() ? -1 : 0;
  spec.Strikethrough = f.strikeOut() ? -1 : 0;
  spec.Underline = f.underline() ? -1 : 0;
  return spec;
}

// The modes that only name a kind of file.
struct SimpleMode {
  int mode;
  const char* title;
  const char* filter;
  bool inProgramFolder;  // the dialog starts in the program's folder
  const char* name;      // the proposed name
};
// Looked up by the default branch of Kelm_GetDirOrFile's switch. A mode found here gets only a
// title, a filter, an optional start in the program folder and a proposed name.
const SimpleMode kSimpleModes[] = {
    {7, "Specify the EXE for screen captures", "EXE Files (*.exe)|*.exe", false, ""},
    {8, "Please locate your VBVBA.ODF File", "Object DB Files (*.odf)|*.odf", true, "*.odf"},
    {11, "Specify bitmap file", "Bitmap Files (*.bmp)|*.bmp", false, ""},
    {12, "Please specify the text file to insert", "Text Files (*.txt)|*.txt", false, ""},
    {16, "Please locate the reserved words list file", "List Files (*.lst)|*.lst", true, "ResWords.lst"},
};

}  // namespace

// Action 0 writes the spec into the map; any other action reads it back. Both directions normalise
// each flag to -1 or 0. When reading, missing keys give an empty name, a size of 0 and every flag
// off.
void GetPut_DialogFont(int action, FontSpec& spec, Props& control) {
  if (action == 0) {
    control["FontName"] = spec.Name;
    control["FontSize"] = vb::CStr(static_cast<double>(spec.Size));
    control["FontBold"] = std::to_string(spec.Bold != 0 ? -1 : 0);
    control["FontItalic"] = std::to_string(spec.Italic != 0 ? -1 : 0);
    control["FontStrikeThru"] = std::to_string(spec.Strikethrough != 0 ? -1 : 0);
    control["FontUnderline"] = std::to_string(spec.Underline != 0 ? -1 : 0);
  } else {
    spec.Name = PropText(control, "FontName");
    spec.Size = static_cast<float>(vb::Val(PropText(control, "FontSize")));
    spec.Bold = PropInt(control, "FontBold") != 0 ? -1 : 0;
    spec.Italic = PropInt(control, "FontItalic") != 0 ? -1 : 0;
    spec.Strikethrough = PropInt(control, "FontStrikeThru") != 0 ? -1 : 0;
    spec.Underline = PropInt(control, "FontUnderline") != 0 ? -1 : 0;
  }
}

// Action 0 applies the spec to the widget's font; any other action replaces the whole spec with
// the widget's current font. A null widget changes nothing.
void GetPut_DialogFont(int action, FontSpec& spec, QWidget* object) {
  if (!object) return;
  if (action == 0) {
    // A font without a name cannot be set; nothing else is then changed.
    if (vb::Trim(spec.Name).empty()) return;
    QFont f = object->font();
    ApplyFontSpec(f, spec);
    object->setFont(f);
  } else {
    spec = FontSpecOf(object->font());
  }
}

// Cancelled is reset to 0 before anything is asked. On any button but OK the request keeps the
// values it was sent with. On OK only the fields of its Action are overwritten.
void frmDialog_Load() {
  DialogRequestRec& r = DialogRequest;
  Steps steps("frmDialog_Load");
  platform::Question q;
  q.kind = platform::QuestionKind::FileDialog;
  Props& c = q.extra;  // the common-dialog control
  r.Cancelled = 0;
  bool ok = steps.Run([&] {
    c["action"] = std::to_string(r.Action);
    if (r.Action == 1 || r.Action == 2) {
      if (!r.DefaultExt.empty()) c["defaultExt"] = r.DefaultExt;
      if (!r.Filter.empty()) {
        c["filter"] = r.Filter;
        // A FilterIndex of 0 is sent as 1, the first filter; without a filter the index is set to
        // 0.
        c["filterIndex"] = std::to_string(r.FilterIndex == 0 ? 1 : r.FilterIndex);
      } else {
        r.FilterIndex = 0;
      }
      if (!r.InitDir.empty()) c["initDir"] = r.InitDir;
      // A name with a folder overrides InitDir: "/p/x.kmd" sends initDir "/p" and proposes
      // "x.kmd".
      if (r.FileName.find(platform::kSep) != std::string::npos) {
        std::string folder, name;
        SplitPath(r.FileName, folder, name);
        c["initDir"] = folder;
        q.defaultText = name;
      } else {
        q.defaultText = r.FileName;
      }
    } else if (r.Action == 3) {
      if (r.Color != 0) c["color"] = std::to_string(r.Color);
    } else if (r.Action == 4) {
      GetPut_DialogFont(0, r.Font, c);
    } else if (r.Action == 5) {
      if (r.Copies != 0) c["copies"] = std::to_string(r.Copies);
      if (r.FromPage != 0) c["fromPage"] = std::to_string(r.FromPage);
      if (r.ToPage != 0) c["toPage"] = std::to_string(r.ToPage);
      c["printerDefault"] = std::to_string(r.PrinterDefault);
    }
    c["cancelError"] = std::to_string(r.CancelError);
    if (!r.DialogTitle.empty()) q.title = r.DialogTitle;
    if (r.Flags != 0) c["flags"] = std::to_string(r.Flags);
    if (r.Min != 0) c["min"] = std::to_string(r.Min);
    if (r.Max != 0) c["max"] = std::to_string(r.Max);
    if (r.HelpData != 0) c["helpData"] = std::to_string(r.HelpData);
  });
  if (!ok) return;
  steps.Run([&] {
    platform::Answer a = platform::Front().Ask(q);
    if (a.button != platform::mb::kOK) {
      // The cancel error: nothing is read back.
      if (r.CancelError != 0) r.Cancelled = -1;
      return;
    }
    Props& out = a.extra;
    switch (r.Action) {
      case 1:
      case 2: {
        r.FileName = a.text;
        r.FileTitle = GetFileNamePart(a.text);
        break;
      }
      case 3: r.Color = PropInt(out, "color"); break;
      case 4:
        GetPut_DialogFont(1, r.Font, out);
        r.Flags = PropInt(out, "flags");
        break;
      case 5:
        r.Copies = PropInt(out, "copies");
        r.FromPage = PropInt(out, "fromPage");
        r.hDC = PropInt(out, "hDC");
        r.PrinterDefault = PropInt(out, "printerDefault");
        r.ToPage = PropInt(out, "toPage");
        r.Flags = PropInt(out, "flags");
        break;
      default: break;
    }
  });
}

// A mode of 0 or less opens and a positive mode saves; the absolute value picks the kind of file.
// A failed step returns an empty string; otherwise the answer comes back through AbsolutePath.
std::string Kelm_GetDirOrFile(int mode, const std::string& outputProposal) {
  DialogRequestRec& r = DialogRequest;
  Settings& s = CurrentSettings();
  std::string result;
  Steps steps("Kelm_GetDirOrFile");
  const int m = std::abs(mode);
  std::string proposed;  // modes 1 to 5
  bool ok = steps.Run([&] {
    platform::BusyCursor busy;
    const std::string& e1 = s.Extensions[ext::Data];
    const std::string& e2 = s.Extensions[ext::Template];
    const std::string& e3 = s.Extensions[ext::VBData];
    const std::string projectFilter = "Kelm Projects (*" + e1 + ")|*" + e1;
    const std::string templateFilter = "Kelm Templates (*" + e2 + ")|*" + e2;
    const std::string dataFilter = "Kelm VB Data Files (*" + e3 + ")|*" + e3;
    r.FileName.clear();
    r.FilterIndex = 1;
    // A mode without a title or filter of its own shows none (not the last request's).
    r.DialogTitle.clear();
    r.Filter.clear();
    r.DefaultExt.clear();
    const bool open = mode <= 0;
    const std::string prefix = open ? "Open " : "Save ";
    // A save starts with FileMustExist. Modes that keep it and lack OverwritePrompt make
    // ShowCommonDialog locate an existing file, so mode 16 saving points at a ResWords.lst that is
    // already there.
    r.Flags = open ? cdl::kHideReadOnly : cdl::kHideReadOnly | cdl::kFileMustExist;
    r.Action = open ? 1 : 2;
    if (!open && m >= 2 && m <= 3) r.Flags |= cdl::kOverwritePrompt;
    // A project file is saved with its VB data file: the save asks about both.
    if (!open && m == 1) r.Flags = cdl::kHideReadOnly;
    const std::string title = std::string(kProductTitle);
    switch (m) {
      case 0:
        r.DialogTitle = "Select VB Project or Kelm VB Project Data File";
        r.Filter = "VB Projects (*.mak; *.vbp)|*.mak; *.vbp|" + dataFilter;
        r.InitDir = RemoveBackslash(s.Paths[path::LastProject]);
        break;
      case 1:
        r.DialogTitle = prefix + title + " Project";
        r.Filter = projectFilter;
        if (open) r.InitDir = RemoveBackslash(s.Paths[path::LastProject]);
        else proposed = CurrentData.FileNames[1];
        break;
      case 2:
        r.DialogTitle = prefix + title + " Template";
        r.Filter = templateFilter;
        if (!open) {
          if (!CurrentData.FileNames[2].empty()) proposed = CurrentData.FileNames[2];
          else if (!CurrentData.FileNames[1].empty()) proposed = ReplaceExtension(CurrentData.FileNames[1], e2);
        }
        break;
      case 3:
        r.DialogTitle = prefix + title + " VB Data file";
        r.Filter = dataFilter;
        if (!open) proposed = CurrentData.FileNames[3];
        break;
      case 4:
      case 5: {
        const int generationMode = m - 4;
        r.DialogTitle = m == 4 ? "Specify Document Output Directory & File" : "Specify Hypertext Output Directory & File";
        r.Filter = m == 4 ? "Rich Text Files (*.rtf)|*.rtf" : "Help Project Files (*.hpj)|*.hpj";
        r.Action = 2;
        r.Flags = cdl::kHideReadOnly;
        // Processing entry 8 governs mode 4 and entry 9 governs mode 5; when the entry is nonzero,
        // the dialog asks before overwriting.
        if (s.Output.Processing[static_cast<size_t>(4 * 2 + generationMode)] != 0) r.Flags |= cdl::kOverwritePrompt;
        proposed = outputProposal;
        break;
      }
      case 10:
        r.FileName = "Temp Files";
        r.Flags = cdl::kHideReadOnly;
        break;
      case 17:
      case 18:
      case 19:
      case 20:
      case 21: {
        static const char* const kVersions[5] = {"3", "4 16 Bit", "4 32 Bit", "5", "6"};
        static const char* const kNames[5] = {"vb.exe", "vb.exe", "vb32.exe", "vb5.exe", "vb6.exe"};
        // Mode 17 uses slot 0 and mode 21 uses slot 4, matching LocateVBExecutable's 17 + slot. A
        // stored path contributes only its folder; the proposed name always comes from kNames.
        const size_t slot = static_cast<size_t>(m - 17);
        r.DialogTitle = std::string("Specify VB") + kVersions[slot] + " Executable File";
        r.Filter = "EXE Files (*.exe)|*.exe";
        const std::string& stored = s.VBPaths[slot];
        if (stored.find(platform::kSep) != std::string::npos) {
          std::string folder, name;
          SplitPath(stored, folder, name);
          r.InitDir = folder;
        }
        r.FileName = kNames[slot];
        break;
      }
      default:
        // A mode that is not in the table keeps the title, filter and name cleared at the start.
        for (const SimpleMode& sm : kSimpleModes) {
          if (sm.mode != m) continue;
          r.DialogTitle = sm.title;
          r.Filter = sm.filter;
          if (sm.inProgramFolder) r.InitDir = platform::ProgramFolder();
          r.FileName = sm.name;
        }
        break;  // modes 6, 9 and 13 to 15 set nothing of their own
    }
    // A proposal replaces the InitDir and FileName set in the switch. For example, "%/p/x.kmd"
    // loses its "%" and opens "/p" with "x.kmd" proposed.
    if (!proposed.empty()) {
      proposed = ProjectFileName(proposed);
      std::string folder, name;
      SplitPath(proposed, folder, name);
      r.InitDir = folder;
      r.FileName = name;
    }
  });
  if (!ok) return {};
  ok = steps.Run([&] { frmDialog_Load(); }) && steps.Run([&] {
    // FileName holds the chosen path on OK; otherwise it holds the name that was sent.
    if (r.Cancelled != -1) result = AbsolutePath(r.FileName);
  });
  if (!ok) return {};
  WaitMS(10);
  return result;
}

// Slots outside 0 to 4 return an empty string without a dialog. A nonzero store keeps a non-empty
// choice in VBPaths; an empty choice is never stored.
std::string LocateVBExecutable(int slot, int store) {
  if (slot < 0 || slot > 4) return {};
  std::string path = Kelm_GetDirOrFile(17 + slot);
  if (!path.empty() && store != 0) CurrentSettings().VBPaths[static_cast<size_t>(slot)] = path;
  return path;
}

// Joins the semicolon-separated patterns with spaces and drops empty pieces: "Text" with "*.txt;
// ;*.log;" gives "Text (*.txt *.log)". The loop runs while pos <= size, so a final piece is still
// read after the last semicolon.
std::string QtNameFilter(const std::string& description, const std::string& patterns) {
  std::string list;
  size_t pos = 0;
  while (pos <= patterns.size()) {
    size_t semi = patterns.find(';', pos);
    std::string one = vb::Trim(patterns.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
    if (!one.empty()) list += (list.empty() ? "" : " ") + one;
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  return description + " (" + list + ")";
}

namespace {

// Reads a filter of alternating "description|patterns" parts and makes one Qt name filter from
// each pair. A description left without patterns gets "*".
QStringList NameFilters(const std::string& filter) {
  QStringList out;
  size_t pos = 0;
  while (pos < filter.size()) {
    size_t bar = filter.find('|', pos);
    std::string description = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    std::string patterns;
    if (bar != std::string::npos) {
      size_t next = filter.find('|', bar + 1);
      patterns = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      pos = next == std::string::npos ? filter.size() : next + 1;
    } else {
      pos = filter.size();
    }
    out << cp1252::ToQString(QtNameFilter(description, patterns.empty() ? "*" : patterns));
  }
  return out;
}

}  // namespace

// The answer starts as Cancel and becomes OK only when the dialog for the requested action returns
// a choice.
platform::Answer ShowCommonDialog(const platform::Question& q) {
  platform::Answer a;
  a.button = platform::mb::kCancel;
  const Props& c = q.extra;
  const int32_t action = PropInt(c, "action");
  const int32_t flags = PropInt(c, "flags");
  QWidget* parent = QApplication::activeWindow();
  const QString title = cp1252::ToQString(q.title);
  // The pointer is the normal arrow while the dialog shows.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // The destructor restores the cursor on every return path, including the ones for actions
  // without a dialog.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  if (action == 1 || action == 2) {
    QFileDialog dlg(parent, title);
    dlg.setObjectName("dlgFile");
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    if (action == 2) {
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      // A save request whose file must exist locates a file that is there (the
      // dialog refuses any other name); one that prompts before overwriting
      // names a file to write, which may be new.
      const bool locate = (flags & cdl::kFileMustExist) != 0 && (flags & cdl::kOverwritePrompt) == 0;
      dlg.setFileMode(locate ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
      if ((flags & cdl::kOverwritePrompt) == 0) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      // Kelm_GetDirOrFile's open requests leave FileMustExist unset, so its opens use AnyFile.
      dlg.setFileMode((flags & cdl::kFileMustExist) != 0 ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    const std::string filter = PropText(c, "filter");
    if (!filter.empty()) {
      QStringList filters = NameFilters(filter);
      dlg.setNameFilters(filters);
      int index = PropInt(c, "filterIndex");
      // filterIndex is 1-based; a value out of range leaves Qt's own selection.
      if (index >= 1 && index <= filters.size()) dlg.selectNameFilter(filters[index - 1]);
    }
    std::string ext = PropText(c, "defaultExt");
    // Qt takes the suffix without its leading dot: ".kmd" becomes "kmd".
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (!ext.empty()) dlg.setDefaultSuffix(cp1252::ToQString(ext));
    const std::string dir = PropText(c, "initDir");
    // The folder, the proposed name and the answer are paths: the file system's bytes.
    if (!dir.empty() && DirExists(dir)) dlg.setDirectory(platform::PathToQString(dir));
    if (!q.defaultText.empty()) dlg.selectFile(platform::PathToQString(q.defaultText));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
      a.button = platform::mb::kOK;
      a.text = platform::PathFromQString(dlg.selectedFiles().first());
    }
  } else if (action == 3) {
    // With no colour given, the dialog starts at white.
    QColor initial = c.count("color") ? ColorOf(PropInt(c, "color")) : QColor(Qt::white);
    QColor chosen = QColorDialog::getColor(initial, parent, title, QColorDialog::DontUseNativeDialog);
    if (chosen.isValid()) {
      a.button = platform::mb::kOK;
      a.extra["color"] = std::to_string(RGBOf(chosen));
    }
  } else if (action == 4) {
    FontSpec spec;
    // A copy, because the reading overload takes a mutable map while the question's properties are
    // const.
    Props props = c;
    GetPut_DialogFont(1, spec, props);
    QFont initial = QApplication::font();
    ApplyFontSpec(initial, spec);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parent, title, QFontDialog::DontUseNativeDialog);
    if (ok) {
      a.button = platform::mb::kOK;
      spec = FontSpecOf(chosen);
      GetPut_DialogFont(0, spec, a.extra);
      // The flags are returned as they were sent; frmDialog_Load stores them in Flags.
      a.extra["flags"] = std::to_string(flags);
    }
  }
  // Printing (action 5) has no dialog here: it answers as cancelled.
  return a;
}

}  // namespace kelm
