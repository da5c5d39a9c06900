/*
 * Reads a .vbp or .mak project into a Project. It resolves each listed file against the project's
 * folder, strips the binary prefix when the file has one, and scans the source for its object name
 * and form design properties. Listed files of a known kind that cannot be opened go into missing
 * instead of files. Form-like files get consecutive form indices in listing order. Sources are
 * written back as text or with the prefix, through QSaveFile, so a failed write leaves the old
 * file in place.
 */
#include "project_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "platform/cp1252.h"

namespace vbide_sim {
namespace {

constexpr unsigned char kBinaryLead = 252;
// Together with kBinaryLead it forms the prefix that ToBinary writes and FromStored strips; a
// source starting any other way counts as text.
const QByteArray kBinaryMarker = "KELM VBIDE BINARY 1\r\n";
constexpr int kTwipsPerPixel = 15;

// Any other extension gives Other, which LoadProject keeps in the list but reads no text from.
FileKind KindOfExtension(const QString& suffix) {
  const QString ext = suffix.toLower();
  if (ext == "frm") return FileKind::Form;
  if (ext == "bas") return FileKind::Module;
  if (ext == "cls") return FileKind::Class;
  if (ext == "ctl") return FileKind::UserControl;
  if (ext == "pag") return FileKind::PropertyPage;
  if (ext == "dob") return FileKind::UserDocument;
  return FileKind::Other;
}

// The text of a quoted value ("" stands for one quote); the bare value when unquoted.
QByteArray Unquote(const QByteArray& value) {
  // Text before the first quote is skipped, and an unclosed quote runs to the end. Example: "A
  // ""B""" gives A "B".
  const int start = value.indexOf('"');
  if (start < 0) return value.trimmed();
  QByteArray text;
  for (int i = start + 1; i < value.size(); ++i) {
    if (value[i] != '"') {
      text += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == '"') {
      text += '"';
      ++i;
    } else {
      break;
    }
  }
  return text;
}

// A listed path made absolute; a name that does not exist with its case is
// looked up in its folder without regard to case, as Windows would.
QString ResolvePath(const QDir& folder, QString listed) {
  // Backslashes become slashes so Windows-style listed paths work with QDir; cleanPath folds ".."
  // parts.
  listed.replace('\\', '/');
  const QString full = QDir::cleanPath(folder.filePath(listed));
  if (QFileInfo::exists(full)) return full;
  // Only the file name is matched without case; folder parts must match as listed. When nothing
  // matches, the path is returned unchanged, the open in LoadProject fails, and the file is
  // counted missing.
  const QFileInfo info(full);
  const QStringList entries = info.dir().entryList(QDir::Files);
  for (const QString& entry : entries) {
    if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return info.dir().filePath(entry);
  }
  return full;
}

// Fills the object name and, for form-like files, the design properties from
// the first Begin block of the source.
void ReadDesign(SourceFile& file) {
  bool inBlock = false;
  for (const QByteArray& raw : file.text.split('\n')) {
    const QByteArray line = raw.trimmed();
    const QList<QByteArray> words = line.simplified().split(' ');
    if (!inBlock) {
      // "Begin <type> <name>": the third word is the object's name. A module or class stops here;
      // form-like files go on to read the block's properties.
      if (words.size() >= 3 && words[0] == "Begin") {
        file.objectName = FromWindows1252(words[2]);
        inBlock = file.kind != FileKind::Module && file.kind != FileKind::Class;
        if (!inBlock) break;
      } else if (words.size() >= 2 && words[0] == "Attribute" && line.contains("VB_Name")) {
        file.objectName = FromWindows1252(Unquote(line.mid(line.indexOf('=') + 1)));
        if (file.kind == FileKind::Module || file.kind == FileKind::Class) break;
      }
      continue;
    }
    // Stops at the first nested Begin (a child control) or at the block's End, so only the top
    // object's properties are read.
    if (words[0] == "Begin" || words[0] == "End") break;  // the object's own properties come first
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArray name = line.left(eq).trimmed().toLower();
    const QByteArray value = line.mid(eq + 1).trimmed();
    // Only the first word is read as a number; a value that is not a number gives 0, which the
    // checks below ignore.
    const int number = value.split(' ').first().toInt();
    if (name == "caption") file.caption = FromWindows1252(Unquote(value));
    // Rounds twips to the nearest pixel: 4800 gives (4800 + 7) / 15 = 320, and 4808 gives 321.
    if (name == "clientwidth" && number > 0) file.width = (number + kTwipsPerPixel / 2) / kTwipsPerPixel;
    if (name == "clientheight" && number > 0) file.height = (number + kTwipsPerPixel / 2) / kTwipsPerPixel;
  }
}

struct Listed {
  FileKind kind;
  QString path;
  QString declaredName;  // "Module=Name; path" lines name their object
};

}  // namespace

bool IsFormLike(FileKind kind) {
  return kind == FileKind::Form || kind == FileKind::UserControl || kind == FileKind::PropertyPage ||
         kind == FileKind::UserDocument;
}

const char* FolderName(FileKind kind) {
  switch (kind) {
    case FileKind::Form: return "Forms";
    case FileKind::Module: return "Modules";
    case FileKind::Class: return "Class Modules";
    case FileKind::UserControl: return "User Controls";
    case FileKind::PropertyPage: return "Property Pages";
    case FileKind::UserDocument: return "User Documents";
    case FileKind::Other: break;
  }
  return "";
}

QString FromWindows1252(const QByteArray& bytes) {
  return kelm::cp1252::ToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QByteArray ToBinary(const QByteArray& text) {
  QByteArray bytes;
  bytes += static_cast<char>(kBinaryLead);
  bytes += kBinaryMarker;
  bytes += text;
  return bytes;
}

QByteArray FromStored(const QByteArray& bytes, SourceFormat& format) {
  const QByteArray lead = QByteArray(1, static_cast<char>(kBinaryLead)) + kBinaryMarker;
  if (bytes.startsWith(lead)) {
    format = SourceFormat::Binary;
    return bytes.mid(lead.size());
  }
  format = SourceFormat::Text;
  return bytes;
}

// The target is replaced only when commit succeeds; a failed open or commit returns false.
bool WriteSource(const QString& path, const QByteArray& text, SourceFormat format) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(format == SourceFormat::Binary ? ToBinary(text) : text);
  return out.commit();
}

// Returns false only when the project file cannot be opened, and then leaves project untouched.
// Missing listed files still give true.
bool LoadProject(const QString& path, Project& project) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QFileInfo info(path);
  const QDir folder = info.absoluteDir();
  const bool isMak = info.suffix().compare("mak", Qt::CaseInsensitive) == 0;
  project = Project{};
  project.path = info.absoluteFilePath();
  // This default name holds until a Name= line replaces it.
  project.name = info.completeBaseName().toUpper();

  std::vector<Listed> listed;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine().trimmed();
    if (line.isEmpty()) continue;
    const int eq = line.indexOf('=');
    if (eq < 0) {
      // In a .mak file a line without '=' lists a file; in a .vbp file such a line is ignored.
      if (isMak) {
        const QString name = FromWindows1252(line);
        listed.push_back({KindOfExtension(QFileInfo(QString(name).replace('\\', '/')).suffix()), name, {}});
      }
      continue;
    }
    // Keys are compared without case; unknown keys are ignored.
    const QByteArray key = line.left(eq).trimmed().toLower();
    const QByteArray value = line.mid(eq + 1).trimmed();
    if (key == "name") {
      project.name = FromWindows1252(Unquote(value));
    } else if (key == "form" || key == "usercontrol" || key == "propertypage" || key == "userdocument") {
      const QString name = FromWindows1252(value);
      listed.push_back({KindOfExtension(QFileInfo(QString(name).replace('\\', '/')).suffix()), name, {}});
    } else if (key == "module" || key == "class") {
      // "Module=Util; util.bas" gives the declared name Util and the path util.bas; without a
      // semicolon the whole value is the path.
      const int semicolon = value.indexOf(';');
      const QString name = FromWindows1252(semicolon < 0 ? value : value.mid(semicolon + 1).trimmed());
      const QString declared = semicolon < 0 ? QString() : FromWindows1252(value.left(semicolon).trimmed());
      listed.push_back({key == "module" ? FileKind::Module : FileKind::Class, name, declared});
    }
  }

  int forms = 0;
  for (const Listed& entry : listed) {
    SourceFile file;
    file.kind = entry.kind;
    file.path = ResolvePath(folder, entry.path);
    // Taken from the listed path, not the resolved one, so it keeps the listing's case.
    file.fileName = QFileInfo(QString(entry.path).replace('\\', '/')).fileName();
    file.listedAs = entry.path;
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) {
      // Files of kind Other that cannot be opened are dropped without note.
      if (file.kind != FileKind::Other) project.missing << file.fileName;
      continue;
    }
    if (file.kind != FileKind::Other) {
      file.text = FromStored(source.readAll(), file.format);
      // Set before ReadDesign, so a name found in the source replaces it.
      file.objectName = entry.declaredName;
      ReadDesign(file);
    }
    // Last fallback: "Form1.frm" with no name found gives Form1.
    if (file.objectName.isEmpty()) file.objectName = QFileInfo(file.fileName).completeBaseName();
    // Counts only form-like files that opened, so for Form1, Module1, Form2 the forms get 0 and 1.
    if (IsFormLike(file.kind)) file.formIndex = forms++;
    project.files.push_back(file);
  }
  return true;
}

}  // namespace vbide_sim
