// Aids of the generation tests: a builder that writes a small Visual Basic
// project to disk and fills a ProjectState for it as an analysis would, the
// fixture project, a test environment with the default template, and the RTF
// and help-project checkers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/project_state.h"
#include "testing.h"

namespace kelm::testing {

// ---------------------------------------------------------------- project builder

struct BuildParam {
  std::string name;
  std::string typeText = "Variant";
  int32_t type = 8;
  bool byVal = false;
  bool optional = false;
  int32_t arrayKind = 0;
};

struct BuildLocal {
  int kind = 1;  // 0 constant, 1 variable, 2 label
  std::string name;
  std::string typeText = "Integer";  // variables; the value for constants
  int32_t type = 1;
};

// Builds the source files of a project and the ProjectState an analysis of
// them gives: counts, offsets, maps, item codes and cross references.
class ProjectBuilder {
 public:
  // folder: where the project and its files are written.
  ProjectBuilder(std::string folder, std::string projectName);

  int32_t AddFile(int32_t kind, const std::string& objectName, const std::string& fileName);
  int32_t AddControl(int32_t file, const std::string& name, const std::string& className, int32_t elements = 1);
  int32_t AddConstant(int32_t file, const std::string& name, const std::string& value, bool isPublic);
  int32_t AddVariable(int32_t file, const std::string& name, const std::string& typeText, int32_t type,
                      bool isPublic, int32_t arrayKind = 0, bool withEvents = false);
  int32_t AddType(int32_t file, const std::string& name, const std::vector<std::string>& members, bool isPublic);
  int32_t AddEnum(int32_t file, const std::string& name, const std::vector<std::string>& members, bool isPublic);
  int32_t AddDeclare(int32_t file, const std::string& name, const std::string& lib, bool isFunction,
                     const std::vector<BuildParam>& params, bool isPublic);
  int32_t AddProc(int32_t file, const std::string& name, int32_t procKind, bool isPublic,
                  const std::vector<BuildParam>& params, const std::string& returnText = {}, int32_t returnType = 0);
  void Comment(int32_t proc, const std::vector<std::string>& lines);
  void Body(int32_t proc, const std::vector<std::string>& lines);
  void Locals(int32_t proc, const std::vector<BuildLocal>& locals);
  void Calls(int32_t caller, const std::vector<int32_t>& callees);
  void ErrorHandling(int32_t proc);
  void FileComment(int32_t file, const std::vector<std::string>& lines);
  // A variable, constant or other identifier used by a procedure (kind: item kind of the code).
  void Uses(int32_t proc, int itemKind, int32_t index);
  void OptionExplicit(int32_t file);
  void DefType(int32_t file, const std::string& statement, char first, char last, int32_t typeCode);
  void Attributes(int32_t file, bool creatable, bool exposed, const std::string& description, int32_t helpID);
  void Key(int key, const std::string& value, int slot = 1);
  void ObjectRef(const std::string& name, const std::string& progID);
  void Reference(const std::string& name, const std::string& version);
  // User fields: level 0 file, 1 procedure; item is the file or procedure index.
  void UserFieldValue(int level, int32_t item, const std::string& field, const std::string& value);

  // Writes the files and fills state (and CurrentData's user fields).
  void Finish(ProjectState& state);

  std::string ProjectFile() const { return folder_ + "/" + name_ + ".vbp"; }
  const std::string& Folder() const { return folder_; }

 private:
  struct Proc {
    int32_t file = 0;
    std::string name;
    int32_t kind = 3;
    bool isPublic = false;
    std::vector<BuildParam> params;
    std::string returnText;
    int32_t returnType = 0;
    std::vector<std::string> comment, body;
    std::vector<BuildLocal> locals;
    std::string refTo;
    bool errorHandling = false;
  };
  struct Decl {
    int itemKind = 0;  // 4 constant, 5 variable, 6 type, 7 enum, 8 declare
    int32_t index = 0;
    std::vector<std::string> lines;
  };
  struct File {
    int32_t kind = 0;
    std::string objectName, fileName;
    std::vector<Decl> decls;
    std::vector<int32_t> controls, procs;
    std::vector<std::string> comment;
    bool optionExplicit = false;
    std::vector<std::string> defLines;
    std::string defMap = std::string(27, '\x08');
    bool creatable = false, exposed = false;
    std::string description;
    int32_t helpID = 0;
  };
  std::string folder_, name_;
  std::vector<File> files_{File{}};
  std::vector<Proc> procs_{Proc{}};
  ProjectState s_;
  std::vector<std::tuple<int, int32_t, std::string, std::string>> userValues_;
};

// The fixture project: two forms with controls, a class and a module with
// constants, variables, a user-defined type, an enum, a Declare, procedures
// with parameters, calls, locals and user fields. Writes it under folder and
// fills CurrentData.Project.
void BuildFixtureProject(const std::string& folder);

// A generation environment: the fixed font table, the vocabulary and alias
// tables, the built-in default template in CurrentData and the fixture project.
class GenerateFixture : public ProgramFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string projectDir;  // where the fixture project lives
  std::string outDir;      // an empty folder for output
};

// Loads the fixed font table of the generation fixtures.
void LoadGenerateFonts();

// ---------------------------------------------------------------- checkers

struct RtfReport {
  std::vector<std::string> problems;
  std::vector<std::string> contexts;      // "#" footnotes in order
  std::vector<std::string> jumpTargets;   // hidden context strings after hot spots
  std::string plainText;                  // the visible text (roughly), for searching
  int topics = 0;
};
// Checks one RTF file: one group, balanced braces, fonts, colours and styles
// defined before use, no UTF-8 sequences, table rows with matching cell counts;
// with helpTopics, topics with one unique context string each.
RtfReport CheckRtf(const std::string& bytes, bool helpTopics);
// Checks that every jump of the files names a context string of one of them.
std::vector<std::string> CheckJumps(const std::vector<RtfReport>& files);

// Checks a help project: its sections, its [Files] (existing, passing the RTF
// checker), Contents and the ".cnt" naming existing context strings, CR LF.
std::vector<std::string> CheckHelpProject(const std::string& hpjPath, bool expectCnt);

// Converts a document with LibreOffice into outDir, in format (a file extension
// LibreOffice converts to): for "pdf" the text pdftotext makes of it, for any
// other the converted file's bytes; "" when a program is missing or fails.
std::string ConvertWithLibreOffice(const std::string& rtfPath, const std::string& outDir,
                                   const std::string& format = "pdf");
// The document as LibreOffice exports it as UTF-8 text: one line per paragraph, blanks
// kept as they stand; "" when LibreOffice is missing or the conversion failed.
std::string ConvertToTextWithLibreOffice(const std::string& rtfPath, const std::string& outDir);

// One table of a document as LibreOffice reads it: its rows of cells (the
// paragraphs and line breaks of a cell as the lines of its text), and the text
// of the last paragraph before the table.
struct DocumentTable {
  std::string before;
  std::vector<std::vector<std::string>> rows;
};
// The tables of a document (RTF), converted by LibreOffice to OpenDocument in
// outDir; none when LibreOffice is missing or the conversion fails.
std::vector<DocumentTable> DocumentTablesByLibreOffice(const std::string& documentPath, const std::string& outDir);

std::string Join(const std::vector<std::string>& lines, const std::string& separator = "\n");

// ---------------------------------------------------------------- small shared types

// One expected alias value: the token expanded in the context of a kind and an item.
struct AliasCase {
  const char* token;
  int32_t kind, item;
  const char* expected;
};

// Header field offsets of a ".bmp" file.
enum BmpField : size_t {
  kFileSize = 2, kReserved = 6, kOffBits = 10, kInfoSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
  kBitCount = 28, kCompression = 30, kSizeImage = 34, kXResolution = 38, kYResolution = 42, kColoursUsed = 46,
  kImportant = 50, kTable = 54
};

}  // namespace kelm::testing
