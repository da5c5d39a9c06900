// The RTF structure checker, the help-project checker and the conversions by LibreOffice.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "generate_testing.h"
#include "platform/cp1252.h"

namespace kelm::testing {
namespace {

struct Word {
  std::string name;
  bool hasParam = false;
  long long param = 0;
};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A valid multi-byte UTF-8 sequence starting at i (two bytes or more).
bool Utf8At(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
  if (n == 0 || i + static_cast<size_t>(n) >= s.size()) return false;
  for (int k = 1; k <= n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if (d < 0x80 || d > 0xBF) return false;
  }
  return true;
}

struct GroupState {
  std::string destination;  // fonttbl, colortbl, stylesheet, footnote, v-group ...
  bool hidden = false;
  bool skip = false;  // not visible text (tables of the header, footnotes, ignorable destinations)
  bool firstWord = true;
  std::string text;  // text of this group (for footnotes and hidden groups)
};

}  // namespace

RtfReport CheckRtf(const std::string& s, bool helpTopics) {
  RtfReport r;
  auto problem = [&r](const std::string& p) {
    if (r.problems.size() < 40) r.problems.push_back(p);
  };
  if (s.rfind("{\\rtf1\\ansi\\deff", 0) != 0) problem("does not start with {\\rtf1\\ansi\\deff");
  std::set<long long> fonts, styles;
  int colors = 0;
  bool sawFontTable = false, sawColorTable = false, sawStylesheet = false, headerDone = false;
  long long deff = -1;
  std::vector<std::pair<std::string, long long>> usedFonts, usedColors, usedStyles;
  std::vector<GroupState> stack;
  int depth = 0;
  bool closedOuter = false;
  // Tables.
  bool inRow = false;
  std::vector<long long> cellx;
  int cells = 0;
  bool intbl = false;
  int rows = 0;
  // Help topics.
  int footnotesInTopic = 0;
  std::vector<std::string> topicContexts;
  std::string lastGroupText;
  std::set<std::string> contextSet;
  bool topicHasText = false;
  auto endTopic = [&](bool final) {
    if (!helpTopics) return;
    if (footnotesInTopic == 0) {
      if (topicHasText || !final) problem("a topic without a # footnote (topic " + std::to_string(r.topics + 1) + ")");
      return;
    }
    ++r.topics;
  };
  auto visible = [&]() {
    for (const GroupState& g : stack)
      if (g.skip || g.hidden) return false;
    return true;
  };
  auto addText = [&](const std::string& t) {
    if (stack.empty()) return;
    stack.back().text += t;
    if (visible()) {
      r.plainText += t;
      if (!headerDone && t.find_first_not_of(" \r\n") != std::string::npos) {
        if (!sawStylesheet) problem("text before the stylesheet: " + t.substr(0, 20));
        headerDone = true;
      }
      if (t.find_first_not_of(" \r\n") != std::string::npos) topicHasText = true;
    }
  };

  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (closedOuter) {
      if (c != '\r' && c != '\n' && c != ' ') {
        problem("text after the final brace");
        break;
      }
      continue;
    }
    if (c >= 0x80 && Utf8At(s, i)) {
      problem("UTF-8 sequence at byte " + std::to_string(i));
      ++i;
      continue;
    }
    if (c == '{') {
      GroupState g;
      if (!stack.empty()) {
        g.hidden = stack.back().hidden;
        g.skip = stack.back().skip;
      }
      stack.push_back(g);
      ++depth;
      continue;
    }
    if (c == '}') {
      if (stack.empty()) {
        problem("unbalanced closing brace at byte " + std::to_string(i));
        continue;
      }
      GroupState g = stack.back();
      stack.pop_back();
      --depth;
      if (g.destination == "fonttbl") sawFontTable = true;
      if (g.destination == "colortbl") sawColorTable = true;
      if (g.destination == "stylesheet") sawStylesheet = true;
      if (g.destination == "footnote") {
        std::string t = g.text;
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        if (t.rfind("#", 0) == 0) {
          std::string ctx = t.substr(1);
          while (!ctx.empty() && ctx.front() == ' ') ctx.erase(0, 1);
          while (!ctx.empty() && ctx.back() == ' ') ctx.pop_back();
          ++footnotesInTopic;
          if (footnotesInTopic > 1) problem("a second # footnote in one topic: " + ctx);
          if (ctx.empty()) problem("an empty context string");
          for (unsigned char ch : ctx)
            if (!(cp1252::IsAlpha(ch) || (ch >= '0' && ch <= '9') || ch == '_' || ch == '.'))
              problem("context string with a bad character: " + ctx);
          if (!contextSet.insert(ctx).second) problem("context string used twice: " + ctx);
          r.contexts.push_back(ctx);
        }
      }
      if (g.destination == "v" && helpTopics) r.jumpTargets.push_back(g.text);
      if (!stack.empty() && (g.destination == "footnote" || g.destination == "v")) {
        // the footnote and hidden texts belong to their own groups only
      } else if (!stack.empty()) {
        stack.back().text += g.text;
      }
      if (depth == 0) closedOuter = true;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) {
        problem("a backslash at the end");
        break;
      }
      const unsigned char n = static_cast<unsigned char>(s[i + 1]);
      if (!IsLetter(n)) {
        ++i;
        if (n == '\\' || n == '{' || n == '}') addText(std::string(1, static_cast<char>(n)));
        else if (n == '*') {
          if (!stack.empty()) stack.back().skip = true;
        } else if (n == '\'') {
          i += 2;
        } else if (n == '\r' || n == '\n') {
          addText("\n");
        }
        continue;
      }
      Word w;
      size_t j = i + 1;
      while (j < s.size() && IsLetter(static_cast<unsigned char>(s[j]))) w.name += s[j++];
      if (j < s.size() && (s[j] == '-' || (s[j] >= '0' && s[j] <= '9'))) {
        size_t k = j + (s[j] == '-' ? 1 : 0);
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
          w.hasParam = true;
          size_t end = k;
          while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
          w.param = std::stoll(s.substr(j, end - j));
          j = end;
        }
      }
      if (j < s.size() && s[j] == ' ') ++j;
      i = j - 1;
      GroupState* g = stack.empty() ? nullptr : &stack.back();
      const std::string& dest = g ? g->destination : std::string();
      if (g && g->firstWord && (w.name == "fonttbl" || w.name == "colortbl" || w.name == "stylesheet" ||
                                w.name == "footnote" || w.name == "info")) {
        g->destination = w.name;
        g->skip = true;
      }
      if (g && g->firstWord && w.name == "v" && !w.hasParam) g->destination = "v";
      if (g) g->firstWord = false;
      const bool inFontTable = [&] {
        for (const GroupState& x : stack)
          if (x.destination == "fonttbl") return true;
        return false;
      }();
      const bool inStylesheet = [&] {
        for (const GroupState& x : stack)
          if (x.destination == "stylesheet") return true;
        return false;
      }();
      if (w.name == "deff") deff = w.param;
      if (w.name == "f" && w.hasParam) {
        if (inFontTable) fonts.insert(w.param);
        else usedFonts.emplace_back("f", w.param);
      }
      if ((w.name == "s" || w.name == "cs") && w.hasParam) {
        if (inStylesheet) styles.insert(w.param);
        else usedStyles.emplace_back(w.name, w.param);
      }
      if (w.name == "ds" && w.hasParam) usedStyles.emplace_back("ds", w.param);
      if (w.hasParam && (w.name == "cf" || w.name == "cb" || w.name == "cfpat" || w.name == "cbpat" ||
                         w.name == "brdrcf" || w.name == "clcfpat" || w.name == "clcbpat"))
        usedColors.emplace_back(w.name, w.param);
      if (w.name == "v") {
        if (g) g->hidden = !w.hasParam || w.param != 0;
      }
      if (w.name == "plain" && g) g->hidden = false;
      if (w.name == "par" || w.name == "line") addText("\n");
      if (w.name == "tab") addText("\t");
      if (w.name == "trowd") {
        if (inRow) problem("\\trowd inside a row");
        inRow = true;
        cellx.clear();
        cells = 0;
        intbl = false;
      }
      if (w.name == "cellx") {
        if (!cellx.empty() && w.param <= cellx.back()) problem("cell edges not increasing");
        cellx.push_back(w.param);
      }
      if (w.name == "intbl") intbl = true;
      if (w.name == "cell") ++cells;
      if (w.name == "row") {
        if (!inRow) problem("\\row without \\trowd");
        if (cellx.empty()) problem("a row without cells");
        if (static_cast<size_t>(cells) != cellx.size())
          problem("row with " + std::to_string(cellx.size()) + " cell definitions and " + std::to_string(cells) +
                  " cells");
        if (!intbl) problem("a row without \\intbl");
        inRow = false;
        ++rows;
      }
      if (w.name == "page" && helpTopics && !inStylesheet) {
        endTopic(false);
        footnotesInTopic = 0;
        topicHasText = false;
      }
      (void)dest;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (stack.empty()) {
      problem("text outside the document group");
      continue;
    }
    addText(std::string(1, static_cast<char>(c)));
  }
  if (!closedOuter) problem("the document group is not closed (depth " + std::to_string(depth) + ")");
  if (inRow) problem("a row is not ended");
  if (!sawFontTable) problem("no font table");
  if (!sawColorTable) problem("no colour table");
  if (!sawStylesheet) problem("no stylesheet");
  // Colour count: the entries of the colour table after the automatic one.
  {
    size_t p = s.find("{\\colortbl");
    size_t e = p == std::string::npos ? p : s.find('}', p);
    if (p != std::string::npos && e != std::string::npos) {
      const std::string table = s.substr(p, e - p);
      colors = static_cast<int>(std::count(table.begin(), table.end(), ';')) - 1;
    }
  }
  if (deff >= 0 && !fonts.count(deff)) problem("\\deff" + std::to_string(deff) + " is not in the font table");
  for (const auto& [w, n] : usedFonts)
    if (!fonts.count(n)) problem("\\f" + std::to_string(n) + " is not in the font table");
  for (const auto& [w, n] : usedColors)
    if (n < 0 || n > colors) problem("\\" + w + std::to_string(n) + " beyond the colour table");
  for (const auto& [w, n] : usedStyles)
    if (!styles.count(n)) problem("\\" + w + std::to_string(n) + " is not in the stylesheet");
  if (helpTopics) endTopic(true);
  (void)rows;
  return r;
}

std::vector<std::string> CheckJumps(const std::vector<RtfReport>& files) {
  std::set<std::string> contexts;
  for (const RtfReport& f : files) contexts.insert(f.contexts.begin(), f.contexts.end());
  std::vector<std::string> problems;
  for (const RtfReport& f : files)
    for (const std::string& j : f.jumpTargets)
      if (!contexts.count(j)) problems.push_back("jump to a missing context string: " + j);
  return problems;
}

std::vector<std::string> CheckHelpProject(const std::string& hpjPath, bool expectCnt) {
  std::vector<std::string> problems;
  const std::string hpj = ReadFile(hpjPath);
  if (hpj.empty()) return {"no help project " + hpjPath};
  // Lines with CR LF.
  std::vector<std::string> lines;
  for (size_t p = 0; p < hpj.size();) {
    size_t e = hpj.find("\r\n", p);
    if (e == std::string::npos) {
      problems.push_back("the last line does not end with CR LF");
      lines.push_back(hpj.substr(p));
      break;
    }
    std::string line = hpj.substr(p, e - p);
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
      problems.push_back("a line break that is not CR LF");
    lines.push_back(line);
    p = e + 2;
  }
  std::map<std::string, std::vector<std::string>> sections;
  std::vector<std::string> order;
  std::string current;
  for (const std::string& l : lines) {
    if (!l.empty() && l.front() == '[') {
      current = l;
      order.push_back(l);
      sections[l];
      continue;
    }
    if (current.empty()) problems.push_back("a line outside a section: " + l);
    else sections[current].push_back(l);
  }
  const std::vector<std::string> expected = {"[Options]", "[Windows]", "[Files]", "[CONFIG]"};
  if (order != expected) problems.push_back("sections: " + Join(order, " "));
  std::vector<RtfReport> reports;
  for (const std::string& f : sections["[Files]"]) {
    if (!std::filesystem::exists(f)) {
      problems.push_back("[Files] names a missing file: " + f);
      continue;
    }
    RtfReport r = CheckRtf(ReadFile(f), true);
    for (const std::string& p : r.problems) problems.push_back(f + ": " + p);
    reports.push_back(std::move(r));
  }
  for (const std::string& p : CheckJumps(reports)) problems.push_back(p);
  std::set<std::string> contexts;
  for (const RtfReport& r : reports) contexts.insert(r.contexts.begin(), r.contexts.end());
  for (const std::string& l : sections["[Options]"]) {
    if (l.rfind("Contents = ", 0) == 0) {
      const std::string ctx = l.substr(11);
      if (!ctx.empty() && !contexts.count(ctx)) problems.push_back("Contents names a missing topic: " + ctx);
    }
    if (l.rfind("BMROOT=", 0) == 0 && !std::filesystem::is_directory(l.substr(7)))
      problems.push_back("BMROOT is not a folder: " + l);
  }
  const std::string cntPath = hpjPath.substr(0, hpjPath.rfind('.') + 1) + "cnt";
  if (!std::filesystem::exists(cntPath)) {
    if (expectCnt) problems.push_back("no contents file");
    return problems;
  }
  const std::string cnt = ReadFile(cntPath);
  const std::string base = std::filesystem::path(hpjPath).stem().string() + ".hlp";
  std::istringstream in(cnt);
  std::string line;
  int n = 0;
  if (cnt.size() < 2 || cnt.substr(cnt.size() - 2) != "\r\n") problems.push_back(".cnt does not end with CR LF");
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    else if (!in.eof()) problems.push_back(".cnt line without CR LF: " + line);
    ++n;
    if (n == 1 && line != ":Base " + base) problems.push_back(".cnt first line: " + line);
    if (n == 2 && line.rfind(":Title ", 0) != 0) problems.push_back(".cnt second line: " + line);
    if (n <= 2) continue;
    if (line.rfind("1 ", 0) == 0) continue;
    if (line.rfind("2 ", 0) != 0) {
      problems.push_back(".cnt line of unknown form: " + line);
      continue;
    }
    const size_t eq = line.rfind('=');
    const size_t at = line.rfind('@');
    if (eq == std::string::npos || at == std::string::npos || at < eq) {
      problems.push_back(".cnt topic line without =context@file: " + line);
      continue;
    }
    if (!contexts.count(line.substr(eq + 1, at - eq - 1))) problems.push_back(".cnt names a missing topic: " + line);
    if (line.substr(at + 1) != base) problems.push_back(".cnt names another help file: " + line);
  }
  return problems;
}

namespace {

// Runs a program of the document checks; true when it ended with status 0.
bool RunDocumentProgram(DocumentProgram program, const QStringList& arguments) {
  const std::string path = DocumentProgramPath(program);
  if (path.empty()) return false;
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(QFile::decodeName(path.c_str()), arguments);
  return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

std::string ConvertWithLibreOffice(const std::string& rtfPath, const std::string& outDir, const std::string& format) {
  const QString out = QFile::decodeName(outDir.c_str());
  const QString profile = "-env:UserInstallation=file://" + out + "/lo-profile";
  if (!RunDocumentProgram(DocumentProgram::Office, {"--headless", "--norestore", profile, "--convert-to",
                                                    QString::fromStdString(format), "--outdir", out,
                                                    QFile::decodeName(rtfPath.c_str())}))
    return {};
  const std::string converted = outDir + "/" + std::filesystem::path(rtfPath).stem().string();
  if (format != "pdf") return ReadFile(converted + "." + format);
  const std::string txt = converted + ".txt";
  if (!RunDocumentProgram(DocumentProgram::PdfToText,
                          {"-layout", QFile::decodeName((converted + ".pdf").c_str()), QFile::decodeName(txt.c_str())}))
    return {};
  return ReadFile(txt);
}

std::string ConvertToTextWithLibreOffice(const std::string& rtfPath, const std::string& outDir) {
  // A folder of its own: the text file takes the document's name, as the PDF's text does.
  const std::string folder = outDir + "/text";
  std::filesystem::create_directories(folder);
  const QString profile = "-env:UserInstallation=file://" + QFile::decodeName(outDir.c_str()) + "/lo-profile";
  if (!RunDocumentProgram(DocumentProgram::Office,
                          {"--headless", "--norestore", profile, "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                           QFile::decodeName(folder.c_str()), QFile::decodeName(rtfPath.c_str())}))
    return {};
  return ReadFile(folder + "/" + std::filesystem::path(rtfPath).stem().string() + ".txt");
}

}  // namespace kelm::testing
