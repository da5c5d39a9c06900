/*
 * Tells whether a bare name belongs to the object that a form or designer component is. The two
 * member lists are folded to lower case once, on the first call of IsOwnObjectMember, into a
 * function-local FormMemberSets. Its form set holds only the Form list, and its designed set holds
 * both lists. A query is folded the same way into a stack buffer and looked up in the set its file
 * kind selects. IsBuiltInObjectName needs no sets and compares case-insensitively with fixed
 * words.
 */
#include "analysis/form_members.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "analysis/records.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

// The members of the Form object (and MDIForm), from the language reference.
constexpr const char* kFormMembers[] = {
    "ActiveControl", "Appearance", "AutoRedraw", "BackColor", "BorderStyle", "Caption", "ClipControls",
    "ControlBox", "Controls", "Count", "CurrentX", "CurrentY", "DrawMode", "DrawStyle", "DrawWidth", "Enabled",
    "FillColor", "FillStyle", "Font", "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru",
    "FontTransparent", "FontUnderline", "ForeColor", "HasDC", "hDC", "Height", "HelpContextID", "hWnd", "Icon",
    "Image", "KeyPreview", "Left", "LinkMode", "LinkTopic", "MaxButton", "MDIChild", "MinButton", "MouseIcon",
    "MousePointer", "Moveable", "Name", "NegotiateMenus", "OLEDropMode", "Palette", "PaletteMode", "Picture",
    "RightToLeft", "ScaleHeight", "ScaleLeft", "ScaleMode", "ScaleTop", "ScaleWidth", "ShowInTaskbar",
    "StartUpPosition", "Tag", "Top", "Visible", "WhatsThisButton", "WhatsThisHelp", "Width", "WindowState",
    "Circle", "Cls", "Hide", "Line", "Move", "OLEDrag", "PaintPicture", "Point", "PopupMenu", "Print", "PrintForm",
    "PSet", "Refresh", "Scale", "ScaleX", "ScaleY", "SetFocus", "Show", "TextHeight", "TextWidth",
    "ValidateControls", "WhatsThisMode", "ZOrder"};
// What the UserControl, PropertyPage and UserDocument objects have besides.
constexpr const char* kDesignerObjectMembers[] = {
    "AccessKeys", "Ambient", "AsyncRead", "BackStyle", "CancelAsyncRead", "CanGetFocus", "CanPropertyChange",
    "ContainedControls", "ControlContainer", "DefaultCancel", "EventsFrozen", "Extender", "ForwardFocus",
    "Hyperlink", "InvisibleAtRuntime", "MaskColor", "MaskPicture", "Parent", "ParentControls", "PropertyChanged",
    "SelectedControls", "Changed", "Size", "Windowless", "ContinuousScroll", "HScrollSmallChange",
    "VScrollSmallChange", "MinHeight", "MinWidth", "SetViewport", "ViewportHeight", "ViewportLeft", "ViewportTop",
    "ViewportWidth"};

// The members folded to lower case, by the lists they stand in.
struct FormMemberSets {
  // names owns the folded strings and the sets hold views into them. The views are taken only
  // after every push_back, since a reallocation of names could move the characters of short
  // strings and leave the views dangling.
  std::vector<std::string> names;
  std::unordered_set<std::string_view> form, designed;
  FormMemberSets() {
    for (const char* m : kFormMembers) names.push_back(cp1252::LowerCase(m));
    const size_t formCount = names.size();
    for (const char* m : kDesignerObjectMembers) names.push_back(cp1252::LowerCase(m));
    for (size_t i = 0; i < names.size(); ++i) {
      if (i < formCount) form.insert(names[i]);
      designed.insert(names[i]);
    }
  }
};

// Bounds both the names worth looking up and the fold buffer; a longer name can equal no listed
// member, so it is rejected before folding.
constexpr size_t kLongestMember = 24;

}  // namespace

bool IsOwnObjectMember(std::string_view name, int32_t fileKind) {
  // Empty names are rejected as well, and so is any file kind outside fk::Form..fk::DocObject.
  if (fileKind < fk::Form || fileKind > fk::DocObject || name.empty() || name.size() > kLongestMember) return false;
  static const FormMemberSets sets;
  char folded[kLongestMember];
  for (size_t i = 0; i < name.size(); ++i) folded[i] = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(name[i])));
  const std::string_view key(folded, name.size());
  // A Form looks only in the Form list; the other kinds in range look in both lists, so "Ambient"
  // counts as a member for a user control but not for a form.
  return (fileKind == fk::Form ? sets.form : sets.designed).count(key) != 0;
}

bool IsBuiltInObjectName(std::string_view name, int32_t fileKind) {
  if (fileKind < fk::UserControl || fileKind > fk::DocObject) return false;
  if (cp1252::EqualsNoCase(name, "Ambient") || cp1252::EqualsNoCase(name, "Extender")) return true;
  static const char* const kObjectWord[] = {"UserControl", "PropertyPage", "UserDocument"};
  // The word is chosen by the kind's offset from fk::UserControl, so the kinds from UserControl on
  // line up with the order of the array.
  return cp1252::EqualsNoCase(name, kObjectWord[fileKind - fk::UserControl]);
}

}  // namespace kelm
