#include "projgen.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace kelm::projgen {

namespace {

struct Writer {
  std::ostringstream text;
  int32_t lines = 0;
  void operator()(const std::string& line) {
    text << line << "\r\n";
    ++lines;
  }
};

void Save(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// predeclared: the component has an instance of its own name (as a form has).
void Attributes(Writer& w, const std::string& name, bool exposed, bool predeclared) {
  w("Attribute VB_Name = \"" + name + "\"");
  w("Attribute VB_GlobalNameSpace = False");
  w("Attribute VB_Creatable = True");
  w(std::string("Attribute VB_PredeclaredId = ") + (predeclared ? "True" : "False"));
  w(std::string("Attribute VB_Exposed = ") + (exposed ? "True" : "False"));
}

void Declarations(Writer& w, const std::string& prefix, int n, bool module) {
  std::string scope = module ? "Public" : "Private";
  w("Option Explicit");
  w("");
  for (int i = 0; i < n; ++i) w(scope + " Const " + prefix + "_C" + std::to_string(i) + " = " + std::to_string(i * 7));
  for (int i = 0; i < n; ++i)
    w("Private m" + prefix + "V" + std::to_string(i) + " As " + (i % 3 == 0 ? "Long" : i % 3 == 1 ? "String" : "Variant"));
  if (module) {
    w("Public Declare Function " + prefix + "_Api Lib \"kernel32\" Alias \"GetTickCount\" () As Long");
    w("Public Type " + prefix + "_Rec");
    w("    Id As Long");
    w("    Name As String * 32");
    w("End Type");
    w("Public Enum " + prefix + "_Kind");
    w("    " + prefix + "_First = 1");
    w("    " + prefix + "_Second");
    w("End Enum");
  }
  w("");
}

// The base name of file f (forms first, then user controls, classes, modules).
std::string FileName(int32_t f, int32_t forms, int32_t controls, int32_t classes) {
  const char* kind = f < forms ? "frmGen" : f < forms + controls ? "ctlGen" : f < forms + controls + classes ? "CGen" : "modGen";
  return kind + std::to_string(f);
}

// The number of procedures Procedures writes from line `lines` on.
int32_t CountProcedures(int32_t lines, int32_t budget) {
  int32_t count = 0;
  for (; lines < budget; ++count) {
    lines += 3;
    for (int k = 0; k < 14 && lines < budget - 1; ++k) ++lines;
    lines += 2;
  }
  return count;
}

// Each procedure calls up to three others of its file (procedure p calls 3p+1 to
// 3p+3, so every one is reached in a few passes); a procedure without such
// callees calls the first procedures of other files instead (otherFirst). The
// first procedure of a form or user control is its Load or Initialize event
// (entry: the event's name).
void Procedures(Writer& w, const std::string& prefix, int32_t budget, const std::string& entry,
                const std::function<std::string(int32_t)>& otherFirst) {
  const bool form = !entry.empty();
  const int32_t count = CountProcedures(w.lines, budget);
  for (int p = 0; w.lines < budget; ++p) {
    std::string name = prefix + "_Proc" + std::to_string(p);
    w("' " + name + " does some work.");
    w("' It is generated.");
    if (form && p == 0) w("Private Sub " + entry + "()");
    else w((p % 2 ? "Public Function " : p == 0 ? "Public Sub " : "Private Sub ") + name + "(ByVal a As Long, Optional ByVal b As String = \"x\")" +
           (p % 2 ? " As Long" : ""));
    for (int k = 0; k < 14 && w.lines < budget - 1; ++k) {
      switch (k % 4) {
        case 0: w("    Dim t" + std::to_string(k) + " As Long: t" + std::to_string(k) + " = a * " + std::to_string(k)); break;
        case 1: w("    If a > " + std::to_string(k) + " Then a = a - 1 ' count down"); break;
        case 2: w("    Debug.Print \"" + name + ": it's step " + std::to_string(k) + "\""); break;
        default: {
          const int32_t j = k / 4, callee = 3 * p + 1 + j;
          if (callee < count) w("    " + prefix + "_Proc" + std::to_string(callee) + " a");
          else w("    " + otherFirst(p * 3 + j) + " a");
        }
      }
    }
    w(p % 2 && !(form && p == 0) ? "End Function" : "End Sub");
    w("");
  }
}

}  // namespace

std::string Generate(const std::string& folder, int32_t files, int32_t lines) {
  std::filesystem::create_directories(folder);
  if (files < 1) files = 1;
  int32_t perFile = std::max(40, lines / files);
  std::ostringstream vbp;
  vbp << "Type=Exe\r\n";
  int forms = files * 3 / 10, controls = files / 20, classes = files / 5;
  for (int32_t f = 0; f < files; ++f) {
    Writer w;
    std::string name, file, key;
    if (f < forms) {
      name = "frmGen" + std::to_string(f);
      file = name + ".frm";
      key = "Form=" + file;
      w("VERSION 5.00");
      w("Begin VB.Form " + name);
      w("   Caption         =   \"" + name + "\"");
      w("   ClientHeight    =   3000");
      for (int c = 0; c < 6; ++c) {
        w("   Begin VB.CommandButton cmd" + std::to_string(c % 4));
        w("      Index           =   " + std::to_string(c));
        w("   End");
        w("   Begin VB.TextBox txt" + std::to_string(c));
        w("   End");
      }
      w("End");
      Attributes(w, name, false, true);
      Declarations(w, name, 6, false);
    } else if (f < forms + controls) {
      name = "ctlGen" + std::to_string(f);
      file = name + ".ctl";
      key = "UserControl=" + file;
      w("VERSION 5.00");
      w("Begin VB.UserControl " + name);
      w("   Begin VB.Label lblValue");
      w("   End");
      w("End");
      Attributes(w, name, true, false);
      Declarations(w, name, 6, false);
      w("Public Event Changed(ByVal Value As Long)");
    } else if (f < forms + controls + classes) {
      name = "CGen" + std::to_string(f);
      file = name + ".cls";
      key = "Class=" + name + "; " + file;
      w("VERSION 1.0 CLASS");
      w("BEGIN");
      w("  MultiUse = -1  'True");
      w("END");
      Attributes(w, name, false, true);
      Declarations(w, name, 6, false);
      w("Public Event Done()");
    } else {
      name = "modGen" + std::to_string(f);
      file = name + ".bas";
      key = "Module=" + name + "; " + file;
      w("Attribute VB_Name = \"" + name + "\"");
      Declarations(w, name, 20, true);
    }
    const std::string entry = f < forms ? "Form_Load" : f < forms + controls ? "UserControl_Initialize" : "";
    Procedures(w, name, perFile, entry, [&](int32_t n) {
      // The first procedure of a class or module (forms and user controls run by
      // their events); a class's through its predeclared instance.
      const int32_t others = files - forms - controls;
      if (others <= 0) return std::string("DoEvents");
      const int32_t g = forms + controls + static_cast<int32_t>((static_cast<int64_t>(f) * 7 + n) % others);
      const std::string target = FileName(g, forms, controls, classes);
      return (g < forms + controls + classes ? target + "." : std::string()) + target + "_Proc0";
    });
    Save(folder + "/" + file, w.text.str());
    vbp << key << "\r\n";
  }
  vbp << "Startup=\"frmGen0\"\r\nName=\"Big\"\r\nRetained=0\r\n";
  std::string project = folder + "/Big.vbp";
  Save(project, vbp.str());
  return project;
}

}  // namespace kelm::projgen
