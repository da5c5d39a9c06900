// The project the IDE stand-in has loaded: its files as read from a ".vbp" or
// ".mak" file, each file's source text and the format it is kept in (text or
// the private binary form), and the design properties of its forms.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vbide_sim {

// The file kinds in the order of the explorer's folders.
enum class FileKind { Form = 0, Module, Class, UserControl, PropertyPage, UserDocument, Other };
inline constexpr int kFolderCount = 6;  // the kinds before Other have a folder each
// The explorer's folder names, by FileKind.
const char* FolderName(FileKind kind);
// Forms, user controls, property pages and user documents: the kinds with a designer.
bool IsFormLike(FileKind kind);

enum class SourceFormat { Text, Binary };

struct SourceFile {
  FileKind kind = FileKind::Other;
  QString path;        // full path on this system
  QString fileName;    // the name with extension as the project lists it
  QString objectName;  // the form's, module's or class's name
  QByteArray text;     // the source as text (Windows-1252 bytes)
  SourceFormat format = SourceFormat::Text;
  QString caption;     // a form's design caption
  int width = 320;     // a form's client size in pixels
  int height = 240;
  int formIndex = -1;  // place among the project's form-like files, -1 for other kinds
  QString listedAs;    // the file as the project file names it
};

struct Project {
  QString path;  // the ".vbp" or ".mak" file
  QString name;  // the Name= value, else the file's base name in capitals
  std::vector<SourceFile> files;
  QStringList missing;  // listed files that could not be read (their names as listed)
  bool dirty = false;
};

// Reads a project file and every file it lists. False when the project file
// cannot be read; listed files that are missing go to Project::missing.
bool LoadProject(const QString& path, Project& project);

// The private binary form: byte 252, a marker line, then the text's bytes.
QByteArray ToBinary(const QByteArray& text);
// The text of a file's bytes in either form; sets format accordingly.
QByteArray FromStored(const QByteArray& bytes, SourceFormat& format);

// Writes a file's text in the format given under a temporary name renamed into
// place. False when it cannot be written.
bool WriteSource(const QString& path, const QByteArray& text, SourceFormat format);

// Windows-1252 bytes to text.
QString FromWindows1252(const QByteArray& bytes);

}  // namespace vbide_sim
