// The binary VB data file: one description of every record's fields, in their
// declared order, serves both the writer and the reader.
#include "analysis/project_state_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>

#include "core/errhandl.h"
#include "core/files.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/file_sync.h"
#include "platform/kept_names.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/temporary_names.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;
using vbdata::kSaveStampLength;

constexpr uint16_t kLongTextMark = 0xFFFF;  // a text of this length or more carries a 32-bit length

// ---------------------------------------------------------------------------
// The two archives. Each offers the same operations; the writer appends to a
// byte string, the reader takes from a byte view and checks every length
// against the bytes left.

class Writer {
 public:
  std::string out;

  void U16(uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.append(bytes, sizeof bytes);
  }
  void U32(uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, sizeof bytes);
  }
  void I16(const int16_t& v) { U16(static_cast<uint16_t>(v)); }
  void I32(const int32_t& v) { U32(static_cast<uint32_t>(v)); }
  void Date(const double& v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  void Str(const std::string& s) {
    if (s.size() < kLongTextMark) {
      U16(static_cast<uint16_t>(s.size()));
    } else {
      if (s.size() > std::numeric_limits<uint32_t>::max()) Raise(err::kOverflow);
      U16(kLongTextMark);
      U32(static_cast<uint32_t>(s.size()));
    }
    out += s;
  }
  // A fixed-length text held as a string: its first n bytes, NUL-padded.
  void Fixed(const std::string& s, size_t n) {
    out.append(s, 0, std::min(n, s.size()));
    if (s.size() < n) out.append(n - s.size(), '\0');
  }
  template <class C, size_t N>
  void Bytes(const std::array<C, N>& a) {
    static_assert(sizeof(C) == 1);
    out.append(reinterpret_cast<const char*>(a.data()), N);
  }
  // Reserved space: zeros here, skipped when read.
  void Zeros(size_t n) { out.append(n, '\0'); }
  void ReservedText() { U16(0); }
  // A count or bound of a descriptor.
  void Count(size_t n) {
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) Raise(err::kOverflow);
    U32(static_cast<uint32_t>(n));
  }
};

class StateFileReader {
 public:
  explicit StateFileReader(std::string_view in) : in_(in) {}

  size_t Left() const { return in_.size() - pos_; }
  void Need(uint64_t n) const {
    if (n > Left()) Raise(err::kInputPastEnd);
  }

  uint16_t U16() {
    Need(2);
    uint16_t v = static_cast<uint16_t>(Byte(0) | (Byte(1) << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | Byte(static_cast<size_t>(i));
    pos_ += 4;
    return v;
  }
  void I16(int16_t& v) { v = static_cast<int16_t>(U16()); }
  void I32(int32_t& v) { v = static_cast<int32_t>(U32()); }
  void Date(double& v) {
    uint64_t low = U32();
    uint64_t bits = low | (static_cast<uint64_t>(U32()) << 32);
    std::memcpy(&v, &bits, sizeof v);
  }
  void Str(std::string& s) {
    uint64_t n = U16();
    if (n == kLongTextMark) n = U32();
    Need(n);
    s.assign(in_.substr(pos_, static_cast<size_t>(n)));
    pos_ += static_cast<size_t>(n);
  }
  // A fixed-length text: n bytes, trailing NULs (never filled) dropped.
  void Fixed(std::string& s, size_t n) {
    Need(n);
    std::string_view v = in_.substr(pos_, n);
    pos_ += n;
    size_t end = v.find_last_not_of('\0');
    s.assign(end == std::string_view::npos ? std::string_view() : v.substr(0, end + 1));
  }
  template <class C, size_t N>
  void Bytes(std::array<C, N>& a) {
    static_assert(sizeof(C) == 1);
    Need(N);
    std::memcpy(a.data(), in_.data() + pos_, N);
    pos_ += N;
  }
  void Zeros(size_t n) {
    Need(n);
    pos_ += n;
  }
  void ReservedText() {
    std::string ignored;
    Str(ignored);
  }
  // A descriptor's element count: at least 1.
  size_t Count() {
    int32_t n = static_cast<int32_t>(U32());
    if (n < 1) Raise(err::kInvalidFormat);
    return static_cast<size_t>(n);
  }
  // A lower bound that must be 0 (the tables start at 0 here).
  void ZeroBound() {
    if (U32() != 0) Raise(err::kInvalidFormat);
  }

 private:
  uint32_t Byte(size_t i) const { return static_cast<unsigned char>(in_[pos_ + i]); }

  std::string_view in_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// The fields of each record, in their declared order (defined below).

template <class A> void Fields(A& a, int32_t& v);
template <class A> void Fields(A& a, std::string& v);
template <class A> void Fields(A& a, NameTableEntry& r);
template <class A> void Fields(A& a, FileSpec& r);
template <class A> void Fields(A& a, VBProjectRec& r);
template <class A> void Fields(A& a, FileAttributesRec& r);
template <class A> void Fields(A& a, ProjectFileRec& r);
template <class A> void Fields(A& a, OLERefRec& r);
template <class A> void Fields(A& a, ControlRec& r);
template <class A> void Fields(A& a, ProcRec& r);
template <class A> void Fields(A& a, VarRec& r);
template <class A> void Fields(A& a, ConstRec& r);
template <class A> void Fields(A& a, DeclareRec& r);
template <class A> void Fields(A& a, ParamRec& r);
template <class A> void Fields(A& a, UdtRec& r);
template <class A> void Fields(A& a, UdtMemberRec& r);
template <class A> void Fields(A& a, EnumMemberRec& r);
template <class A> void Fields(A& a, EventRec& r);
template <class A> void Fields(A& a, ComponentNameRec& r);
template <class A> void Fields(A& a, ProcIndexRec& r);
template <class A> void Fields(A& a, LabelRec& r);
template <class A> void Fields(A& a, LiteralRec& r);
template <class A> void Fields(A& a, ODFCatalogRec& r);
template <class A> void Fields(A& a, OLEMemberRec& r);
template <class A> void Fields(A& a, ProjectState& s);

// The fewest bytes one element of T takes in the file: a default element has
// every text empty.
template <class T>
size_t MinSize() {
  static const size_t size = [] {
    Writer w;
    T empty{};
    Fields(w, empty);
    return std::max<size_t>(w.out.size(), 1);
  }();
  return size;
}

// ---------------------------------------------------------------------------
// Dynamic arrays.

// A table: one dimension from 0.
template <class T>
void Array(Writer& w, std::vector<T>& v) {
  if (v.empty()) {
    w.U16(0);
    return;
  }
  w.U16(1);
  w.Count(v.size());
  w.Count(0);
  for (T& e : v) Fields(w, e);
}

template <class T>
void Array(StateFileReader& r, std::vector<T>& v) {
  v.clear();
  uint16_t dims = r.U16();
  if (dims == 0) return;
  if (dims != 1) Raise(err::kInvalidFormat);
  size_t count = r.Count();
  r.ZeroBound();
  r.Need(static_cast<uint64_t>(count) * MinSize<T>());
  v.resize(count);
  for (T& e : v) Fields(r, e);
}

// A per-file map: two dimensions from 0 (component, position), the component
// varying fastest; rows shorter than the longest are written with zeros.
void Map(Writer& w, FileMap& m) {
  size_t width = 0;
  for (const auto& row : m) width = std::max(width, row.size());
  if (m.empty() || width == 0) {
    w.U16(0);
    return;
  }
  w.U16(2);
  w.Count(m.size());
  w.Count(0);
  w.Count(width);
  w.Count(0);
  for (size_t n = 0; n < width; ++n)
    for (const auto& row : m) w.I32(n < row.size() ? row[n] : 0);
}

void Map(StateFileReader& r, FileMap& m) {
  m.clear();
  uint16_t dims = r.U16();
  if (dims == 0) return;
  if (dims != 2) Raise(err::kInvalidFormat);
  size_t rows = r.Count();
  r.ZeroBound();
  size_t width = r.Count();
  r.ZeroBound();
  if (width > r.Left() / 4 / rows) Raise(err::kInputPastEnd);
  m.assign(rows, std::vector<int32_t>(width, 0));
  for (size_t n = 0; n < width; ++n)
    for (auto& row : m) r.I32(row[n]);
}

// A three-dimensional Long array with its own bounds.
void Array3(Writer& w, LongArray3& a) {
  size_t total = 1;
  std::array<size_t, 3> counts{};
  for (size_t d = 0; d < 3; ++d) {
    int64_t n = static_cast<int64_t>(a.UBound[d]) - a.LBound[d] + 1;
    counts[d] = n > 0 ? static_cast<size_t>(n) : 0;
    total *= counts[d];
  }
  if (a.Data.empty() || total == 0) {
    w.U16(0);
    return;
  }
  w.U16(3);
  for (size_t d = 0; d < 3; ++d) {
    w.Count(counts[d]);
    w.I32(a.LBound[d]);
  }
  for (size_t i = 0; i < total; ++i) w.I32(i < a.Data.size() ? a.Data[i] : 0);
}

void Array3(StateFileReader& r, LongArray3& a) {
  a = LongArray3{};
  uint16_t dims = r.U16();
  if (dims == 0) return;
  if (dims != 3) Raise(err::kInvalidFormat);
  LongArray3 in;
  uint64_t total = 1;
  for (size_t d = 0; d < 3; ++d) {
    size_t count = r.Count();
    r.I32(in.LBound[d]);
    int64_t upper = static_cast<int64_t>(in.LBound[d]) + static_cast<int64_t>(count) - 1;
    if (upper > std::numeric_limits<int32_t>::max()) Raise(err::kInvalidFormat);
    in.UBound[d] = static_cast<int32_t>(upper);
    if (count > r.Left() / 4 / total) Raise(err::kInputPastEnd);
    total *= count;
  }
  r.Need(total * 4);
  in.Data.resize(static_cast<size_t>(total));
  for (int32_t& v : in.Data) r.I32(v);
  a = std::move(in);
}

// ---------------------------------------------------------------------------
// Record fields.

template <class A>
void Fields(A& a, int32_t& v) {
  a.I32(v);
}

template <class A>
void Fields(A& a, std::string& v) {
  a.Str(v);
}

template <class A>
void Fields(A& a, NameTableEntry& r) {
  a.I32(r.Id);
  a.I32(r.ReservedA);
  a.I32(r.ReservedB);
  a.Str(r.Name);
  a.I16(r.UseCount);
}

template <class A>
void Fields(A& a, FileSpec& r) {
  a.Str(r.FullPath);
  a.Str(r.Directory);
  a.Str(r.BaseName);
  a.Str(r.Extension);
  a.Str(r.CompanionExtension);
  a.Str(r.NameExt);
  a.Date(r.Date);
  a.I32(r.Size);
  a.I32(r.Lines);
}

template <class A>
void Fields(A& a, VBProjectRec& r) {
  Fields(a, r.File);
  for (int32_t* v : {&r.FileCount, &r.CodeFileCount, &r.FormCount, &r.UserControlCount, &r.PropPageCount,
                     &r.DocObjectCount, &r.FormLikeCount, &r.DesignerCount, &r.ModuleCount, &r.ClassCount,
                     &r.ControlCount, &r.BinaryFileCount, &r.ObjectCount, &r.ReferenceCount, &r.RelatedDocCount,
                     &r.StartupFile, &r.MaxBaseNameLen, &r.MaxPathLen})
    a.I32(*v);
  for (int32_t& v : r.Counts) a.I32(v);  // 0 To 27
  a.Str(r.OutputNames[1]);                // 1 To 2
  a.Str(r.OutputNames[2]);
  a.I32(r.VBVersion);
  a.Str(r.TypeText);
  a.I32(r.TypeCode);
  a.Str(r.Startup);
  // (12 To 70, 1 To 2), the key varying fastest.
  for (int slot = 1; slot <= 2; ++slot)
    for (int key = pkey::FirstStored; key <= pkey::Last; ++key) a.Str(r.KeyValues[key][slot]);
  for (int slot = 1; slot <= 2; ++slot)
    for (int key = pkey::FirstStored; key <= pkey::Last; ++key) a.I32(r.KeyLines[key][slot]);
}

template <class A>
void Fields(A& a, FileAttributesRec& r) {
  a.Str(r.Name);
  a.Str(r.Base);
  a.I16(r.Creatable);
  a.I16(r.Customizable);
  a.Str(r.Description);
  a.I16(r.Exposed);
  a.I16(r.GlobalNameSpace);
  a.I32(r.HelpID);
  a.I16(r.MultiUser);
  a.I16(r.PredeclaredId);
  a.I16(r.TemplateDerived);
  a.Bytes(r.Reserved);
  a.I32(r.ClassId);
}

template <class A>
void Fields(A& a, ProjectFileRec& r) {
  Fields(a, r.File);
  a.I32(r.IsText);
  a.I32(r.TextFormat);
  a.I32(r.Kind);
  a.I32(r.IsFormLike);
  a.Str(r.ObjectName);
  for (size_t k = 1; k < r.Counts.size(); ++k) a.I32(r.Counts[k]);  // 1 To 17
  for (int32_t* v : {&r.ScanWorkA, &r.ScanWorkB, &r.FirstEventIndex, &r.EventCount, &r.HeaderEndOffset,
                     &r.HeaderEndLine, &r.ScanWorkC, &r.ProcSectionOffset, &r.OptionExplicit, &r.OptionCompare,
                     &r.OptionBase, &r.OptionPrivate, &r.OptionExplicitLine, &r.OptionCompareLine,
                     &r.OptionBaseLine, &r.OptionPrivateLine, &r.ScanWorkD, &r.PublicSeen, &r.ScanWorkE,
                     &r.Referenced})
    a.I32(*v);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.I32(r.IsStartup);
  a.Fixed(r.DefTypeMap, 27);
  a.Str(r.DefLines);
  Fields(a, r.FileAttributes);
  a.I32(r.LineNumber);
  a.I32(r.ScanWorkF);
  a.I32(r.ScanWorkG);
  a.I32(r.Excluded);
  a.I32(r.ImplementsCount);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, OLERefRec& r) {
  for (std::string* s : {&r.CLSID, &r.LIBID, &r.ProgID, &r.VersionIndependentProgID, &r.Version, &r.Language,
                         &r.InprocServer16, &r.InprocServer32, &r.TypeLib16, &r.TypeLib32, &r.CachedTypeLib16,
                         &r.CachedTypeLib32, &r.Name})
    a.Str(*s);
  a.I32(r.Referenced);
  a.Str(r.Unused);
  a.I32(r.LineNumber);
  a.Str(r.RawLine);
}

template <class A>
void Fields(A& a, ControlRec& r) {
  a.I16(r.Component);
  a.Str(r.Name);
  a.I16(r.ClassId);
  a.I32(r.ElementCount);
  a.I16(r.IndexInForm);
  a.I32(r.ReservedA);
  a.I32(r.ReservedB);
  a.I16(r.EventProcCount);
  a.I32(r.UseCount);
  a.Str(r.RefBy);
}

template <class A>
void Fields(A& a, ProcRec& r) {
  a.I16(r.Component);
  a.Str(r.Name);
  a.I32(r.MemberFlags);
  a.I32(r.UserMemId);
  a.I32(r.Kind);
  a.I32(r.ReturnType);
  a.I32(r.EvaluatedReturnType);
  a.I16(r.ReturnTypeSource);
  for (int32_t* v : {&r.Public, &r.Friend, &r.Static, &r.DupCount, &r.IndexInFile, &r.StartOffset, &r.Length,
                     &r.LineCount, &r.HeaderLines, &r.BodyOffset, &r.BodyLength, &r.BodyLines, &r.Referenced})
    a.I32(*v);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.I32(r.ErrorHandling);
  a.Str(r.DeclText);
  a.I16(r.CondBlock);
  a.I32(r.NonObjectParams);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, VarRec& r) {
  a.I16(r.Component);
  a.I32(r.Owner);
  a.Str(r.Name);
  a.I32(r.Type);
  a.I32(r.EvaluatedType);
  a.I16(r.TypeSource);
  a.I32(r.Public);
  a.I16(r.Static);
  a.I16(r.WithEvents);
  a.I16(r.NewFlag);
  a.I32(r.ArrayKind);
  a.Str(r.TypeText);
  a.I32(r.DupCount);
  a.I32(r.UseCount);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.I16(r.CondBlock);
  a.I32(r.Line);
  a.I32(r.LineCount);
}

template <class A>
void Fields(A& a, ConstRec& r) {
  a.I16(r.Component);
  a.I32(r.Owner);
  a.Str(r.Name);
  a.I32(r.Public);
  a.Str(r.Value);
  a.I32(r.DupCount);
  a.I32(r.UseCount);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.I16(r.CondBlock);
  a.I32(r.Line);
  a.I32(r.LineCount);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, DeclareRec& r) {
  a.I16(r.Component);
  a.Str(r.Name);
  a.I16(r.Kind);
  a.I32(r.ReturnType);
  a.I16(r.ReturnTypeSource);
  a.I32(r.Public);
  a.I32(r.DllId);
  a.Str(r.Alias);
  a.I32(r.DupCount);
  a.I32(r.FirstParam);
  a.I16(r.ParamCount);
  a.I32(r.UseCount);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.Str(r.ReturnTypeText);
  a.Str(r.ParamText);
  a.I16(r.CondBlock);
  a.I32(r.Line);
  a.I16(r.LineCount);
}

template <class A>
void Fields(A& a, ParamRec& r) {
  a.Str(r.Name);
  a.I16(r.Component);
  a.I32(r.Owner);
  a.I32(r.Type);
  a.I32(r.EvaluatedType);
  a.I16(r.TypeSource);
  a.I32(r.ByVal);
  a.I32(r.Optional);
  a.I32(r.ParamArray);
  a.I32(r.ArrayKind);
  a.Str(r.TypeText);
  a.I32(r.ReservedA);
  a.I32(r.ReservedB);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, UdtRec& r) {
  a.I16(r.Component);
  a.Str(r.Name);
  a.I32(r.Public);
  a.Str(r.MemberText);
  a.Str(r.TypeText);
  a.I32(r.DupCount);
  a.I32(r.UseCount);
  a.Str(r.RefTo);
  a.Str(r.RefBy);
  a.I16(r.CondBlock);
  a.I32(r.MemberCount);
  a.I32(r.FirstMember);
  a.I32(r.Line);
  a.I32(r.LineCount);
  a.I32(r.EndLine);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, UdtMemberRec& r) {
  a.I32(r.Owner);
  a.Str(r.Name);
  a.I32(r.Type);
  a.I32(r.ReservedLong);
  a.I16(r.ArrayKind);
  a.I32(r.ReservedA);
  a.Str(r.UnusedA);
  a.Str(r.UnusedB);
  a.I16(r.CondBlock);
}

template <class A>
void Fields(A& a, EnumMemberRec& r) {
  a.I32(r.Owner);
  a.Str(r.Name);
  a.I32(r.DupCount);
  a.I32(r.UseCount);
  a.Str(r.Unused);
  a.Str(r.RefBy);
  a.I16(r.CondBlock);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, EventRec& r) {
  a.I16(r.Component);
  a.Str(r.Name);
  a.I32(r.Public);
  a.Str(r.UnusedA);
  a.I32(r.ReservedA);
  a.I32(r.UseCount);
  a.Str(r.UnusedB);
  a.Str(r.RefBy);
  a.Str(r.ParamText);
  a.I16(r.CondBlock);
  a.I32(r.Line);
  a.I32(r.LineCount);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, ComponentNameRec& r) {
  a.Str(r.Name);
  a.I32(r.Kind);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, ProcIndexRec& r) {
  for (int32_t* v : {&r.FirstLocalConst, &r.LocalConstCount, &r.FirstLocalVar, &r.LocalVarCount, &r.FirstLabel,
                     &r.LabelCount, &r.FirstParam, &r.ParamCount, &r.FirstUnresolved, &r.UnresolvedCount,
                     &r.FirstString, &r.StringCount, &r.FirstNumber, &r.NumberCount})
    a.I32(*v);
  a.Bytes(r.Reserved);
}

template <class A>
void Fields(A& a, LabelRec& r) {
  a.I16(r.Component);
  a.I32(r.Owner);
  a.Str(r.Name);
  a.I32(r.Line);
  a.I32(r.UseCount);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, LiteralRec& r) {
  a.Str(r.Text);
  a.I32(r.Owner);
  a.I32(r.Count);
  a.I32(r.Unused);
}

template <class A>
void Fields(A& a, ODFCatalogRec& r) {
  a.I32(r.Link);
  a.Str(r.TypeLib);
  a.Str(r.Version);
  a.Str(r.GUID);
  a.Str(r.FileName);
  a.Str(r.Description);
  a.I32(r.Date);
  a.I32(r.Loaded);
  a.I32(r.UseCount);
  a.Bytes(r.Spare);
}

template <class A>
void Fields(A& a, OLEMemberRec& r) {
  a.I32(r.ODFIndex);
  a.Str(r.Name);
  a.Str(r.Unused);
  a.I32(r.UseCount);
  a.Str(r.RefBy);
  a.Bytes(r.Spare);
}

// 1. The reserved block: numbers, a text, numbers, the save stamp in its 20
// characters, numbers.
template <class A>
void HeadFields(A& a, ProjectState& s) {
  a.Zeros(32);
  a.ReservedText();
  a.Zeros(12);
  a.Fixed(s.SaveStamp, kSaveStampLength);
  a.Zeros(44);
}

template <class A>
void Fields(A& a, ProjectState& s) {
  HeadFields(a, s);
  // 2.-5.
  a.Date(s.DateCreated);
  a.Date(s.DateSaved);
  a.Date(s.DateAnalysed);
  a.Zeros(48);
  // 6.-13.
  Fields(a, s.Project);
  Array(a, s.Files);
  Array(a, s.ObjectRefs);
  Array(a, s.ReferenceRefs);
  Array(a, s.ControlClassTable);
  Array(a, s.ConditionTable);
  Array(a, s.DLLNameTable);
  a.I32(s.ConditionCount);
  // 14.-29.
  Array(a, s.ControlTable);
  Array(a, s.ProcTable);
  Array(a, s.ProcIndexTable);
  Array(a, s.ProcReached);
  Array(a, s.VariableTable);
  Array(a, s.ConstantTable);
  Array(a, s.DeclareTable);
  Array(a, s.DeclareParamTable);
  Array(a, s.TypeTable);
  Array(a, s.TypeMemberTable);
  Array(a, s.EnumTable);
  Array(a, s.EnumMemberTable);
  Array(a, s.EventTable);
  Array(a, s.ComponentNameTable);
  Array(a, s.ExternalTypeTable);
  Array(a, s.ProcParamTable);
  // 30.-35.
  Array(a, s.LabelTable);
  Array(a, s.LocalVariableTable);
  Array(a, s.LocalConstantTable);
  Array(a, s.UnresolvedTable);
  Array(a, s.StringLiteralTable);
  Array(a, s.NumericLiteralTable);
  // 36.-52.
  Array(a, s.ODFCatalog);
  Array(a, s.OLECoClassTable);
  Array(a, s.OLEDispinterfaceTable);
  Array(a, s.OLEConstantGroupTable);
  Array(a, s.OLEConstantTable);
  Array(a, s.OLEProcedureTable);
  for (int32_t* n : {&s.NumODFs, &s.NumOLECoClasses, &s.NumOLEDispinterfaces, &s.NumOLEConstantGroups,
                     &s.NumOLEConstants, &s.NumOLEProcedures})
    a.I32(*n);
  for (std::vector<int32_t>* index : {&s.OLECoClassIndex, &s.OLEDispinterfaceIndex, &s.OLEConstantGroupIndex,
                                      &s.OLEConstantIndex, &s.OLEProcedureIndex})
    Array(a, *index);
  // 53.-61.
  for (FileMap* map : {&s.FormControlMap, &s.ProcMap, &s.VariableMap, &s.ConstantMap, &s.DeclareMap, &s.TypeMap,
                       &s.EnumMap, &s.EventMap, &s.ImplementsLineMap})
    Map(a, *map);
  // 62.-70.
  for (std::vector<int32_t>* sorted : {&s.SortedControls, &s.SortedProcs, &s.SortedVariables, &s.SortedConstants,
                                       &s.SortedDeclares, &s.SortedTypes, &s.SortedComponents, &s.SortedEnums,
                                       &s.SortedEnumMembers})
    Array(a, *sorted);
  // 71.-73.
  Array3(a, s.UserFieldValueIndex);
  Array(a, s.FileComments);
  Array(a, s.ProcComments);
}

}  // namespace

std::string EncodeProjectState(const ProjectState& state) {
  Writer w;
  // The writer only reads the fields it is handed.
  Fields(w, const_cast<ProjectState&>(state));
  return std::move(w.out);
}

ProjectState DecodeProjectState(std::string_view bytes, size_t* bytesAfter) {
  StateFileReader r(bytes);
  ProjectState s;
  Fields(r, s);
  // The project's file count names entries of its file list.
  int32_t listed = s.Files.empty() ? 0 : static_cast<int32_t>(s.Files.size()) - 1;
  if (s.Project.FileCount < 0 || s.Project.FileCount > listed) Raise(err::kInvalidFormat);
  if (bytesAfter) *bytesAfter = r.Left();
  return s;
}

namespace {

// An earlier version kept the paths and names of the files as 1252 text: a file
// whose path is not UTF-8 and names nothing takes them over converted.
void TakeOverStoredNames(FileSpec& f) {
  if (platform::StoredPath(f.FullPath) == f.FullPath) return;
  for (std::string* text : {&f.FullPath, &f.Directory, &f.BaseName, &f.Extension, &f.NameExt})
    if (!platform::IsUtf8(*text)) *text = cp1252::ToUtf8(*text);
}

}  // namespace

int32_t GetPut_ProjectStateToDisk(int mode, ProjectState& state, const std::string& file, size_t* bytesAfter) {
  platform::BusyCursor busy;
  if (bytesAfter) *bytesAfter = 0;
  if (file.empty()) return 0;
  Steps steps("GetPut_ProjectStateToDisk");
  if (mode == vbdata::kRead) {
    // A file that cannot be opened is told by the caller, which knows what it is to the person.
    if (platform::ReadError(file) != 0) return 0;
    std::optional<ProjectState> loaded;
    size_t after = 0;
    steps.Run([&] {
      std::string bytes;
      if (!platform::ReadWholeFile(file, bytes)) Raise(err::kPathFileAccess);
      loaded = DecodeProjectState(bytes, &after);
    });
    if (!loaded) return 0;
    state = std::move(*loaded);
    TakeOverStoredNames(state.Project.File);
    for (ProjectFileRec& f : state.Files) TakeOverStoredNames(f.File);
    if (bytesAfter) *bytesAfter = after;
    return state.Project.FileCount;
  }
  if (mode != vbdata::kWrite) return 0;
  bool written = false;
  steps.Run([&] {
    std::string error;
    if (!platform::AtomicWriteFile(file, EncodeProjectState(state), &error))
      Raise(err::kPathFileAccess, platform::PathInMessage(file) + " could not be written: " + error);
    written = true;
  });
  return written ? vbdata::kWritten : 0;
}

}  // namespace kelm

namespace kelm {

namespace {

constexpr const char* kStateFileProc = "GetPut_ProjectStateToDisk";

PairedSaveHook& PairedHook() {
  static PairedSaveHook hook;
  return hook;
}

// Raises 75 when the test aid fails this step.
void CheckPairedStep(PairedSaveStep step, const std::string& file) {
  if (PairedHook() && !PairedHook()(step, file))
    Raise(err::kPathFileAccess, platform::PathInMessage(file) + " could not be written");
}

// The folder a file's writes go to: a project file a person named is written
// through the symbolic links standing at its name, into the folder of the file
// they lead to.
std::string LinkedFolder(const std::string& file) {
  return platform::FromFsPath(platform::FsPath(ini::WrittenAt(file)).parent_path());
}

// Raises 75 when file stands and a save could not put new contents in its
// place: a folder or another kind of file, or a file without its owner's
// write permission (read-only for every user, as the atomic writes treat it).
void CheckReplaceable(const std::string& file) {
  std::error_code ec;
  // A link standing at the name is replaced, never followed: it is no file's.
  const fs::file_status st = fs::symlink_status(platform::FsPath(file), ec);
  if (ec || !fs::exists(st) || fs::is_symlink(st)) return;
  if (!fs::is_regular_file(st)) Raise(err::kPathFileAccess, platform::PathInMessage(file) + " is not a file");
  if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
    Raise(err::kPathFileAccess, platform::PathInMessage(file) + " is read-only");
}

}  // namespace

std::string NewSaveStamp() {
  std::random_device device;
  std::mt19937_64 mix((static_cast<uint64_t>(device()) << 32) ^ device() ^
                      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mix()));
  return text;
}

std::string PendingVBDataName(const std::string& file) { return platform::SuffixedPath(file, platform::kPendingSuffix); }

int32_t WritePendingProjectState(const ProjectState& state, const std::string& file) {
  platform::BusyCursor busy;
  if (file.empty()) return 0;
  bool written = false;
  const std::string pending = PendingVBDataName(file);
  RunStep(kStateFileProc, [&] {
    CheckReplaceable(file);
    CheckPairedStep(PairedSaveStep::WritePending, file);
    std::string error;
    if (platform::AtomicWriteFile(pending, EncodeProjectState(state), &error)) {
      written = true;
    } else if (!platform::NewNamesOnly::Lost(pending)) {
      // A claim of the name that was lost is the claimer's to handle, no error.
      Raise(err::kPathFileAccess, platform::PathInMessage(pending) + " could not be written: " + error);
    }
  });
  return written ? vbdata::kWritten : 0;
}

bool CommitPendingProjectState(const std::string& file) {
  bool done = false;
  RunStep(kStateFileProc, [&] {
    CheckPairedStep(PairedSaveStep::Commit, file);
    std::error_code ec;
    const fs::path replaced = platform::FsPath(file);
    if (!platform::RenameFile(platform::FsPath(PendingVBDataName(file)), replaced, ec)) {
      if (platform::NewNamesOnly::Lost(file)) return;
      Raise(err::kPathFileAccess,
            "The VB data file " + platform::PathInMessage(file) + " could not take its new contents: " + ec.message());
    }
    platform::SyncFolder(replaced.parent_path());
    done = true;
  });
  return done;
}

void SetPairedSaveHookForTests(PairedSaveHook hook) { PairedHook() = std::move(hook); }

void DiscardPendingProjectState(const std::string& file) {
  std::error_code ec;
  fs::remove(platform::FsPath(PendingVBDataName(file)), ec);
}

void RemoveKilledSaveLeftovers(const std::string& projectFile, const std::string& file) {
  // The VB data file is written beside its name, the project file also beside
  // the file a link at its name points to.
  std::vector<std::string> folders;
  const auto add = [&folders](const std::string& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  };
  if (!projectFile.empty()) {
    add(platform::FromFsPath(platform::FsPath(projectFile).parent_path()));
    add(LinkedFolder(projectFile));
  }
  if (!file.empty()) add(platform::FromFsPath(platform::FsPath(file).parent_path()));
  for (const std::string& folder : folders) platform::RemoveTemporaries(folder);
}

namespace {

// The most bytes the reserved block at the head of the VB data takes, with a
// reserved text of up to 65534 bytes (the program writes none).
constexpr size_t kMostHeadBytes = 32 + 2 + 0xFFFE + 12 + kSaveStampLength + 44;

// The save stamp at the start of the VB data in file, read no further than the
// stamp goes; nothing when the plain file at the name (a link there is none)
// cannot be read or ends before it. Reports nothing.
std::optional<std::string> SaveStampOf(const std::string& file) {
  std::string head;
  if (!platform::ReadFileStart(file, kMostHeadBytes, head, nullptr, platform::LinkAtName::Replace))
    return std::nullopt;
  try {
    ProjectState state;
    StateFileReader r(head);
    HeadFields(r, state);
    return state.SaveStamp;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

PairedDataAt WherePairedDataStand(const std::string& file, const std::string& stamp) {
  if (stamp.empty()) return PairedDataAt::kNowhere;
  if (SaveStampOf(file) == stamp) return PairedDataAt::kName;
  if (SaveStampOf(PendingVBDataName(file)) == stamp) return PairedDataAt::kPending;
  return PairedDataAt::kNowhere;
}

int32_t ReadPairedProjectState(ProjectState& state, const std::string& file, const std::string& stamp,
                               bool& foreign, size_t* bytesAfter) {
  foreign = false;
  ProjectState read;
  int32_t n = GetPut_ProjectStateToDisk(vbdata::kRead, read, file, bytesAfter);
  if (n != 0 && (stamp.empty() || read.SaveStamp == stamp)) {
    // A pending file beside them is of a save killed before its project file
    // named it, or a copy of them: it goes, unless it is a recovery copy's
    // analysis, which is kept until a person takes it back.
    const fs::path pending = platform::FsPath(PendingVBDataName(file));
    std::error_code ec;
    if (!platform::IsKeptName(file) && fs::is_regular_file(fs::symlink_status(pending, ec))) fs::remove(pending, ec);
    state = std::move(read);
    return n;
  }
  foreign = n != 0;
  if (stamp.empty()) return 0;
  // A save that wrote the project file but was stopped before the new VB data
  // took their name: they are under the pending name.
  const std::string pending = PendingVBDataName(file);
  std::error_code ec;
  if (!fs::exists(platform::FsPath(pending), ec)) return 0;
  ProjectState waiting;
  n = GetPut_ProjectStateToDisk(vbdata::kRead, waiting, pending, bytesAfter);
  if (n == 0 || waiting.SaveStamp != stamp) return 0;
  // The save is finished now where the folder allows it; the data are read either way.
  platform::RenameFile(platform::FsPath(pending), platform::FsPath(file), ec);
  foreign = false;
  state = std::move(waiting);
  return n;
}

}  // namespace kelm
