/*
 * Lists the fonts a document may name. Each installed Qt family is described from its regular
 * style by InstalledFont. The six core Windows faces are added only where ResolvedCoreFace finds
 * fontconfig's match for the name to be the name itself or one of its same-metrics families.
 * ResolvedCoreFace asks fontconfig once per face and keeps the answer for the rest of the run.
 * ScreenFontList sorts the entries by name without regard to case and keeps one entry per name.
 */
#include "platform/font_list.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/cp1252.h"

namespace kelm::platform {

namespace {

// RTF font table values, the same numbers ListedFont's comments give for family, pitch and
// charset.
constexpr int16_t kRoman = 16, kSwiss = 32, kModern = 48, kScript = 64, kAnyFamily = 0;
constexpr int16_t kFixedPitch = 1, kVariablePitch = 2;
constexpr int16_t kAnsiCharset = 0, kSymbolCharset = 2;

// A core Windows font, and the installed families accepted as standing in for it when fontconfig
// picks one of them.
struct CoreFace {
  ListedFont font;
  std::vector<const char*> sameMetrics;  // families drawn to the same widths
};

const std::vector<CoreFace>& CoreFaces() {
  static const std::vector<CoreFace> faces = {
      {{"Arial", kAnsiCharset, kSwiss, kVariablePitch},
       {"Liberation Sans", "Arimo", "Albany", "Albany AMT", "Nimbus Sans", "Nimbus Sans L", "Helvetica",
        "TeX Gyre Heros"}},
      {{"Times New Roman", kAnsiCharset, kRoman, kVariablePitch},
       {"Liberation Serif", "Tinos", "Thorndale", "Thorndale AMT", "Nimbus Roman", "Nimbus Roman No9 L", "Times",
        "TeX Gyre Termes"}},
      {{"Courier New", kAnsiCharset, kModern, kFixedPitch},
       {"Liberation Mono", "Cousine", "Cumberland", "Cumberland AMT", "Nimbus Mono PS", "Nimbus Mono",
        "Nimbus Mono L", "Courier", "TeX Gyre Cursor"}},
      {{"Symbol", kSymbolCharset, kRoman, kVariablePitch},
       {"Standard Symbols PS", "Standard Symbols L", "OpenSymbol", "SymbolNeu"}},
      {{"Wingdings", kSymbolCharset, kAnyFamily, kVariablePitch}, {}},
      {{"MS Sans Serif", kAnsiCharset, kSwiss, kVariablePitch}, {"Microsoft Sans Serif"}},
  };
  return faces;
}

// Family bits of an installed family as far as its name and pitch tell them.
int16_t FamilyOfInstalled(const QString& family, bool fixed) {
  // Pitch is checked before the name, so "DejaVu Sans Mono" is modern rather than swiss; the
  // script words are checked before "sans", so "Sans Script" is script.
  if (fixed) return kModern;
  const QString f = family.toLower();
  if (f.contains("script") || f.contains("hand") || f.contains("brush")) return kScript;
  if (f.contains("sans") || f.contains("arial") || f.contains("helvetica") || f.contains("verdana") ||
      f.contains("tahoma"))
    return kSwiss;
  if (f.contains("serif") || f.contains("roman") || f.contains("times") || f.contains("georgia")) return kRoman;
  return kAnyFamily;
}

// The regular face of a family: "Regular", "Normal", "Book", else the first style.
QString RegularStyleOf(const QString& family) {
  const QStringList styles = QFontDatabase::styles(family);
  // The outer loop sets the priority: a family with both "Book" and "Regular" yields "Regular",
  // whatever order Qt lists its styles in.
  for (const char* name : {"Regular", "Normal", "Book", "Roman"})
    for (const QString& s : styles)
      if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return s;
  return styles.isEmpty() ? QString() : styles.front();
}

// The family name a document uses: without the foundry Qt adds in brackets when
// two foundries make a family of the same name ("Nimbus Sans [urw]").
QString DocumentFamilyName(const QString& family) {
  // Requiring bracket > 0 and a closing ']' strips only a trailing foundry: "Nimbus Sans [urw]"
  // gives "Nimbus Sans", while a plain name is returned whole.
  const qsizetype bracket = family.indexOf(QLatin1String(" ["));
  return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

ListedFont InstalledFont(const QString& family) {
  const QString style = RegularStyleOf(family);
  const bool fixed = QFontDatabase::isFixedPitch(family, style);
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  // A family is a symbol font only when Symbol is its one writing system; a family that also lists
  // Latin stays ANSI.
  const bool symbolOnly = systems.size() == 1 && systems.front() == QFontDatabase::Symbol;
  ListedFont f;
  f.name = cp1252::FromQString(DocumentFamilyName(family));
  f.charset = symbolOnly ? kSymbolCharset : kAnsiCharset;
  f.pitch = fixed ? kFixedPitch : kVariablePitch;
  f.family = FamilyOfInstalled(family, fixed);
  f.italic = QFontDatabase::italic(family, style);
  // Bold and italic describe the regular style chosen above, not the family as a whole.
  f.bold = QFontDatabase::weight(family, style) >= QFont::Bold;
  return f;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The family of fontconfig's best match for a family name; empty on failure.
std::string MatchedFamily(const std::string& name) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // Config and default substitution fill in the pattern before FcFontMatch, which matches against
  // the completed pattern; the unique_ptr frees it on every early return.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return {};
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  // The family string points into match, so it is copied into the returned std::string before
  // match is destroyed.
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
  return reinterpret_cast<const char*>(family);
}

}  // namespace

const std::vector<ListedFont>& WindowsCoreFonts() {
  static const std::vector<ListedFont> fonts = [] {
    std::vector<ListedFont> list;
    for (const CoreFace& face : CoreFaces()) list.push_back(face.font);
    return list;
  }();
  return fonts;
}

std::string ResolvedCoreFace(const std::string& windowsName) {
  const auto face = std::find_if(CoreFaces().begin(), CoreFaces().end(), [&](const CoreFace& c) {
    return cp1252::EqualsNoCase(c.font.name, windowsName);
  });
  if (face == CoreFaces().end()) return {};
  // The installed fonts do not change while the program runs: each name is matched once.
  static std::vector<std::optional<std::string>> resolved(CoreFaces().size());
  std::optional<std::string>& known = resolved[static_cast<size_t>(face - CoreFaces().begin())];
  if (!known) {
    const std::string matched = MatchedFamily(face->font.name);
    known = std::string();
    // For "Arial", a match of "Liberation Sans" sets known to "Liberation Sans"; a match of
    // "DejaVu Sans" leaves it empty.
    if (!matched.empty() && cp1252::EqualsNoCase(matched, face->font.name)) known = matched;
    for (const char* same : face->sameMetrics)
      if (!matched.empty() && cp1252::EqualsNoCase(matched, same)) known = matched;
  }
  return *known;
}

bool IsListedFont(const std::string& name) {
  // A resolving core name counts even though Qt lists no family under that Windows name.
  if (!ResolvedCoreFace(name).empty()) return true;
  const QString family = cp1252::ToQString(name);
  const QStringList families = QFontDatabase::families();
  return std::any_of(families.begin(), families.end(), [&](const QString& f) {
    // Both the family as Qt gives it and the family without its foundry are compared.
    return f.compare(family, Qt::CaseInsensitive) == 0 ||
           DocumentFamilyName(f).compare(family, Qt::CaseInsensitive) == 0;
  });
}

std::vector<ListedFont> ScreenFontList() {
  std::vector<ListedFont> list;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    ListedFont f = InstalledFont(family);
    // Families whose converted name comes out empty are left out.
    if (!f.name.empty()) list.push_back(std::move(f));
  }
  const auto listed = [&](const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const ListedFont& f) { return cp1252::EqualsNoCase(f.name, name); });
  };
  // A standard font installed under its own name is measured like any other.
  for (const CoreFace& face : CoreFaces())
    if (!listed(face.font.name) && !ResolvedCoreFace(face.font.name).empty()) list.push_back(face.font);
  // The sort is stable so that unique keeps the first of equal names in their original order, for
  // example when two foundries' families give the same name.
  std::stable_sort(list.begin(), list.end(),
                   [](const ListedFont& a, const ListedFont& b) { return cp1252::CompareNoCase(a.name, b.name) < 0; });
  list.erase(std::unique(list.begin(), list.end(),
                         [](const ListedFont& a, const ListedFont& b) { return cp1252::EqualsNoCase(a.name, b.name); }),
             list.end());
  return list;
}

}  // namespace kelm::platform
