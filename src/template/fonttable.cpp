#include "template/fonttable.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "core/errhandl.h"
#include "core/files.h"
#include "core/ini_access.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/font_list.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/converters.h"

namespace kelm {

std::vector<SFont> FontTable;
int32_t NumFonts = 0;

namespace {

constexpr const char* kSection = "FontTable";

SFont BuiltInDefault() {
  SFont f;
  f.Name = "Times New Roman";
  f.Size = 24;
  return f;
}

// True when a standard Windows font that resolves on this machine is not in the table.
bool LacksAStandardFont(const std::vector<SFont>& table) {
  for (const platform::ListedFont& core : platform::WindowsCoreFonts()) {
    const bool listed = std::any_of(table.begin() + (table.empty() ? 0 : 1), table.end(),
                                    [&](const SFont& f) { return cp1252::EqualsNoCase(f.Name, core.name); });
    if (!listed && !platform::ResolvedCoreFace(core.name).empty()) return true;
  }
  return false;
}

}  // namespace

std::string FontTableFile() { return platform::ProgramFile("Fontable.ini"); }

const SFont& DefaultFont() {
  static const SFont builtIn = BuiltInDefault();
  return FontTable.empty() || FontTable[0].Name.empty() ? builtIn : FontTable[0];
}

int32_t GetPut_FontTableToDisk(int mode) {
  int32_t result = GetPut_FontTableToDisk(mode, FontTable, FontTableFile());
  if (mode == 0 && result > 0 && LacksAStandardFont(FontTable)) {
    // Measured before the list named the standard fonts: measured again at start-up.
    FontTable.resize(1);
    result = 0;
  }
  if (mode == 0) NumFonts = result;
  return result;
}

int32_t GetPut_FontTableToDisk(int mode, std::vector<SFont>& table, const std::string& file) {
  Steps steps("GetPut_FontTableToDisk");
  if (mode == 0) {
    int32_t n = 0;
    bool read = false;
    bool ok = steps.Run([&] {
      int32_t value = GetINIInt(kSection, "NumFonts", file);
      // A count the file cannot hold is taken as none, so the fonts are measured again.
      int32_t keys = static_cast<int32_t>(ini::KeyNames(file, kSection).size());
      n = value >= 0 && value < keys ? value : 0;
      table.assign(static_cast<size_t>(n) + 1, SFont{});
      read = true;
    });
    // A file that cannot be read was told once, whatever the answer: nothing more is read from it.
    if (!ok || !read) return 0;
    if (n == 0) {
      // No screen fonts: only the default font is kept (when the file names one).
      steps.Run([&] {
        if (auto v = ini::Read(file, kSection, "Font0")) ReadSFont(*v, table[0]);
      });
      return 0;
    }
    for (int32_t i = 0; i <= n; ++i) {
      bool inner = true;
      if (!steps.Run([&] {
            inner =
                ReadSFont(GetINIString(kSection, "Font" + std::to_string(i), file, 512), table[static_cast<size_t>(i)]);
          }) ||
          !inner)
        return 0;
    }
    return n;
  }
  if (mode != 1 && mode != 3) return 0;
  ini::Batch batch;
  const int32_t n = UpperBound(table);
  bool ok = steps.Run([&] {
    if (mode == 1) ini::DeleteSection(file, kSection);
    if (mode == 1 && n == 0) return;
    if (mode == 1) ini::Write(file, kSection, "NumFonts", std::to_string(n));
    const int32_t last = mode == 1 ? n : 0;
    for (int32_t i = 0; i <= last && !table.empty(); ++i) {
      std::string text;
      if (!WriteSFont(table[static_cast<size_t>(i)], true, text)) Raise(err::kInvalidCall, "Font " + std::to_string(i));
      ini::Write(file, kSection, "Font" + std::to_string(i), text);
    }
  });
  if (!ok) return 0;
  bool saved = false;
  RunStep("GetPut_FontTableToDisk", [&] {
    saved = batch.Commit();
    if (!saved)
      Raise(err::kPathFileAccess, "The font table " + platform::PathInMessage(file) + " could not be written");
  });
  if (!saved) return 0;
  if (mode == 1 && n == 0) return 0;
  return table.empty() ? 0 : -1;
}

int32_t InitFontTable(QWidget* measureWith) {
  platform::BusyCursor busy;
  if (measureWith && measureWith->windowTitle().isEmpty()) {
    try {
      if (auto* label = measureWith->findChild<QLabel*>(QStringLiteral("Msg")))
        label->setText(QStringLiteral("Initializing Font Table..."));
      measureWith->repaint();
      WaitMS(10);
    } catch (...) {
      // The splash window's message is only a courtesy.
    }
  }
  SFont entry0 = !FontTable.empty() && !FontTable[0].Name.empty() ? FontTable[0] : BuiltInDefault();
  std::vector<SFont> table(1, entry0);
  RunStep("InitFontTable", [&] {
    for (const platform::ListedFont& listed : platform::ScreenFontList()) {
      SFont f;
      f.Name = listed.name;
      f.FontNumber = static_cast<int16_t>(table.size());
      f.Charset = listed.charset;
      f.Pitch = listed.pitch;
      f.Family = listed.family;
      f.Italic = listed.italic ? -1 : 0;
      f.Bold = listed.bold ? -1 : 0;
      table.push_back(std::move(f));
      if (table.size() > 32000) break;
    }
  });
  FontTable = std::move(table);
  NumFonts = UpperBound(FontTable);
  // What stands at the file's name and cannot be read was told when it was
  // read, and is never written over: the table measured serves this run.
  const int why = platform::ReadError(FontTableFile(), platform::LinkAtName::Replace);
  if (why != 0 && !platform::NothingAtName(why)) return 0;
  return GetPut_FontTableToDisk(1) != 0 ? NumFonts : 0;
}

void GetStyleFont(int32_t styleIndex, SFont& font) {
  const auto& styles = CurrentData.Styles;
  const int32_t n = UpperBound(styles);
  int32_t i = styleIndex;
  for (int32_t steps = 0; steps <= n && i >= 1 && i <= n; ++steps) {
    const Style& s = styles[static_cast<size_t>(i)];
    if (!s.Font.Name.empty()) {
      font = s.Font;
      return;
    }
    if (s.BasedOn == kNoBasedOn) break;
    i = s.BasedOn;
  }
  font = DefaultFont();
}

void ApplyFontToControl(const SFont& font, QWidget* control) {
  if (!control) return;
  const SFont& f = font.Name.empty() ? DefaultFont() : font;
  const QString family = cp1252::ToQString(f.Name);
  // A face the platform does not know leaves the control's font as it was.
  if (!platform::IsListedFont(f.Name)) return;
  QFont q = control->font();
  q.setFamily(family);
  if (f.Size > 0) q.setPointSizeF(f.Size / 2.0);
  q.setBold(f.Bold != 0);
  q.setItalic(f.Italic != 0);
  q.setUnderline(f.Underline != 0);
  q.setStrikeOut(f.Effects[0] != 0);
  control->setFont(q);
  if (f.Color[0] != 0) {
    QPalette p = control->palette();
    const int32_t c = f.Color[0];
    p.setColor(QPalette::WindowText, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    p.setColor(QPalette::Text, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    control->setPalette(p);
  }
}

}  // namespace kelm
