// The records of the analysis: the documented project and its files, the OLE
// references, the declaration tables, the local tables of routine reading and
// the type-library tables. Fields stand in the order in which the VB data file
// stores them; "Integer" fields are 16-bit, "Long" fields 32-bit, Booleans are
// -1 and 0. Fixed-length texts that nothing fills are zero bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// ---------------------------------------------------------------------------
// Codes shared by the analysis.

// FileKind.
namespace fk {
constexpr int32_t All = 0, Form = 1, UserControl = 2, PropPage = 3, DocObject = 4, Designer = 5, Class = 6,
                  Module = 7, Control = 8, RelatedFile = 9;
}

// ProcKind.
namespace pk {
constexpr int32_t Event = 1, MethodSub = 2, Sub = 3, Function = 4, MethodFunction = 5, PropertySet = 6,
                  PropertyGet = 7, PropertyLet = 8;
}

// Indexes of the project's Counts (ProjectCounts) and of a file's Counts (1..17).
namespace pc {
constexpr int Components = 0, ControlInstances = 1, Controls = 2, DesignerObjects = 3, Constants = 4,
              Variables = 5, Types = 6, Enums = 7, Declares = 8, Procs = 9, Events = 10, LocalConstants = 11,
              LocalVariables = 12, Labels = 13, ProcParams = 14, Unresolved = 15, StringLiterals = 16,
              NumericLiterals = 17, TypeMembers = 18, EnumMembers = 19, DLLNames = 20, DeclareParams = 21,
              Conditions = 22, ControlClasses = 23, DesignerClasses = 24, DesignerObjectClasses = 25, Bytes = 26,
              Lines = 27;
}

// Item kinds of an ItemCode.
namespace ik {
constexpr int Component = 1, Control = 2, Constant = 4, Variable = 5, Type = 6, Enum = 7, Declare = 8, Event = 9,
              Procedure = 10, OLECoClass = 21, OLEDispinterface = 22, OLEConstantGroup = 23, OLEConstant = 24,
              OLEProcedure = 25;
}

// ---------------------------------------------------------------------------
// Name tables.

// One interned name. A name table is a vector indexed from 0 whose entry 0
// holds nothing (in ConditionTable it holds "None"); its count is kept by its
// owner and its size grows by 10 entries at a time.
// UnresolvedTable uses the same layout with ReservedA = the component and
// ReservedB = the owning procedure.
struct NameTableEntry {
  int32_t Id = 0;
  int32_t ReservedA = 0;
  int32_t ReservedB = 0;
  std::string Name;
  int16_t UseCount = 0;
};
using NameTable = std::vector<NameTableEntry>;

// ---------------------------------------------------------------------------
// The documented project.

// One file.
struct FileSpec {
  std::string FullPath;            // as written in the project file, or as resolved
  std::string Directory;           // no trailing separator except at the root
  std::string BaseName;            // the name without its last extension
  std::string Extension;           // without the dot
  std::string CompanionExtension;  // with its dot (".frx" ...); set per kind by the reader
  std::string NameExt;             // name with extension
  double Date = 0;                 // last-modified time (VB date); 0 when missing
  int32_t Size = 0;                // bytes; 0 when missing
  int32_t Lines = 0;               // 0 until counted
};

// Project-file keys 12..70 (their index in ProjectKeyNames).
namespace pkey {
constexpr int FirstStored = 12, AutoIncrementVer = 12, Command = 13, CompatibleEXE = 14, CondComp = 15,
              Description = 16, ExeName = 18, HelpContextID = 19, HelpFile = 20, IconForm = 21, MajorVer = 22,
              MinorVer = 23, Name = 24, Path = 25, ProjWinShow = 26, ProjWinSize = 27, ResFile = 28,
              RevisionVer = 29, Title = 32, Type = 40, Startup = 41, Other = 70, Last = 70;
}

// The documented Visual Basic project.
struct VBProjectRec {
  FileSpec File;
  int32_t FileCount = 0;
  int32_t CodeFileCount = 0;  // kinds 1 to 7
  int32_t FormCount = 0, UserControlCount = 0, PropPageCount = 0, DocObjectCount = 0;
  int32_t FormLikeCount = 0;  // kinds 1 to 4
  int32_t DesignerCount = 0, ModuleCount = 0, ClassCount = 0, ControlCount = 0;
  int32_t BinaryFileCount = 0;
  int32_t ObjectCount = 0, ReferenceCount = 0, RelatedDocCount = 0;
  int32_t StartupFile = 0;  // index in the file list, 0 when none is known
  int32_t MaxBaseNameLen = 0, MaxPathLen = 0;
  std::array<int32_t, 28> Counts{};        // ProjectCounts, see namespace pc
  std::array<std::string, 3> OutputNames;  // 1: 16-bit or only build, 2: 32-bit build
  int32_t VBVersion = -1;                  // 2 to 6; -1 while not settled
  std::string TypeText;                    // value of the key "Type" ("Exe" by default)
  int32_t TypeCode = 0;                    // 1 Exe, 2 OleExe, 3 OleDll, 4 Control
  std::string Startup;                     // value of the key "Startup", quotes removed
  // Raw values (quotes kept) and project-file lines of keys 12..70, slot 1 (plain
  // or "16") and 2 ("32"); KeyLines -1 where the reader supplied a default.
  std::array<std::array<std::string, 3>, 71> KeyValues;
  std::array<std::array<int32_t, 3>, 71> KeyLines{};
};

// The attribute lines of a component.
struct FileAttributesRec {
  std::string Name;
  std::string Base;
  int16_t Creatable = 0;
  int16_t Customizable = 0;
  std::string Description;
  int16_t Exposed = 0;
  int16_t GlobalNameSpace = 0;
  int32_t HelpID = 0;
  int16_t MultiUser = 0;
  int16_t PredeclaredId = 0;
  int16_t TemplateDerived = 0;
  std::array<uint8_t, 6> Reserved{};
  int32_t ClassId = 0;  // a designer's registered class in DesignerClassTable
};

// One listed file of the project.
struct ProjectFileRec {
  FileSpec File;
  int32_t IsText = 0;      // non-zero when saved as text when the project was read
  int32_t TextFormat = 0;  // current save format
  int32_t Kind = 0;        // FileKind
  int32_t IsFormLike = 0;  // -1 for kinds 1 to 4
  std::string ObjectName;  // component name
  std::array<int32_t, 18> Counts{};  // 1..17, as the project's Counts 1..17
  // The twenty scanner fields.
  int32_t ScanWorkA = 0, ScanWorkB = 0;
  int32_t FirstEventIndex = 0;   // EventTable index of the first event
  int32_t EventCount = 0;
  int32_t HeaderEndOffset = 0;   // 1-based byte position where the code begins
  int32_t HeaderEndLine = 0;     // lines before the code
  int32_t ScanWorkC = 0;
  int32_t ProcSectionOffset = 0;  // byte position where the first procedure begins
  int32_t OptionExplicit = 0;     // -1 with Option Explicit
  int32_t OptionCompare = 0;      // 1 when Option Compare names anything but Binary
  int32_t OptionBase = 0;
  int32_t OptionPrivate = 0;      // -1 with Option Private
  int32_t OptionExplicitLine = 0, OptionCompareLine = 0, OptionBaseLine = 0, OptionPrivateLine = 0;
  int32_t ScanWorkD = 0;
  int32_t PublicSeen = 0;  // -1 once a statement left the public flag set
  int32_t ScanWorkE = 0;
  int32_t Referenced = 0;  // 1 when another component uses this one
  // The routine reader's lists of the component.
  std::string RefTo;
  std::string RefBy;
  int32_t IsStartup = 0;    // -1 for the startup component
  std::string DefTypeMap;   // 27 characters, see DefTypeString
  std::string DefLines;     // lines of the DefType statements, each followed by ","
  FileAttributesRec FileAttributes;
  int32_t LineNumber = 0;   // the project-file line that listed the file
  int32_t ScanWorkF = 0, ScanWorkG = 0;
  int32_t Excluded = 0;         // never set
  int32_t ImplementsCount = 0;  // entries of the file in ImplementsLineMap
  std::array<char, 1> Spare{};
};

struct RelatedDocRec {
  int32_t LineNumber = 0;
  FileSpec File;
};

// One Object or Reference line of the project file.
struct OLERefRec {
  std::string CLSID;
  std::string LIBID;
  std::string ProgID;
  std::string VersionIndependentProgID;
  std::string Version;
  std::string Language;
  std::string InprocServer16;
  std::string InprocServer32;
  std::string TypeLib16;
  std::string TypeLib32;
  std::string CachedTypeLib16;
  std::string CachedTypeLib32;
  std::string Name;
  int32_t Referenced = 0;
  std::string Unused;
  int32_t LineNumber = 0;
  std::string RawLine;  // the text after the "=" of the key
};

// ---------------------------------------------------------------------------
// Declaration tables: vectors indexed from 0, entry 0 never used.

struct ControlRec {
  int16_t Component = 0;
  std::string Name;
  int16_t ClassId = 0;        // ControlClassTable id
  int32_t ElementCount = 0;   // above 1 for a control array
  int16_t IndexInForm = 0;
  int32_t ReservedA = 0, ReservedB = 0;
  int16_t EventProcCount = 0;
  int32_t UseCount = 0;
  std::string RefBy;
};

struct DesignerObjectRec {
  int16_t Component = 0;
  std::string Tag;           // name on the BeginProperty line, or the element's id
  std::string PropertyPath;  // open BeginProperty names joined with "."
  std::string Name;          // the object's Name property
  int16_t ClassId = 0;       // DesignerObjectClassTable id
  int32_t ElementCount = 0;
  int16_t IndexInFile = 0;
  int32_t ReservedA = 0, ReservedB = 0;
  int32_t UseCount = 0;
  std::string Unused;
};

struct ProcRec {
  int16_t Component = 0;
  std::string Name;  // without type suffix
  int32_t MemberFlags = 0;
  int32_t UserMemId = 0;
  int32_t Kind = 0;  // ProcKind
  int32_t ReturnType = 0;
  int32_t EvaluatedReturnType = 0;
  int16_t ReturnTypeSource = 0;  // 0 DefType map, 1 suffix, 2 As clause, 3 literal
  int32_t Public = 0, Friend = 0, Static = 0;
  int32_t DupCount = 0;
  int32_t IndexInFile = 0;
  int32_t StartOffset = 0;  // 1-based byte position of the comment block above, else the header
  int32_t Length = 0;       // bytes from StartOffset to the end of the End line
  int32_t LineCount = 0;
  int32_t HeaderLines = 0;
  int32_t BodyOffset = 0;   // byte position after the header
  int32_t BodyLength = 0;
  int32_t BodyLines = 0;
  int32_t Referenced = 0;
  std::string RefTo;
  std::string RefBy;
  int32_t ErrorHandling = 0;
  std::string DeclText;  // the header from the name on
  int16_t CondBlock = 0;
  int32_t NonObjectParams = 0;
  std::array<char, 26> Spare{};
};

struct VarRec {
  int16_t Component = 0;
  int32_t Owner = 0;  // owning procedure of a local variable; 0 at module level
  std::string Name;
  int32_t Type = 0;
  int32_t EvaluatedType = 0;
  int16_t TypeSource = 0;
  int32_t Public = 0;
  int16_t Static = 0;
  int16_t WithEvents = 0;
  int16_t NewFlag = 0;
  int32_t ArrayKind = 0;  // 0 none, 1 bounds, 2 dynamic
  std::string TypeText;
  int32_t DupCount = 0;
  int32_t UseCount = 0;
  std::string RefTo;
  std::string RefBy;
  int16_t CondBlock = 0;
  int32_t Line = 0;
  int32_t LineCount = 0;
};

struct ConstRec {
  int16_t Component = 0;
  int32_t Owner = 0;
  std::string Name;
  int32_t Public = 0;
  std::string Value;  // the expression after "=", trimmed
  int32_t DupCount = 0;
  int32_t UseCount = 0;
  std::string RefTo;
  std::string RefBy;
  int16_t CondBlock = 0;
  int32_t Line = 0;
  int32_t LineCount = 0;
  std::array<char, 20> Spare{};
};

struct DeclareRec {
  int16_t Component = 0;
  std::string Name;
  int16_t Kind = 0;  // 3 Sub, 4 Function
  int32_t ReturnType = 0;
  int16_t ReturnTypeSource = 0;
  int32_t Public = 0;
  int32_t DllId = 0;  // DLLNameTable id
  std::string Alias;
  int32_t DupCount = 0;
  int32_t FirstParam = 0;
  int16_t ParamCount = 0;
  int32_t UseCount = 0;
  std::string RefTo;
  std::string RefBy;
  std::string ReturnTypeText;
  std::string ParamText;
  int16_t CondBlock = 0;
  int32_t Line = 0;
  int16_t LineCount = 0;
};

struct ParamRec {
  std::string Name;
  int16_t Component = 0;  // procedure parameters only
  int32_t Owner = 0;      // procedure parameters only
  int32_t Type = 0;
  int32_t EvaluatedType = 0;
  int16_t TypeSource = 0;
  int32_t ByVal = 0, Optional = 0, ParamArray = 0;
  int32_t ArrayKind = 0;
  std::string TypeText;
  int32_t ReservedA = 0, ReservedB = 0;
  std::array<char, 16> Spare{};
};

// A Type block (TypeTable) or an Enum block (EnumTable).
struct UdtRec {
  int16_t Component = 0;
  std::string Name;
  int32_t Public = 0;
  std::string MemberText;  // the inner lines, each followed by "|"
  std::string TypeText;
  int32_t DupCount = 0;
  int32_t UseCount = 0;
  std::string RefTo;
  std::string RefBy;
  int16_t CondBlock = 0;
  int32_t MemberCount = 0;
  int32_t FirstMember = 0;
  int32_t Line = 0;
  int32_t LineCount = 0;
  int32_t EndLine = 0;
  std::array<char, 8> Spare{};
};

struct UdtMemberRec {
  int32_t Owner = 0;
  std::string Name;
  int32_t Type = 0;
  int32_t ReservedLong = 0;
  int16_t ArrayKind = 0;
  int32_t ReservedA = 0;
  std::string UnusedA;
  std::string UnusedB;
  int16_t CondBlock = 0;
};

struct EnumMemberRec {
  int32_t Owner = 0;
  std::string Name;
  int32_t DupCount = 0;
  int32_t UseCount = 0;
  std::string Unused;
  std::string RefBy;
  int16_t CondBlock = 0;
  std::array<char, 6> Spare{};
};

struct EventRec {
  int16_t Component = 0;
  std::string Name;
  int32_t Public = 0;
  std::string UnusedA;
  int32_t ReservedA = 0;
  int32_t UseCount = 0;
  std::string UnusedB;
  std::string RefBy;
  std::string ParamText;
  int16_t CondBlock = 0;
  int32_t Line = 0;
  int32_t LineCount = 0;
  std::array<char, 20> Spare{};
};

struct ComponentNameRec {
  std::string Name;  // the component's object name
  int32_t Kind = 0;  // FileKind
  std::array<char, 8> Spare{};
};

// ---------------------------------------------------------------------------
// Local tables of routine reading (1-based).

struct ProcIndexRec {
  int32_t FirstLocalConst = 0, LocalConstCount = 0;
  int32_t FirstLocalVar = 0, LocalVarCount = 0;
  int32_t FirstLabel = 0, LabelCount = 0;
  int32_t FirstParam = 0, ParamCount = 0;
  int32_t FirstUnresolved = 0, UnresolvedCount = 0;
  int32_t FirstString = 0, StringCount = 0;
  int32_t FirstNumber = 0, NumberCount = 0;
  std::array<uint8_t, 16> Reserved{};
};

struct LabelRec {
  int16_t Component = 0;
  int32_t Owner = 0;
  std::string Name;
  int32_t Line = 0;
  int32_t UseCount = 0;
  std::array<char, 14> Spare{};
};

struct LiteralRec {
  std::string Text;  // as written; a string literal with its quotes
  int32_t Owner = 0;
  int32_t Count = 0;
  int32_t Unused = 0;
};

// A Collection variable (module level or local); not stored with the project.
struct CollectionRec {
  std::string Name;
  int16_t Component = 0;
  int32_t Zero = 0;
  int32_t VariableIndex = 0;
  int32_t ElementType = 0;
  std::array<char, 14> Spare{};
};

// ---------------------------------------------------------------------------
// Object databases and type-library tables.

struct ODFCatalogRec {
  int32_t Link = 0;  // object (positive) or reference (negative) that last matched
  std::string TypeLib;
  std::string Version;
  std::string GUID;
  std::string FileName;
  std::string Description;
  int32_t Date = 0;  // day number of the type-library file
  int32_t Loaded = 0;
  int32_t UseCount = 0;
  std::array<char, 28> Spare{};
};

struct OLEMemberRec {
  int32_t ODFIndex = 0;
  std::string Name;
  std::string Unused;
  int32_t UseCount = 0;
  std::string RefBy;  // emptied at the start of each analysis
  std::array<char, 12> Spare{};
};

// A per-file map: map[file][n] is the table index of the n-th item of its kind
// in the file (row 0 and element 0 of each row unused). Rows grow by 10.
using FileMap = std::vector<std::vector<int32_t>>;

// A three-dimensional Long array with its bounds (first subscript fastest).
struct LongArray3 {
  std::array<int32_t, 3> LBound{};
  std::array<int32_t, 3> UBound{-1, -1, -1};
  std::vector<int32_t> Data;
  bool Empty() const { return Data.empty(); }
};

}  // namespace kelm
