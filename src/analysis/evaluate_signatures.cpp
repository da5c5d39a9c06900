// The last three evaluation passes: module variables, Declare statements and
// procedure headers. They settle the data types the scan left open, build the
// parameter tables and count the uses of what the declarations name.
#include <algorithm>

#include "analysis/evaluate.h"
#include "analysis/evaluate_frame.h"
#include "analysis/lookups.h"
#include "analysis/passes.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "core/lexers.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

using namespace evaluation;

namespace {

const std::string& MapOf(std::vector<ProjectFileRec>& files, int32_t component) {
  static const std::string none;
  const ProjectFileRec* f = FileOf(files, component);
  return f ? f->DefTypeMap : none;
}

// The last word of a type text (after its last blank), without the "()" of an
// array: "As CWidget()" names the type CWidget.
std::string LastTypeWord(const std::string& text) {
  std::string t = vb::Trim(text);
  size_t blank = t.rfind(' ');
  std::string word = blank == std::string::npos ? t : t.substr(blank + 1);
  if (word.size() > 2 && word.compare(word.size() - 2, 2, "()") == 0) word.resize(word.size() - 2);
  return word;
}

// Settles a type code the scan left open: 0 is read from the text, 13 (a name
// not classified yet) is classified by the text's last word; a fixed-length
// String (-1) counts the constant that gives its length.
int32_t SettleType(int32_t type, int mode, const std::string& text, int32_t component,
                   std::vector<ProjectFileRec>& files, std::string& typeText, int16_t& newFlag, int16_t& source) {
  if (type == 0) {
    const std::string copy = text;
    type = GetDeclaredDataType(mode, copy, MapOf(files, component), typeText, newFlag, component, source);
  }
  if (type == 13) type = ClassifyTypeName(LastTypeWord(text), component);
  if (type == -1) CountConstantRefs(text, component);
  return type;
}

// Reads the leading ByVal, ByRef, Optional and ParamArray of a parameter into
// its record; returns the parameter's text from its name on.
std::string ReadParamKeywords(const std::string& piece, ParamRec& p) {
  std::string rest = vb::Trim(piece);
  for (;;) {
    int32_t position = 1;
    std::string word = GetToken(position, rest, ", (\t");
    if (cp1252::EqualsNoCase(word, "ByVal")) {
      p.ByVal = -1;
    } else if (cp1252::EqualsNoCase(word, "ByRef")) {
      p.ByVal = 0;
    } else if (cp1252::EqualsNoCase(word, "Optional")) {
      p.Optional = -1;
    } else if (cp1252::EqualsNoCase(word, "ParamArray")) {
      p.ParamArray = -1;
      p.Optional = -1;
    } else {
      return rest;
    }
    rest = position == 0 ? std::string() : vb::Trim(rest.substr(static_cast<size_t>(position) - 1));
  }
}

std::string ParamName(const std::string& rest) {
  int32_t position = 1;
  return StripTypeSuffix(GetToken(position, rest, ", (\t"));
}

// The pieces of a list that ends with a comma, cut at the commas outside
// string literals.
std::vector<std::string> SplitAtCommas(const std::string& list) {
  std::vector<std::string> pieces;
  bool literal = false;
  size_t from = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '"') literal = !literal;
    else if (list[i] == ',' && !literal) {
      pieces.push_back(list.substr(from, i - from));
      from = i + 1;
    }
  }
  return pieces;
}

// The parameter list of a header: the text inside the parentheses that open
// after the name, up to the ")" that closes them (not the last ")" of the
// header, which for a Function returning an array closes its "()").
std::string ParameterList(const std::string& declText) {
  size_t open = declText.find('(');
  if (open == std::string::npos) return {};
  int depth = 0;
  bool literal = false;
  size_t i = open;
  for (; i < declText.size(); ++i) {
    char c = declText[i];
    if (c == '"') literal = !literal;
    if (literal) continue;
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0) break;
  }
  return vb::Trim(declText.substr(open + 1, i - open - 1));
}

}  // namespace

void EvaluateVariables(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  int32_t n = Entries(project.Counts[pc::Variables], VariableTable.size());
  if (n == 0) return;
  PassFrame frame(n, "Variables", "Evaluating Variables", true);
  for (int32_t i = 1; i <= n; ++i) {
    VarRec& v = VariableTable[static_cast<size_t>(i)];
    bool go = frame.Entry(i, v.Name, [&] {
      const std::string text = v.TypeText;
      v.Type = SettleType(v.Type, 1, text, v.Component, files, v.TypeText, v.NewFlag, v.TypeSource);
      CountByType(v.Type, {ik::Variable, i}, v.RefTo, files);
      if (v.ArrayKind == 1) CountConstantRefs(v.TypeText, v.Component);
      v.EvaluatedType = v.Type;
    });
    if (!go) break;
  }
}

void EvaluateDeclares(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  int32_t& count = project.Counts[pc::DeclareParams];
  count = 0;
  DeclareParamTable.assign(17, ParamRec{});
  int32_t n = Entries(project.Counts[pc::Declares], DeclareTable.size());
  if (n != 0) {
    PassFrame frame(n, "API/DLL Declarations", "Evaluating Declares", true);
    for (int32_t i = 1; i <= n; ++i) {
      DeclareRec& d = DeclareTable[static_cast<size_t>(i)];
      bool go = frame.Entry(i, d.Name, [&] {
        const Item code{ik::Declare, i};
        if (d.Kind == pk::Function) {
          const std::string text = d.ReturnTypeText;
          int16_t newFlag = 0;
          d.ReturnType = SettleType(d.ReturnType, 1, text, d.Component, files, d.ReturnTypeText, newFlag, d.ReturnTypeSource);
          CountByType(d.ReturnType, code, d.RefTo, files, TypeUses::TypesOnly);
        }
        if (d.ParamText.empty()) return;
        d.ParamCount = 0;
        for (const std::string& piece : SplitAtCommas(d.ParamText + ",")) {
          int32_t q = ++count;
          d.ParamCount = ToInteger(int64_t{d.ParamCount} + 1);
          if (d.ParamCount == 1) d.FirstParam = q;
          ParamRec& p = GrowBy16(DeclareParamTable, q);
          p = ParamRec{};
          std::string rest = ReadParamKeywords(piece, p);
          p.Name = ParamName(rest);
          int16_t newFlag = 0;
          p.Type = GetDeclaredDataType(1, rest, MapOf(files, d.Component), p.TypeText, newFlag, d.Component, p.TypeSource);
          CountByType(p.Type, code, d.RefTo, files, TypeUses::TypesOnly);
          p.ArrayKind = rest.find('(') != std::string::npos ? 2 : 0;
        }
      });
      if (!go) break;
    }
  }
  DeclareParamTable.resize(static_cast<size_t>(count) + 1);
}

void EvaluateRoutines(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  for (int k = pc::LocalConstants; k <= pc::NumericLiterals; ++k) project.Counts[static_cast<size_t>(k)] = 0;
  int32_t& count = project.Counts[pc::ProcParams];
  ProcParamTable.assign(17, ParamRec{});
  LabelTable.assign(17, LabelRec{});
  LocalVariableTable.assign(17, VarRec{});
  LocalConstantTable.assign(17, ConstRec{});
  UnresolvedTable.assign(17, NameTableEntry{});
  StringLiteralTable.assign(17, LiteralRec{});
  NumericLiteralTable.assign(17, LiteralRec{});
  int32_t n = Entries(project.Counts[pc::Procs], ProcTable.size());
  ProcIndexTable.assign(static_cast<size_t>(n) + 1, ProcIndexRec{});
  if (n != 0) {
    PassFrame frame(n, "Procedure Declarations", "Evaluating Routines", true);
    for (int32_t i = 1; i <= n; ++i) {
      ProcRec& r = ProcTable[static_cast<size_t>(i)];
      bool go = frame.Entry(i, r.Name, [&] {
        const int32_t c = r.Component;
        const Item code{ik::Procedure, i};
        ProcIndexRec& index = ProcIndexTable[static_cast<size_t>(i)];
        index.FirstParam = index.ParamCount = 0;
        r.NonObjectParams = 0;
        std::string list = ParameterList(r.DeclText);
        if (!list.empty()) {
          for (const std::string& piece : SplitAtCommas(list + ",")) {
            int32_t q = ++count;
            if (ProjectFileRec* f = FileOf(files, c)) ++f->Counts[pc::ProcParams];
            ++index.ParamCount;
            if (index.FirstParam == 0) index.FirstParam = q;
            ParamRec& p = GrowBy16(ProcParamTable, q);
            p = ParamRec{};
            std::string rest = ReadParamKeywords(piece, p);
            size_t eq = rest.find('=');
            if (p.Optional != 0 && eq != std::string::npos && eq > 0) {
              std::string value = vb::Trim(rest.substr(eq + 1));
              if (vb::Val(value) == 0 && value != "0") {
                if (int32_t k = IsConstant(value, c)) {
                  ConstRec& used = ConstantTable[static_cast<size_t>(k)];
                  CountUse(used.UseCount, used.RefBy, code, {ik::Constant, k}, r.RefTo);
                }
              }
              rest = rest.substr(0, eq);
            }
            p.Name = ParamName(rest);
            p.Component = ToInteger(c);
            p.Owner = i;
            int16_t newFlag = 0;
            p.Type = GetDeclaredDataType(1, rest, MapOf(files, c), p.TypeText, newFlag, c, p.TypeSource);
            p.EvaluatedType = p.Type;
            if (p.Type != 9) r.NonObjectParams = -1;
            CountByType(p.Type, code, r.RefTo, files);
            if (p.Type == -1) CountConstantRefs(rest, c);
            p.ArrayKind = rest.find('(') != std::string::npos ? 2 : 0;
          }
        }
        if (r.Kind == pk::Function || r.Kind == pk::MethodFunction || r.Kind == pk::PropertyGet) {
          std::string typeText;
          int16_t newFlag = 0;
          r.ReturnType = SettleType(r.ReturnType, 3, r.DeclText, c, files, typeText, newFlag, r.ReturnTypeSource);
          CountByType(r.ReturnType, code, r.RefTo, files, TypeUses::EnumsAndTypes);
          r.EvaluatedReturnType = r.ReturnType;
        }
      });
      if (!go) break;
    }
  }
  ProcParamTable.resize(static_cast<size_t>(count) + 1);
}

}  // namespace kelm
