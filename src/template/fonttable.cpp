#include "template/fonttable.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "core/errhandl.h"
#include "core/files.h"
#include "core/ini_access.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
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

// Family bits of the pitch-and-family byte (roman 16, swiss 32, modern 48,
// script 64, decorative 80) as far as the face tells them.
int16_t FamilyOf(const QString& family, bool fixed) {
  if (fixed) return 48;
  const QString f = family.toLower();
  if (f.contains("script") || f.contains("hand") || f.contains("brush")) return 64;
  if (f.contains("sans") || f.contains("arial") || f.contains("helvetica") || f.contains("verdana") ||
      f.contains("tahoma"))
    return 32;
  if (f.contains("serif") || f.contains("roman") || f.contains("times") || f.contains("georgia")) return 16;
  return 0;
}

// The regular face of a family: "Regular", "Normal", "Book", else the first style.
QString RegularStyle(const QString& family) {
  const QStringList styles = QFontDatabase::styles(family);
  for (const char* name : {"Regular", "Normal", "Book", "Roman"})
    for (const QString& s : styles)
      if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return s;
  return styles.isEmpty() ? QString() : styles.front();
}

}  // namespace

std::string FontTableFile() { return platform::ProgramFile("Fontable.ini"); }

const SFont& DefaultFont() {
  static const SFont builtIn = BuiltInDefault();
  return FontTable.empty() || FontTable[0].Name.empty() ? builtIn : FontTable[0];
}

int32_t GetPut_FontTableToDisk(int mode) {
  int32_t result = GetPut_FontTableToDisk(mode, FontTable, FontTableFile());
  if (mode == 0) NumFonts = result;
  return result;
}

int32_t GetPut_FontTableToDisk(int mode, std::vector<SFont>& table, const std::string& file) {
  Steps steps("GetPut_FontTableToDisk");
  if (mode == 0) {
    int32_t n = 0;
    bool ok = steps.Run([&] {
      int32_t value = GetINIInt(kSection, "NumFonts", file);
      // A count the file cannot hold is taken as none, so the fonts are measured again.
      int32_t keys = static_cast<int32_t>(ini::KeyNames(file, kSection).size());
      n = value >= 0 && value < keys ? value : 0;
      table.assign(static_cast<size_t>(n) + 1, SFont{});
    });
    if (!ok) return 0;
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
    if (!saved) Raise(err::kPathFileAccess, "The font table " + file + " could not be written");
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
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      const QString style = RegularStyle(family);
      SFont f;
      f.Name = cp1252::FromQString(family);
      if (f.Name.empty()) continue;
      const bool fixed = QFontDatabase::isFixedPitch(family, style);
      const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
      const bool symbolOnly = systems.size() == 1 && systems.front() == QFontDatabase::Symbol;
      f.FontNumber = static_cast<int16_t>(table.size());
      f.Charset = symbolOnly ? 2 : 0;
      f.Pitch = fixed ? 1 : 2;
      f.Family = FamilyOf(family, fixed);
      f.Italic = QFontDatabase::italic(family, style) ? -1 : 0;
      f.Bold = QFontDatabase::weight(family, style) >= 700 ? -1 : 0;
      table.push_back(std::move(f));
      if (table.size() > 32000) break;
    }
  });
  FontTable = std::move(table);
  NumFonts = UpperBound(FontTable);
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
  bool known = false;
  for (const QString& fam : QFontDatabase::families())
    if (fam.compare(family, Qt::CaseInsensitive) == 0) {
      known = true;
      break;
    }
  if (!known) return;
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
