// The tables of a document as a reader finds them: LibreOffice converts the
// document to its flat OpenDocument form, whose tables are read cell by cell.
#include <QByteArray>
#include <QXmlStreamReader>
#include <filesystem>

#include "generate_testing.h"

namespace kelm::testing {

namespace {

// The text of the element the reader stands on (a paragraph or a heading):
// its text, its spans, a blank per text:s and a line end per line break.
std::string ParagraphText(QXmlStreamReader& xml) {
  QString text;
  int depth = 1;
  while (depth > 0 && !xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (xml.name() == u"line-break") text += '\n';
      else if (xml.name() == u"tab") text += '\t';
      else if (xml.name() == u"s") text += QString(xml.attributes().value("text:c").toInt() > 1
                                                       ? xml.attributes().value("text:c").toInt()
                                                       : 1,
                                                   ' ');
    } else if (xml.isEndElement()) {
      --depth;
    } else if (xml.isCharacters()) {
      text += xml.text();
    }
  }
  return text.toStdString();
}

}  // namespace

std::vector<DocumentTable> DocumentTablesByLibreOffice(const std::string& documentPath, const std::string& outDir) {
  const std::string fodt = ConvertWithLibreOffice(documentPath, outDir, "fodt");
  if (fodt.empty()) return {};
  QXmlStreamReader xml(QByteArray::fromStdString(fodt));
  std::vector<DocumentTable> tables;
  bool inTable = false;  // a table inside a cell is read as a table of its own
  std::string lastText;  // the last paragraph outside the tables
  std::string* cell = nullptr;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      if (name == u"table" && xml.namespaceUri().endsWith(u":table:1.0")) {
        tables.push_back(DocumentTable{});
        tables.back().before = lastText;
        inTable = true;
        cell = nullptr;
      } else if (name == u"table-row" && inTable) {
        tables.back().rows.emplace_back();
      } else if ((name == u"table-cell" || name == u"covered-table-cell") && inTable &&
                 !tables.back().rows.empty()) {
        tables.back().rows.back().emplace_back();
        cell = &tables.back().rows.back().back();
      } else if (name == u"p" || name == u"h") {
        const std::string text = ParagraphText(xml);
        if (cell != nullptr) {
          if (!cell->empty()) *cell += '\n';
          *cell += text;
        } else if (text.find_first_not_of(" \t\n") != std::string::npos) {
          lastText = text;
        }
      }
    } else if (xml.isEndElement()) {
      if (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell") cell = nullptr;
      else if (xml.name() == u"table" && xml.namespaceUri().endsWith(u":table:1.0")) {
        inTable = false;
        cell = nullptr;
      }
    }
  }
  return tables;
}

}  // namespace kelm::testing
