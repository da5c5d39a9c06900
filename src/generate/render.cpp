#include "generate/render.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "core/lexers.h"
#include "core/plain_names.h"
#include "core/progress.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "core/utility.h"
#include "generate/bitmap_files.h"
#include "generate/bmp_picture.h"
#include "generate/code_listing.h"
#include "generate/enumerations.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "generate/helpproject.h"
#include "generate/project_view.h"
#include "generate/rtf_format.h"
#include "generate/rtf_sections.h"
#include "generate/run_stop.h"
#include "generate/tables.h"
#include "generate/textlang.h"
#include "generate/topics.h"
#include "platform/channels.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

int32_t ContentsTopicNumber = 0;
std::array<std::string, 3> ContentsBitmaps;

namespace {

const char* const kRenderProc = "RenderRTF";

enum class TopicKind { Main, Enumerated, Contents };

// ContentKind and FilePart codes.
constexpr int32_t kText = 0, kTable = 1, kFile = 2, kBitmap = 3;
constexpr int32_t kOtherFile = 6;
// The SectionStart of a page layout whose section break starts a new column, not a page.
constexpr int32_t kNewColumn = 1;
// The header group that names the program as the document's writer.
const char* const kGeneratorGroup = "{\\*\\generator VB Scrivane;}";

class Renderer {
 public:
  Renderer(const std::string& target, bool showProgress) : target_(target), show_(showProgress) {}
  bool Run();
  // Why the run did not complete (None when it did).
  const RunStop& Stop() const { return stop_; }

 private:
  // Output.
  void Line(const std::string& s) { Write(s, true); }
  void Text(const std::string& s) { Write(s, false); }
  // Writes to the output file being written, if any. A write that fails is told
  // once: the file is closed, written no more, and the run ends.
  void Write(const std::string& s, bool lineEnd);
  void Action(const std::string& text) {
    if (show_ && GenerateProgress.setAction) GenerateProgress.setAction(text);
  }
  void StepProgress() {
    if (show_ && GenerateProgress.form) ProgBar(progbar::kStep, GenerateProgress.form, 0, 0);
  }
  bool Step(const std::function<void()>& step) { return RunStep(kRenderProc, step); }

  void OpenOutput(int32_t index);
  void StartSection(int32_t j, DocSection& section);
  // Writes the page number of the layout to the header or footer of output file index.
  void PageNumbers(int32_t index, int32_t layout);
  void SetStyle(int32_t styleIndex, int32_t flags);
  void TopicHead(const std::string& title, int32_t titleStyle, TopicKind kind, int32_t section);
  void Contents(const TopicTemplate& topic, DocSection& section, int32_t topicIndex, bool isMain);
  void Part(const TopicContent& item, int part, DocSection& section, int32_t topicIndex, bool isMain);
  void TextPart(const std::string& raw, int32_t styleIndex);
  void WriteText(std::string text, int32_t runFlags = runflag::CharReset | runflag::ParAfter);
  // Ends a table written last to the current file: with an empty paragraph,
  // unless a break follows (its paragraph then ends the table, and no empty
  // paragraph is left to be carried to a page of its own).
  void EndTable(bool breakFollows);
  bool TableOpen() const {
    return fileIndex_ >= 0 && static_cast<size_t>(fileIndex_) < openTable_.size() &&
           openTable_[static_cast<size_t>(fileIndex_)];
  }
  void Listing(const TopicContent& item);
  void Bitmap(const TopicContent& item, const std::string& text);
  void ContentsTopics(int32_t j, DocSection& section);
  std::string TopicLine(const HelpTopic& t) const;
  // Closes every output file; false when one of them could not be completed.
  bool CloseDown();
  // Whether every output file a section of the run wrote to was opened.
  bool AllWritten() const { return std::find(unwritten_.begin(), unwritten_.end(), true) == unwritten_.end(); }

  std::string target_;
  std::string hpjPath_;
  bool show_;
  RunStop stop_;
  bool progressBar_ = false;
  int32_t topicNumber_ = 0;
  int32_t lastStyle_ = -1;
  SFont currentFont_;
  int32_t styleFlags_ = 12;
  bool afterContents_ = false;
  EnumX x_;
  int file_ = 0;          // the channel of the output file being written (0 none)
  int32_t fileIndex_ = 0;  // its RTFFile index
  int32_t sectionIndex_ = 0;  // the section being written
  std::vector<int32_t> lastLayout_;  // per output file: the last section-level layout written
  std::vector<bool> started_;        // per output file: a topic was written to it
  std::vector<bool> openTable_;      // per output file: its last output is a table's last row
  std::vector<bool> unwritten_;      // per output file: refused, or could not be opened (told once)
  std::vector<std::array<bool, 2>> pageNumbers_;  // per output file: its header, footer shows a page number
  bool newPage_ = false;             // a section break just started a new page
  bool breakBefore_ = false;         // the paragraph being written has a page break before it
};

std::string BreakWords(int32_t flags) {
  std::string s;
  if (flags & sflag::PageBreak) s = "\\page" + s;
  if (flags & sflag::ParBreak) s = "\\par " + s;
  if (flags & sflag::ParReset) s = "\\pard" + s;
  return s;
}

void Renderer::Write(const std::string& s, bool lineEnd) {
  if (file_ == 0) return;
  try {
    if (lineEnd) platform::PrintLine(file_, s);
    else platform::Print(file_, s);
  } catch (const platform::FileError& e) {
    RTFFile& rf = CurrentData.Layout.RTFFiles[static_cast<size_t>(fileIndex_)];
    platform::CloseChannel(file_);
    rf.FileNumber = 0;
    file_ = 0;
    unwritten_[static_cast<size_t>(fileIndex_)] = true;
    ReportFailedWrite(rf.FullPath, e.SystemError(), kRenderProc, stop_);
  }
}

void Renderer::OpenOutput(int32_t index) {
  RTFFile& rf = CurrentData.Layout.RTFFiles[static_cast<size_t>(index)];
  rf.FileNumber = 0;
  file_ = 0;
  // A file that could not be written was told once; its sections write nothing
  // and the run does not complete.
  std::vector<bool>::reference unwritten = unwritten_[static_cast<size_t>(index)];
  if (unwritten) return;
  unwritten = true;
  // Output goes into the output folder only; a name that would leave it is told
  // and its file is not written.
  if (!IsPlainFileName(rf.FileName)) {
    const std::string file = "Output file " + std::to_string(index);
    Step([&] {
      Raise(err::kBadFileNameOrNumber, rf.FileName.empty() ? file + " has no name; it is not written"
                                                           : file + " (\"" + rf.FileName +
                                                                 "\") is not a plain file name; it is not written");
    });
    NoteRunStop(stop_, RunStopKind::NotOpened, AddBackslash(target_) + rf.FileName,
                rf.FileName.empty() ? "no name" : "not a plain file name");
    return;
  }
  // File 1 takes, for the run, the name given in the Generate dialog (a path's
  // bytes); the others are names of the template (1252 text).
  rf.FullPath = AddBackslash(target_) + (index == 1 ? rf.FileName : TemplateNameOnDisk(rf.FileName));
  const int f = OpenRunOutput(rf.FullPath, kRenderProc, stop_);
  if (f == 0) return;
  unwritten = false;
  rf.FileNumber = static_cast<int16_t>(f);
  file_ = f;
  // Each file starts alone: no orientation and no layout carried over from another.
  LastOrientation = 0;
  lastLayout_[static_cast<size_t>(index)] = 0;
  pageNumbers_[static_cast<size_t>(index)] = {};
  Line(RTF_FileHeaderString());
  // A document names its writer: a word processor that takes an RTF document
  // without one for Word's lays each blank of a run of blanks out wider, and
  // the columns of a listing (a form's properties, indented code) drift.
  if (GenerationMode == kDocument) Line(kGeneratorGroup);
  Line(RTF_SectionInitString(ModeDefault(mdef::PageLayout), 0));
  PageNumbers(index, ModeDefault(mdef::PageLayout));
}

void Renderer::PageNumbers(int32_t index, int32_t layout) {
  const std::string words = RTF_PageNumberString(layout, pageNumbers_[static_cast<size_t>(index)]);
  if (!words.empty()) Line(words);
}

void Renderer::StartSection(int32_t j, DocSection& section) {
  x_ = EnumX{};
  x_.Kind = section.Subtopics.Kind;
  sectionIndex_ = j;
  fileIndex_ = GenerationMode == kHypertext ? SectionOutputFile(j) : 1;
  RTFFile& rf = CurrentData.Layout.RTFFiles[static_cast<size_t>(fileIndex_)];
  if (rf.FileNumber == 0) OpenOutput(fileIndex_);
  file_ = rf.FileNumber;
  // A new page layout starts a section; a section without a valid layout keeps the current one.
  const PageLayout* pageLayout = PageLayoutAt(section.PageLayout);
  const int32_t layout = pageLayout ? section.PageLayout : 0;
  int32_t& last = lastLayout_[static_cast<size_t>(fileIndex_)];
  if (layout != 0 && layout != last) {
    // Before the file's first topic there is no section to end: the layout is the first section's.
    if (!started_[static_cast<size_t>(fileIndex_)]) LastOrientation = pageLayout->Page.Orientation;
    const std::string words = RTF_SectionInitString(layout, 1);
    // A document's table before a new layout without a new section waits for the
    // next topic's page break (EndTable).
    if (GenerationMode != kDocument || words.rfind("{\\sect}", 0) == 0) EndTable(false);
    Line(words);
    PageNumbers(fileIndex_, layout);
    last = layout;
    // A section break that starts a page (any start but a new column) is the next topic's page break.
    newPage_ = GenerationMode == kDocument && words.rfind("{\\sect}", 0) == 0 && pageLayout->SectionStart != kNewColumn;
  }
}

void Renderer::EndTable(bool breakFollows) {
  if (!TableOpen()) return;
  openTable_[static_cast<size_t>(fileIndex_)] = false;
  if (!breakFollows) Line("\\pard\\plain\\par ");
}

void Renderer::SetStyle(int32_t styleIndex, int32_t flags) {
  // A document's page break after a table is the next paragraph's "page break
  // before": a break character there is lost by word processors that start a
  // paragraph after the table for it, and an empty paragraph between would be
  // carried to a page of its own when the table fills its page. Help topics
  // keep their break character after the table's closing paragraph.
  bool breakBefore = false;
  if (TableOpen()) {
    const bool document = GenerationMode == kDocument;
    EndTable(document && (flags & (sflag::PageBreak | sflag::ParBreak)) != 0);
    breakBefore = document && (flags & sflag::PageBreak);
    if (breakBefore) flags &= ~sflag::PageBreak;
    lastStyle_ = -1;  // the paragraph after the table takes its style words again
  }
  // The paragraph after one with a page break before it resets that property
  // (with its style words again), or it would start a page of its own too.
  if (styleIndex == lastStyle_ && !(flags & sflag::PageBreak) && !breakBefore && !breakBefore_) return;
  lastStyle_ = styleIndex;
  const Style* st = StyleAt(styleIndex);
  currentFont_ = st ? st->Font : SFont{};
  std::string words = st ? RTF_StyleString(st->Number, flags) : std::string();
  // A topic whose title style names no paragraph style (none, or a character
  // style, whose words take no breaks) still starts its page.
  const bool paragraphWords = st && st->StyleType != 2 && !words.empty();
  if (!paragraphWords && (flags & (sflag::PageBreak | sflag::ParBreak))) words = BreakWords(flags) + words;
  if (breakBefore) {
    const std::string reset = "\\pard";
    if (words.rfind(reset, 0) == 0) words.erase(0, reset.size());
    words = reset + "\\pagebb" + words;
  } else if (breakBefore_ && words.find("\\pard") == std::string::npos) {
    words = "\\pard" + words;
  }
  breakBefore_ = breakBefore;
  Line(words);
}

void Renderer::TopicHead(const std::string& title, int32_t titleStyle, TopicKind kind, int32_t section) {
  ++topicNumber_;
  CurrentTopicNumber = topicNumber_;
  x_.AutoJumps = 0;
  int32_t flags;
  const bool mainLike = kind != TopicKind::Enumerated;
  if (mainLike && section == 1 && !afterContents_) flags = 4;
  else if (afterContents_ || GenerationMode == kHypertext || kind == TopicKind::Main ||
           ModeProcessing(mproc::PageBreaks) != 0)
    flags = 5;
  else flags = 6;
  // The first topic of an output file needs no break before it, nor a topic that a
  // section break has just taken to a new page.
  if (!started_[static_cast<size_t>(fileIndex_)] || newPage_) flags = 4;
  started_[static_cast<size_t>(fileIndex_)] = true;
  newPage_ = false;
  SetStyle(titleStyle, flags);
  const std::string text = RTF_ConvertControlChars(ExpandedText(title, x_));
  if (GenerationMode == kHypertext)
    for (int32_t k = 0; k <= 3; ++k) Line(Footnote(k, topicNumber_));
  Line(RTF_FontAndTextString(currentFont_, text, runflag::CharReset | runflag::ParAfter));
  styleFlags_ = 12;
  if (kind == TopicKind::Contents) afterContents_ = true;
  if (kind == TopicKind::Main) afterContents_ = false;
}

void Renderer::WriteText(std::string text, int32_t runFlags) {
  if (text.empty()) return;
  text = RTF_ConvertControlChars(text);
  if (cp1252::FindNoCase(text, "[JMP") != std::string::npos) text = ResolveJumps(text, x_);
  Line(RTF_FontAndTextString(currentFont_, text, runFlags));
}

void Renderer::TextPart(const std::string& raw, int32_t styleIndex) {
  x_.AutoJumps = -1;
  SetStyle(styleIndex, styleFlags_);
  WriteText(ExpandedText(raw, x_));
}

std::string Renderer::TopicLine(const HelpTopic& t) const {
  const std::string& bmp = ContentsBitmaps[2];
  if (!bmp.empty())
    return "\\tab {\\uldb \\{bmc " + bmp + "\\}}{\\v " + t.ContextString + "}  " + t.Title + "\\plain";
  return "\\tab {\\uldb " + t.Title + "}{\\v " + t.ContextString + "}\\plain";
}

void Renderer::Contents(const TopicTemplate& topic, DocSection& section, int32_t topicIndex, bool isMain) {
  const int32_t n = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
  for (int32_t c = 1; c <= n && !CancelFlag; ++c) {
    const TopicContent& item = topic.Contents[static_cast<size_t>(c)];
    Step([&] {
      if (!IsContentIncluded(item.Include, x_)) return;
      Part(item, 0, section, topicIndex, isMain);
      Part(item, 1, section, topicIndex, isMain);
    });
  }
}

void Renderer::Part(const TopicContent& item, int part, DocSection& section, int32_t topicIndex, bool isMain) {
  const std::string& text = item.Texts[static_cast<size_t>(part)];
  const int32_t kind = part == 0 ? kText : item.Kind;
  if ((kind == kText || kind == kTable) && text.empty()) return;
  if (isMain && cp1252::EqualsNoCase(vb::Trim(text), "%EnumerationContents%")) {
    if (GenerationMode == kHypertext && section.Subtopics.Enabled != 0) {
      const int32_t s = sectionIndex_;
      for (int32_t k = 2; k <= NumHelpTopics; ++k)
        if (TopicAt(k)->SectionIndex == s && TopicAt(k - 1)->SectionIndex == s)
          TextPart(TopicLine(*TopicAt(k)), ContentsOption(cnt::Level2Style));
    }
    return;
  }
  int32_t style = item.Styles[static_cast<size_t>(part)];
  if (kind == kFile) {
    const PageLayout* layout = PageLayoutAt(section.PageLayout);
    style = item.Detail == kOtherFile ? (layout ? layout->Styles[2] : 0) : ModeDefault(mdef::CodeStyle);
  }
  x_.AutoJumps = -1;
  SetStyle(style, styleFlags_);
  switch (kind) {
    case kText: WriteText(ExpandedText(text, x_)); break;
    case kTable: {
      // The table stays open: what follows ends it (EndTable).
      const std::string rows =
          ExpandedTableRows(topicIndex, topicIndex == 0 ? 0 : x_.ItemIndex, section.Subtopics, item);
      WriteText(rows, runflag::CharReset);
      if (!rows.empty() && file_ != 0) openTable_[static_cast<size_t>(fileIndex_)] = true;
      break;
    }
    case kFile:
      if (item.Detail == kOtherFile) {
        std::string bytes;
        // A path an earlier version kept as 1252 text is taken over.
        const std::string file = platform::StoredPath(text);
        int why = platform::ReadError(file);
        if (why == 0 && platform::ReadWholeFile(file, bytes, platform::LinkAtName::Follow, &why)) WriteText(bytes);
        else WriteText(UnreadableFileLine(file, why, -1));
      } else {
        Listing(item);
      }
      break;
    case kBitmap: Bitmap(item, text); break;
    default: break;
  }
}

void Renderer::Listing(const TopicContent& item) {
  FillOutEnumX(x_);
  const int32_t comp = x_.FileIndex;
  const int32_t filePart = item.Detail;
  if (comp < 1 || comp > view::NumCodeFiles() || filePart < 0 || filePart > 5) return;
  const ProjectFileRec& f = *view::File(comp);
  // The source is open only while its listing is written: a project of any
  // number of files needs one file number for its listings.
  int source = 0;
  if (!OpenSourceFile(f.File.FullPath, 1, source)) return;
  const platform::ChannelCloser closeSource(source);
  const bool keywords = filePart != 0 && ModeProcessing(mproc::Keywords) != 0;
  const bool comments = ModeProcessing(mproc::Comments) != 0;
  const int64_t size = platform::Lof(source);
  const int64_t codeStart = f.HeaderEndOffset;
  const ProcRec* first =
      view::FileCount(comp, pc::Procs) >= 1 ? view::Proc(view::MapEntry(view::State().ProcMap, comp, 1)) : nullptr;
  int64_t start = 0, end = 0;
  switch (filePart) {
    case 0: start = 1, end = codeStart - 1; break;
    case 1: start = codeStart, end = first ? first->StartOffset - 1 : size; break;
    case 2: start = first ? first->StartOffset : 0, end = size; break;
    case 3: start = codeStart, end = size; break;
    case 4:
      if (const ProcRec* p = view::Proc(x_.ProcIndex)) start = p->StartOffset, end = start + p->Length;
      break;
    case 5: start = 1, end = size; break;
  }
  if (start < 1 || end < start || start > size) return;
  Action("Inserting from " + platform::PathInMessage(f.File.NameExt));
  platform::SeekChannel(source, start - 1);
  const Style* commentStyle = StyleAt(ModeDefault(mdef::CommentStyle));
  // Paragraph marks go between lines, and blank lines at the end are left out:
  // the listing ends with its last line's paragraph, so no empty paragraph is
  // left to be carried to a page of its own before the next topic's page break.
  // The blank after a paragraph mark ends its control word: the line's own
  // leading blanks follow it as they stand.
  std::string line;
  bool written = false;
  int32_t blankLines = 0;
  const auto nextLine = [&] {
    if (written) Text("\\par ");
    written = true;
  };
  while (platform::LineInput(source, line)) {
    std::string blankTest = line;
    for (char& c : blankTest)
      if (c == '\t') c = ' ';
    if (vb::Trim(blankTest).empty()) {
      ++blankLines;
    } else {
      for (; blankLines > 0; --blankLines) {
        nextLine();
        Line("");
      }
      nextLine();
      line = vb::Replace(line, "\t", std::string(8, ' '));
      const size_t apostrophe = line.find('\'');
      if (comments && apostrophe != std::string::npos &&
          !IsInsideQuotes(static_cast<int32_t>(apostrophe) + 1, line)) {
        const std::string before = line.substr(0, apostrophe);
        if (!vb::Trim(before).empty() && keywords) Line(RenderedCode(before));
        else Text(RTF_EscapeText(before));
        Line("{" + (commentStyle ? RTF_StyleString(commentStyle->Number, sflag::CharReset) : std::string()) +
             RTF_EscapeText(line.substr(apostrophe)) + "}");
      } else {
        Line(keywords ? RenderedCode(line) : RTF_EscapeText(line));
      }
    }
    platform::KeepAlive();
    if (platform::Loc(source) + 1 >= end) break;
  }
  if (written) Text("\\par ");
}

void Renderer::Bitmap(const TopicContent& item, const std::string& text) {
  const int32_t kind = item.Detail;
  std::string path, caption;
  if (kind >= 0 && kind <= 2) {
    const FileSpec& project = view::State().Project.File;
    const std::string folder =
        DealiasedTargetDir(project.Directory, project.BaseName, CurrentData.Settings.Paths[path::Bitmaps]);
    path = AddBackslash(folder) + BitmapFileName(x_.FileIndex, kind);
    caption = text;
  } else {
    path = platform::StoredPath(text);
  }
  if (const int why = platform::ReadError(path); why != 0) {
    WriteText(UnreadableFileLine(path, why, 0));
    return;
  }
  // The file and its numbered siblings (base_1.ext, base_2.ext ...) while they exist.
  std::vector<std::string> files{path};
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string base = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot) : std::string();
  for (int n = 1;; ++n) {
    std::string sibling = base + "_" + std::to_string(n) + ext;
    if (!FileExists(sibling)) break;
    files.push_back(std::move(sibling));
  }
  std::string refs;
  for (size_t i = 0; i < files.size() && !CancelFlag; ++i) {
    Action("Inserting " + platform::PathInMessage(GetFileNamePart(files[i])));
    if (GenerationMode == kDocument) {
      if (i > 0) Line("\\par ");
      std::vector<std::string> lines;
      std::vector<int32_t> continued;
      const int32_t n = RTFStringFromBitmap(files[i], lines, continued, 0);
      for (int32_t k = 0; k < n && static_cast<size_t>(k) < lines.size(); ++k) {
        const bool cont = static_cast<size_t>(k) < continued.size() && continued[static_cast<size_t>(k)] != 0;
        if (cont) Text(lines[static_cast<size_t>(k)]);
        else Line(lines[static_cast<size_t>(k)]);
      }
    } else {
      if (!refs.empty()) refs += "\\par";
      refs += "\\{bmc " + RTF_PathString(files[i], 0) + "\\}\\par ";
    }
  }
  WriteText(refs + caption);
}

void Renderer::ContentsTopics(int32_t j, DocSection& section) {
  const int32_t titleStyle = section.Topics[0].TitleStyle;
  const int32_t sections = SectionUpperBound();
  if (GenerationMode == kDocument) {
    if (ContentsOption(cnt::Instructions) == 0) return;
    Step([&] {
      TopicHead("Contents", titleStyle, TopicKind::Contents, j);
      TextPart(RTF_TOCInstructionsString(), ContentsOption(cnt::Level2Style));
    });
    // The instructions take no entry in the topic table.
    --topicNumber_;
    CurrentTopicNumber = topicNumber_;
    return;
  }
  const int32_t mode = ContentsOption(cnt::ContentsTopic);
  if (mode == 0) return;
  ContentsTopicNumber = topicNumber_ + 1;
  std::vector<int32_t> expanded{0};
  if (mode == 2)
    for (int32_t i = 1; i <= sections; ++i)
      if (SectionAt(i)->Include.Selected != 0 && SectionAt(i)->Subtopics.Enabled != 0) expanded.push_back(i);
  for (int32_t i : expanded) {
    if (CancelFlag) return;
    StepProgress();
    Step([&] {
      TopicHead("Contents", titleStyle, TopicKind::Contents, j);
      for (int32_t n = 1; n <= sections; ++n) {
        const DocSection& other = *SectionAt(n);
        if (other.Include.Selected == 0) continue;
        const HelpTopic* main = TopicAt(FindTopic(n, 0));
        const std::string title = main ? main->Title : std::string();
        std::string bmp, target;
        if (n == i) {
          bmp = ContentsBitmaps[1];
          target = "Contents0";
        } else if (mode == 1 || other.Subtopics.Enabled == 0) {
          bmp = ContentsBitmaps[2];
          target = main ? main->ContextString : std::string();
        } else {
          bmp = ContentsBitmaps[0];
          target = "Contents" + std::to_string(n);
        }
        TextPart(bmp.empty() ? "{\\uldb " + title + "}{\\v " + target + "}\\plain"
                             : "{\\uldb \\{bmc " + bmp + "\\}}{\\v " + target + "}  " + title + "\\plain ",
                 ContentsOption(cnt::Level1Style));
        if (mode == 1 || n == i) {
          for (int32_t k = 2; k <= NumHelpTopics; ++k)
            if (TopicAt(k)->SectionIndex == n && TopicAt(k - 1)->SectionIndex == n)
              TextPart(TopicLine(*TopicAt(k)), ContentsOption(cnt::Level2Style));
        }
      }
    });
  }
}

bool Renderer::CloseDown() {
  bool closed = true;
  DocumentLayout& layout = CurrentData.Layout;
  for (int32_t i = 1; i <= UpperBound(layout.RTFFiles); ++i) {
    RTFFile& rf = layout.RTFFiles[static_cast<size_t>(i)];
    if (rf.FileNumber == 0) continue;
    int systemError = 0;  // why the file could not be completed
    try {
      // A document does not end inside a table.
      if (static_cast<size_t>(i) < openTable_.size() && openTable_[static_cast<size_t>(i)])
        platform::PrintLine(rf.FileNumber, "\\pard\\plain\\par ");
      platform::PrintLine(rf.FileNumber, "}");
    } catch (const platform::FileError& e) {
      systemError = e.SystemError();  // a file that cannot take its last brace is still closed
    } catch (const std::exception&) {
    }
    int closeError = 0;
    if (!platform::CloseChannel(rf.FileNumber, &closeError) && systemError == 0) systemError = closeError;
    if (systemError != 0) {
      // The last bytes did not reach the disk: the file is incomplete (told
      // once, and not after the run was already stopped).
      if (closed && !CancelFlag) ReportFailedWrite(rf.FullPath, systemError, kRenderProc, stop_);
      closed = false;
    }
    rf.FileNumber = 0;
  }
  file_ = 0;
  if (progressBar_) ProgBar(progbar::kDestroy, GenerateProgress.form, 0, 0);
  Action(CancelFlag || !closed || !AllWritten() ? "Output cancelled" : "Output complete: " + ElapsedTimeString(false));
  return closed;
}

bool Renderer::Run() {
  CancelFlag = false;
  DocumentLayout& layout = CurrentData.Layout;
  if (layout.RTFFiles.size() < 2) layout.RTFFiles.resize(2);
  const auto& bmps = CurrentData.Settings.Output.ContentsBMP;
  for (size_t i = 0; i < 3; ++i)
    ContentsBitmaps[i] = !bmps[i].empty() && FileExists(bmps[i]) ? RTF_PathString(bmps[i], 0) : std::string();
  platform::BusyCursor busy;
  StartTime = std::floor(platform::Timer()) - 1;
  LastOrientation = 0;
  ContentsTopicNumber = 0;
  CurrentTopicNumber = 0;
  lastLayout_.assign(layout.RTFFiles.size(), 0);
  pageNumbers_.assign(layout.RTFFiles.size(), {});
  started_.assign(layout.RTFFiles.size(), false);
  openTable_.assign(layout.RTFFiles.size(), false);
  unwritten_.assign(layout.RTFFiles.size(), false);
  newPage_ = false;
  for (RTFFile& rf : layout.RTFFiles) rf.FileNumber = 0;

  bool completed = false;
  [&] {
    const int32_t topics = PreprocessRTF(true);
    if (CancelFlag) return;
    MakeCIDS();
    if (CancelFlag) return;
    if (show_ && GenerateProgress.form) {
      QWidget* form = GenerateProgress.form;
      platform::WaitMS(10);
      ProgBarInfo.Left = 10;
      ProgBarInfo.Top = form->height() - 20;
      ProgBarInfo.Width = form->width() - 20;
      ProgBarInfo.Height = 15;
      ProgBar(progbar::kCreate, form, 0, 0);
      ProgBar(progbar::kSet, form, topics, 0);
      ProgBarInfo.Step = 1;
      progressBar_ = true;
    }
    Action("Generating Documentation");
    if (GenerationMode == kHypertext) {
      hpjPath_ = target_;
      target_ = GetPathPart(hpjPath_, 1);
    }
    MarkStylesInUse(layout.Sections);
    if (CancelFlag) return;
    InitCallArray();
    if (CancelFlag) return;
    BuildFontAndColorTables(false);
    if (CancelFlag) return;

    lastStyle_ = -1;
    topicNumber_ = 0;
    afterContents_ = false;
    const int32_t upper = SectionUpperBound();
    for (int32_t j = 1; j <= upper; ++j) {
      if (CancelFlag) return;
      DocSection& section = *SectionAt(j);
      if (section.Include.Selected == 0) continue;
      if (!Step([&] { StartSection(j, section); })) return;
      StepProgress();
      Action("Main Topic " + std::to_string(j) + " of " + std::to_string(upper));
      if (CancelFlag) return;
      if (j == ContentsOption(cnt::InsertBefore)) ContentsTopics(j, section);
      if (CancelFlag) return;
      x_.ItemIndex = 0;
      Step([&] { TopicHead(section.Topics[0].Title, section.Topics[0].TitleStyle, TopicKind::Main, j); });
      Contents(section.Topics[0], section, 0, true);
      if (section.Subtopics.Enabled == 0) continue;
      std::vector<std::string> names;
      std::vector<int32_t> indexes;
      const int32_t count = ResolvedEnumerations(section.Subtopics, names, indexes);
      for (int32_t k = 1; k <= count; ++k) {
        if (CancelFlag) return;
        StepProgress();
        Action("Subtopic " + std::to_string(k) + " of " + std::to_string(count));
        if (CancelFlag) return;
        x_.ItemIndex = indexes[static_cast<size_t>(k)];
        CurrentItemName = names[static_cast<size_t>(k)];
        Step([&] { TopicHead(section.Topics[1].Title, section.Topics[1].TitleStyle, TopicKind::Enumerated, j); });
        Contents(section.Topics[1], section, 1, false);
      }
    }
    if (CancelFlag) return;
    if (GenerationMode == kHypertext) {
      if (!Write_HPJFile(hpjPath_, ContentsTopicNumber, &stop_) || CancelFlag) return;
      if (ContentsOption(cnt::ContentsFile) != 0 && !Write_CNTFile(hpjPath_, &stop_)) return;
      if (CancelFlag) return;
    }
    completed = true;
  }();
  const bool closed = CloseDown();
  return completed && closed && !CancelFlag && AllWritten();
}

}  // namespace

void MarkStylesInUse(std::vector<DocSection>& sections) {
  RunStep("MarkStylesInUse", [&sections] {
    for (int32_t i = 1; i <= NumStyles(); ++i) StyleAt(i)->InUse = StyleAt(i)->StyleType == 2 ? -1 : 0;
    auto mark = [](int32_t index) {
      if (Style* st = index > 0 ? StyleAt(index) : nullptr) st->InUse = -1;
    };
    for (int key = mdef::TitleMainStyle; key <= mdef::JumpStyle; ++key) mark(ModeDefault(key));
    for (size_t s = 1; s < sections.size(); ++s) {
      for (const TopicTemplate& topic : sections[s].Topics) {
        mark(topic.TitleStyle);
        const int32_t n = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
        for (int32_t c = 1; c <= n; ++c) {
          mark(topic.Contents[static_cast<size_t>(c)].Styles[0]);
          mark(topic.Contents[static_cast<size_t>(c)].Styles[1]);
        }
      }
    }
  });
}

bool SetSelectedSections() {
  bool result = false;
  RunStep("SetSelectedSections", [&result] {
    const int32_t n = SectionUpperBound();
    bool anySelected = false;
    for (int32_t i = 1; i <= n && !anySelected; ++i) anySelected = SectionAt(i)->Include.Selected != 0;
    const bool interactive = CurrentData.Info.RunMode == 1;
    if (!interactive || !anySelected) {
      // Computed into a list first: the inclusion test reads the selection.
      std::vector<int32_t> included(static_cast<size_t>(n) + 1, 0);
      for (int32_t i = 1; i <= n; ++i) included[static_cast<size_t>(i)] = IsSectionIncluded(i, false) ? -1 : 0;
      for (int32_t i = 1; i <= n; ++i) SectionAt(i)->Include.Selected = included[static_cast<size_t>(i)];
    }
    if (interactive && CurrentData.Settings.General[gen::NoStop] == 0) {
      std::vector<std::string> names;
      std::vector<bool> ticked;
      for (int32_t i = 1; i <= n; ++i) {
        names.push_back(SectionAt(i)->Name);
        ticked.push_back(SectionAt(i)->Include.Selected != 0);
      }
      if (!PickSections(names, ticked)) return;
      for (int32_t i = 1; i <= n && static_cast<size_t>(i) <= ticked.size(); ++i)
        SectionAt(i)->Include.Selected = ticked[static_cast<size_t>(i) - 1] ? -1 : 0;
    }
    result = true;
  });
  return result;
}

bool RenderRTF(const std::string& target, const std::string&, bool showProgress) {
  return SetSelectedSections() && RenderSelectedSections(target, showProgress);
}

bool RenderSelectedSections(const std::string& target, bool showProgress, RunStop* stop) {
  Renderer renderer(target, showProgress);
  const bool completed = renderer.Run();
  if (stop) {
    *stop = completed ? RunStop{} : renderer.Stop();
    // Not completed for no file's sake: cancelled, or an error was answered Abort.
    if (!completed && stop->kind == RunStopKind::None) stop->kind = RunStopKind::Cancelled;
  }
  return completed;
}

}  // namespace kelm
