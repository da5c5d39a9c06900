// The small RTF reader of the style preview.
#include "editors/rtf_preview.h"

#include <QColor>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/cp1252.h"

namespace kelm {

namespace {

// Twips per pixel at 96 DPI.
constexpr double kTwipsPerPixel = 15.0;
// Bounds a number of the input may take before it is used as a size.
constexpr int kMaxHalfPoints = 2000;
// Twips arguments are clamped to plus or minus this before conversion; at 15 twips per pixel that
// is 2112 pixels.
constexpr int kMaxTwips = 31680;
// A group nested deeper than this is read as flat text (a guard against runaway input).
constexpr size_t kMaxDepth = 64;

// Where plain text goes in the current group: Text into the document, FontTable into the font name
// being read, and ColorTable and Skip drop it.
enum class Dest { Text, FontTable, ColorTable, Skip };

// True for an empty string; the only caller passes two characters.
bool IsHex(const std::string& s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Formatting of one group; '{' pushes a copy and '}' pops it, so a group's changes end with the
// group.
struct State {
  QTextCharFormat chr;
  Dest dest = Dest::Text;
  bool caps = false, hidden = false;
};

// Reads the input in one pass, holding a reference to it, so the string must outlive the reader.
// Text is buffered in pending so each run of one format goes in with a single insertText.
struct RtfReader {
  RtfReader(const std::string& text, QTextDocument& document) : in(text), cursor(&document) {}
  const std::string& in;
  size_t pos = 0;
  QTextCursor cursor;
  std::vector<State> stack{State{}};
  std::map<int, QString> fonts;
  std::vector<QColor> colors;  // entry 0 the automatic colour
  int currentFont = 0;
  QString fontName;
  // Colour table values gathered until the ';' that ends an entry, then reset.
  int red = 0, green = 0, blue = 0;
  // The paragraph format is not part of the group stack, so closing a group does not restore it.
  QTextBlockFormat par;
  // The document's first block already exists; its format is set when the first text or paragraph
  // break arrives.
  bool firstBlock = true;
  QString pending;

  State& st() { return stack.back(); }

  // Must run before any format or group change, otherwise the buffered text would be inserted with
  // the new format.
  void Flush() {
    if (pending.isEmpty()) return;
    if (firstBlock) {
      cursor.setBlockFormat(par);
      firstBlock = false;
    }
    cursor.insertText(st().caps ? pending.toUpper() : pending, st().chr);
    pending.clear();
  }
  // Hidden text (\v) is dropped in every destination.
  void Text(const QString& s) {
    if (st().hidden) return;
    switch (st().dest) {
      case Dest::Text:
        pending += s;
        break;
      case Dest::FontTable:
        fontName += s;
        break;
      default:
        break;
    }
  }
  // Example: "{\f1 Arial;}" sets currentFont to 1, gathers "Arial;", and on '}' stores "Arial" as
  // font 1; an empty name stores nothing.
  void EndFontEntry() {
    QString name = fontName.trimmed();
    if (name.endsWith(';')) name.chop(1);
    if (!name.isEmpty()) fonts[currentFont] = name;
    fontName.clear();
  }
  // The new block takes the current paragraph format and the group's character format.
  void Paragraph() {
    Flush();
    if (firstBlock) {
      cursor.setBlockFormat(par);
      firstBlock = false;
    }
    cursor.insertBlock(par, st().chr);
  }
  void SetPar() {
    par = QTextBlockFormat();
    if (!firstBlock) cursor.setBlockFormat(par);
  }
  // Applied at once only while the current block is still empty; otherwise the change takes effect
  // at the next paragraph break.
  void ParChanged() {
    if (!firstBlock && cursor.block().text().isEmpty()) cursor.setBlockFormat(par);
  }

  // Destination words change only the current group's destination, so it ends with that group. A
  // flag word is on with no argument or a nonzero one: "\b" and "\b1" set bold, "\b0" clears it.
  void Word(const std::string& w, bool hasArg, int arg) {
    State& s = st();
    const bool on = !hasArg || arg != 0;
    if (w == "fonttbl") s.dest = Dest::FontTable;
    else if (w == "colortbl") s.dest = Dest::ColorTable;
    else if (w == "stylesheet" || w == "info" || w == "pict" || w == "header" || w == "footer") s.dest = Dest::Skip;
    // Inside a skipped group every other word is ignored; only the destination words above still
    // change where text goes.
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::FontTable) {
      // In the font table only \f matters: it ends the previous entry and starts a new one.
      if (w == "f") {
        EndFontEntry();
        currentFont = arg;
      }
      return;
    }
    if (s.dest == Dest::ColorTable) {
      if (w == "red") red = std::clamp(arg, 0, 255);
      else if (w == "green") green = std::clamp(arg, 0, 255);
      else if (w == "blue") blue = std::clamp(arg, 0, 255);
      return;
    }
    // Paragraph flushes by itself, and line and tab join the pending text, so these three come
    // before the Flush below.
    if (w == "par") return Paragraph();
    if (w == "line") return Text(QString(QChar::LineSeparator));
    if (w == "tab") return Text("\t");
    Flush();
    if (w == "plain") {
      s.chr = QTextCharFormat();
      s.caps = s.hidden = false;
    } else if (w == "pard") {
      SetPar();
    } else if (w == "f") {
      auto f = fonts.find(arg);
      if (f != fonts.end()) s.chr.setFontFamilies({f->second});
    } else if (w == "fs" && hasArg && arg > 0) {
      s.chr.setFontPointSize(std::min(arg, kMaxHalfPoints) / 2.0);
    } else if (w == "b") {
      s.chr.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (w == "i") {
      s.chr.setFontItalic(on);
    } else if (w == "ul" || w == "ulw" || w == "uldb" || w == "uld") {
      s.chr.setFontUnderline(on);
      if (w == "uld") s.chr.setUnderlineStyle(QTextCharFormat::DotLine);
    } else if (w == "ulnone") {
      s.chr.setFontUnderline(false);
    } else if (w == "strike") {
      s.chr.setFontStrikeOut(on);
    } else if (w == "super") {
      s.chr.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (w == "sub") {
      s.chr.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (w == "scaps") {
      s.chr.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
    } else if (w == "caps") {
      s.caps = on;
    } else if (w == "v") {
      s.hidden = on;
    } else if (w == "cf" || w == "cb") {
      // Index 0 is the automatic colour and leaves the format unchanged; indexes past the table
      // are ignored.
      if (arg > 0 && static_cast<size_t>(arg) < colors.size()) {
        if (w == "cf") s.chr.setForeground(colors[static_cast<size_t>(arg)]);
        else s.chr.setBackground(colors[static_cast<size_t>(arg)]);
      }
    } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
      par.setAlignment(w == "qc" ? Qt::AlignHCenter : w == "qr" ? Qt::AlignRight : w == "qj" ? Qt::AlignJustify
                                                                                              : Qt::AlignLeft);
      ParChanged();
    } else if (w == "li" || w == "ri" || w == "fi" || w == "sb" || w == "sa") {
      // Example: "\li720" gives 48 pixels. Only the first-line indent may stay negative, so it can
      // hang; the margins are floored at 0.
      const double px = std::clamp(arg, -kMaxTwips, kMaxTwips) / kTwipsPerPixel;
      if (w == "li") par.setLeftMargin(std::max(0.0, px));
      else if (w == "ri") par.setRightMargin(std::max(0.0, px));
      else if (w == "fi") par.setTextIndent(px);
      else if (w == "sb") par.setTopMargin(std::max(0.0, px));
      else par.setBottomMargin(std::max(0.0, px));
      ParChanged();
    }
  }

  // Each '{' flushes and pushes a copy of the current state, so a group inherits its outer
  // formatting; past kMaxDepth levels nothing more is pushed.
  void Read() {
    while (pos < in.size()) {
      const char c = in[pos++];
      if (c == '{') {
        Flush();
        State next = st();
        if (stack.size() < kMaxDepth) stack.push_back(next);
      } else if (c == '}') {
        Flush();
        // Closing the font table ends its last entry, which may have no ';'.
        if (st().dest == Dest::FontTable) EndFontEntry();
        // The bottom state is never popped, so extra '}' are tolerated.
        if (stack.size() > 1) stack.pop_back();
      } else if (c == '\\') {
        ControlWord();
      } else if (c == ';' && st().dest == Dest::ColorTable) {
        // The first entry counts as the automatic colour when all its values are 0. Example:
        // "{\colortbl;\red255\green0\blue0;}" gives an invalid QColor at 0 and red at 1.
        colors.emplace_back(colors.empty() && red + green + blue == 0 ? QColor() : QColor(red, green, blue));
        red = green = blue = 0;
      } else if (c != '\r' && c != '\n') {
        Text(cp1252::ToQString(std::string(1, c)));
      }
    }
    Flush();
  }

  // Runs after a backslash. A non-letter is a control symbol; otherwise letters form the word,
  // followed by an optional signed number and an optional single space.
  void ControlWord() {
    if (pos >= in.size()) return;
    const char c = in[pos];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos;
      // "\*" marks the group as a destination to skip.
      if (c == '*') st().dest = Dest::Skip;
      else if (c == '\'' && pos + 2 <= in.size() && IsHex(in.substr(pos, 2))) {
        const int code = std::stoi(in.substr(pos, 2), nullptr, 16);
        pos += 2;
        Text(cp1252::ToQString(std::string(1, static_cast<char>(code))));
      } else if (c == '~') Text(QString(QChar::Nbsp));
      else if (c == '\\' || c == '{' || c == '}') Text(QString(QChar(c)));
      return;
    }
    std::string word;
    while (pos < in.size() && std::isalpha(static_cast<unsigned char>(in[pos]))) word += in[pos++];
    bool hasArg = false, negative = false;
    int64_t arg = 0;
    if (pos < in.size() && in[pos] == '-') {
      negative = true;
      ++pos;
    }
    while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos]))) {
      hasArg = true;
      // Digits stop adding once the value reaches 100000000, so the result stays below 10^9 and
      // fits in an int; later digits are still consumed.
      if (arg < 100000000) arg = arg * 10 + (in[pos] - '0');
      ++pos;
    }
    // The space after a control word belongs to the word and is not text.
    if (pos < in.size() && in[pos] == ' ') ++pos;
    Word(word, hasArg, static_cast<int>(negative ? -arg : arg));
  }
};

}  // namespace

// Clears the document first, so the result shows only this input.
void RtfToDocument(const std::string& rtf, QTextDocument& document) {
  document.clear();
  RtfReader reader(rtf, document);
  reader.Read();
}

}  // namespace kelm
