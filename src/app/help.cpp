/*
 * Parses a line-based text help file into topics with a context number, title, keywords, contents
 * book and body lines, turns a topic into HTML, and shows it in one shared viewer window with a
 * contents tree, a keyword index and a Back history. WinHelp is the entry point: it resolves the
 * file name, reparses only when the file's stamp changed, creates the viewer on first use and runs
 * the requested command. FindHelpFile must run first: it sets HelpFolder and records an unreadable
 * help file for HelpFileMissingMsg. ShowHelp calls WinHelp, pauses, and then PositionHelpWindow
 * sets the help window beside the calling window.
 */
#include "app/help.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "core/files.h"
#include "core/shell.h"
#include "core/utility.h"
#include "app/utility_widgets.h"
#include "app/winpos.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

// Set by FindHelpFile to the folder holding the help file, with a trailing separator; it stays
// empty when the file is met only along PATH, so ResolveHelpFile then finds it by its bare name.
std::string HelpFolder;
// The calling window's left edge and width when help was last placed; PositionHelpWindow does
// nothing while these are unchanged.
HelpPlacementRec LastHelpPlacement;

namespace {
// Placing the help window: the pause after it was asked for, and the wait for
// it to show (measured on the clock WaitMS spends), in steps.
constexpr int32_t kHelpSettleMs = 100;
constexpr int32_t kHelpShowMs = 5000;
constexpr int32_t kHelpStepMs = 10;
}  // namespace

// ---------------------------------------------------------------------------
// The help file.

const HelpFileTopic* HelpFileData::Find(int32_t context) const {
  // byContext maps a context number to an index into topics, so the result points into this
  // object's own vector.
  auto it = byContext.find(context);
  return it == byContext.end() ? nullptr : &topics[it->second];
}

// A linear, case-insensitive search in file order; the break adds a topic once even when it lists
// the keyword twice.
std::vector<const HelpFileTopic*> HelpFileData::FindKeyword(const std::string& keyword) const {
  std::vector<const HelpFileTopic*> found;
  for (const HelpFileTopic& t : topics)
    for (const std::string& k : t.keywords)
      if (cp1252::EqualsNoCase(k, keyword)) {
        found.push_back(&t);
        break;
      }
  return found;
}

namespace {


// CR, LF and CRLF each end a line, so "a\r\nb\n\nc" gives "a", "b", "", "c"; a final empty piece
// after the last break is not added.
std::vector<std::string> SplitHelpLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// Escapes the same four characters for body text and for the double-quoted href values built
// below.
std::string HtmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Text with its jumps [[context|text]] as links.
std::string InlineHtml(const std::string& text) {
  std::string out;
  size_t pos = 0;
  // Each pass copies the text before "[[" and converts one jump; when "[[", a later "|" or a later
  // "]]" is missing, the rest is copied escaped and the loop ends. Example: "See [[120|Setup]]
  // now" gives "See <a href=\"topic:120\">Setup</a> now".
  while (pos < text.size()) {
    size_t open = text.find("[[", pos);
    size_t bar = open == std::string::npos ? std::string::npos : text.find('|', open);
    size_t close = bar == std::string::npos ? std::string::npos : text.find("]]", bar);
    if (close == std::string::npos) {
      out += HtmlEscape(text.substr(pos));
      break;
    }
    out += HtmlEscape(text.substr(pos, open - pos));
    std::string number = vb::Trim(text.substr(open + 2, bar - open - 2));
    std::string label = text.substr(bar + 1, close - bar - 1);
    // At most nine digits keeps the number below 2^31, so the toInt in the anchor handler reads it
    // back whole; a non-numeric target such as [[abc|x]] is kept as literal escaped text.
    bool digits = !number.empty() && number.size() <= 9 &&
                  std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) out += "<a href=\"topic:" + number + "\">" + HtmlEscape(label) + "</a>";
    else out += HtmlEscape(text.substr(open, close + 2 - open));
    pos = close + 2;
  }
  return out;
}

}  // namespace

// Lines starting with ';' are comments; ".topic N title" starts a topic, ".keywords a; b" adds
// keywords, ".contents Book" names its book, and any other line becomes body text of the current
// topic.
HelpFileData ParseHelpFile(const std::string& bytes) {
  HelpFileData data;
  // Stays -1 after a rejected .topic header too, so lines are skipped until the next valid header.
  long current = -1;  // index of the topic being read; -1 while none
  for (const std::string& raw : SplitHelpLines(bytes)) {
    std::string line = vb::RTrim(raw);
    if (line.starts_with(';')) continue;
    if (line.starts_with(".topic")) {
      current = -1;
      std::string rest = vb::Trim(line.substr(6));
      size_t n = 0;
      while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
      // Requires one to nine digits followed by a space, a tab or the end: ".topic 12abc" and a
      // bare ".topic" are both rejected.
      if (n == 0 || n > 9 || (n < rest.size() && rest[n] != ' ' && rest[n] != '\t')) continue;
      int32_t context = static_cast<int32_t>(std::stol(rest.substr(0, n)));
      // A context number is given to one topic: the first keeps it.
      if (context <= 0 || data.byContext.count(context)) continue;
      HelpFileTopic t;
      t.context = context;
      t.title = vb::Trim(rest.substr(n));
      // Taken before the push, so the size equals the index the new topic gets.
      data.byContext[context] = data.topics.size();
      data.topics.push_back(std::move(t));
      current = static_cast<long>(data.topics.size()) - 1;
      continue;
    }
    if (current < 0) continue;
    HelpFileTopic& t = data.topics[static_cast<size_t>(current)];
    if (line.starts_with(".keywords")) {
      // The list after ".keywords" is split on ';' and each piece trimmed; empty pieces are
      // dropped, so ".keywords a;;b;" gives "a" and "b".
      std::string list = line.substr(9);
      size_t pos = 0;
      while (pos <= list.size()) {
        size_t semi = list.find(';', pos);
        std::string k = vb::Trim(list.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
        if (!k.empty()) t.keywords.push_back(k);
        if (semi == std::string::npos) break;
        pos = semi + 1;
      }
    } else if (line.starts_with(".contents")) {
      // A later .contents line in the same topic replaces the book; the books list keeps each name
      // once, case-insensitively, in the spelling and order first met.
      t.book = vb::Trim(line.substr(9));
      if (!t.book.empty() && std::none_of(data.books.begin(), data.books.end(),
                                          [&](const std::string& b) { return cp1252::EqualsNoCase(b, t.book); }))
        data.books.push_back(t.book);
    } else {
      // Body lines are right-trimmed only, so blank lines stay and mark paragraph breaks for
      // HelpTopicHtml.
      t.lines.push_back(line);
    }
  }
  // Trailing blank lines are removed so a topic does not end in empty paragraphs.
  for (HelpFileTopic& t : data.topics)
    while (!t.lines.empty() && vb::Trim(t.lines.back()).empty()) t.lines.pop_back();
  return data;
}

// Blank lines end the open paragraph or list, "- " lines become list items, and other lines are
// joined with single spaces. Example: "Intro", "text", "", "- one", "- two" gives <p>Intro
// text</p> and a two-item <ul>.
std::string HelpTopicHtml(const HelpFileTopic& topic) {
  std::string html = "<h2>" + HtmlEscape(topic.title) + "</h2>\n";
  std::string paragraph;
  bool inList = false;
  auto endParagraph = [&] {
    if (!paragraph.empty()) html += "<p>" + InlineHtml(paragraph) + "</p>\n";
    paragraph.clear();
  };
  auto endList = [&] {
    if (inList) html += "</ul>\n";
    inList = false;
  };
  for (const std::string& line : topic.lines) {
    std::string t = vb::Trim(line);
    if (t.empty()) {
      endParagraph();
      endList();
    } else if (t.starts_with("- ")) {
      endParagraph();
      if (!inList) html += "<ul>\n";
      inList = true;
      html += "<li>" + InlineHtml(vb::Trim(t.substr(2))) + "</li>\n";
    } else {
      // A plain line after list items closes the list, so it starts a new paragraph instead of
      // joining the list.
      endList();
      paragraph += (paragraph.empty() ? "" : " ") + t;
    }
  }
  endParagraph();
  endList();
  return html;
}

// ---------------------------------------------------------------------------
// The help viewer.

namespace {

using cp1252::Q;

// The shared help window: one file's data, a contents tree, a keyword index, a topic pane and a
// history of shown contexts for Back.
class HelpViewer : public QWidget {
 public:
  HelpViewer() : QWidget(nullptr, Qt::Window) {
    setObjectName("frmHelpViewer");
    // Closing deletes the viewer, which sets the QPointer from Viewer() to null, so the next
    // WinHelp builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kHelpWindowTitle);
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout();
    auto* contents = new QPushButton("&Contents", this);
    contents->setObjectName("cmdContents");
    auto* index = new QPushButton("&Index", this);
    index->setObjectName("cmdIndex");
    back_ = new QPushButton("&Back", this);
    back_->setObjectName("cmdBack");
    for (auto* b : {contents, index, back_}) buttons->addWidget(b);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    auto* split = new QSplitter(this);
    tabs_ = new QTabWidget(split);
    tabs_->setObjectName("tabHelp");
    tree_ = new QTreeWidget();
    tree_->setObjectName("tvContents");
    tree_->setHeaderHidden(true);
    tabs_->addTab(tree_, "Contents");
    auto* indexPage = new QWidget();
    auto* indexLayout = new QVBoxLayout(indexPage);
    keyword_ = new QLineEdit(indexPage);
    keyword_->setObjectName("txtKeyword");
    keyword_->setPlaceholderText("Type the first few letters of the word you are looking for");
    keywords_ = new QListWidget(indexPage);
    keywords_->setObjectName("lstKeywords");
    auto* display = new QPushButton("&Display", indexPage);
    display->setObjectName("cmdDisplay");
    indexLayout->addWidget(keyword_);
    indexLayout->addWidget(keywords_, 1);
    indexLayout->addWidget(display, 0, Qt::AlignRight);
    tabs_->addTab(indexPage, "Index");
    topic_ = new QTextBrowser(split);
    topic_->setObjectName("txtTopic");
    // Links go to the anchorClicked handler below instead of the browser trying to open "topic:"
    // URLs itself.
    topic_->setOpenLinks(false);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    outer->addWidget(split, 1);

    connect(contents, &QPushButton::clicked, this, [this] { ShowContents(); });
    connect(index, &QPushButton::clicked, this, [this] { ShowIndex(cp1252::FromQString(keyword_->text())); });
    connect(back_, &QPushButton::clicked, this, [this] { Back(); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { OpenItem(item); });
    connect(keyword_, &QLineEdit::textEdited, this, [this](const QString& t) { SeekKeyword(cp1252::FromQString(t)); });
    connect(keyword_, &QLineEdit::returnPressed, this, [this] { DisplayKeyword(); });
    connect(keywords_, &QListWidget::itemActivated, this, [this] { DisplayKeyword(); });
    connect(display, &QPushButton::clicked, this, [this] { DisplayKeyword(); });
    connect(topic_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      // For "topic:120" the path is "120"; a non-numeric path gives 0, which shows the not-found
      // page.
      if (url.scheme() == "topic") ShowTopic(url.path().toInt());
    });
    UpdateBack();
  }

  // Each book becomes a top-level item whose children are the topics naming it, with the context
  // in UserRole; topics without a book appear only through the index and links.
  void SetFile(const HelpFileData& data) {
    data_ = data;
    tree_->clear();
    for (const std::string& book : data_.books) {
      auto* b = new QTreeWidgetItem(tree_, QStringList(Q(book)));
      for (const HelpFileTopic& t : data_.topics)
        if (cp1252::EqualsNoCase(t.book, book)) {
          auto* item = new QTreeWidgetItem(b, QStringList(Q(t.title)));
          item->setData(0, Qt::UserRole, t.context);
        }
    }
    // The index: every keyword once, in alphabetical order.
    std::vector<std::string> words;
    // The first spelling of a keyword is kept, and the stable sort keeps file order among keywords
    // that compare equal.
    for (const HelpFileTopic& t : data_.topics)
      for (const std::string& k : t.keywords)
        if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return cp1252::EqualsNoCase(w, k); }))
          words.push_back(k);
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return cp1252::CompareNoCase(a, b) < 0; });
    keywords_->clear();
    for (const std::string& w : words) keywords_->addItem(Q(w));
    // The shown context survives a reload when the new file still has it; the history is always
    // cleared, and WinHelp calls SetFile on every call.
    if (current_ != 0 && !data_.Find(current_)) current_ = 0;
    history_.clear();
    UpdateBack();
  }

  void ShowTopic(int32_t context, bool remember = true) {
    const HelpFileTopic* t = data_.Find(context);
    // Back passes remember=false so returning to a topic does not push it again; reshowing the
    // current topic adds nothing.
    if (remember && current_ != 0 && current_ != context) history_.push_back(current_);
    if (!t) {
      // Zero means no topic is shown, so the next jump pushes nothing for the missing context.
      current_ = 0;
      topic_->setHtml(Q("<h2>Help topic not found</h2><p>The help file holds no topic for help context " +
                        std::to_string(context) + ".</p>"));
      tabs_->setCurrentIndex(0);
    } else {
      current_ = context;
      topic_->setHtml(Q(HelpTopicHtml(*t)));
      SelectInContents(context);
    }
    UpdateBack();
  }

  void ShowContents() {
    tabs_->setCurrentIndex(0);
    tree_->expandAll();
    // The first topic is shown only when nothing is shown, so Contents keeps the current page.
    if (current_ == 0 && !data_.topics.empty()) ShowTopic(data_.topics.front().context);
  }

  void ShowIndex(const std::string& key) {
    tabs_->setCurrentIndex(1);
    keyword_->setText(Q(key));
    SeekKeyword(key);
    keyword_->setFocus();
  }

  // The topic listed under a keyword; several topics are offered as a list.
  void ShowKey(const std::string& key) {
    // Exactly one match jumps straight to it; none leaves the index tab open with the key typed
    // and the topic pane unchanged; several are listed as links.
    std::vector<const HelpFileTopic*> found = data_.FindKeyword(key);
    if (found.size() == 1) {
      ShowTopic(found.front()->context);
      return;
    }
    ShowIndex(key);
    if (found.empty()) return;
    std::string html = "<h2>Topics Found</h2><p>Topics listed under \"" + HtmlEscape(key) + "\":</p><ul>";
    for (const HelpFileTopic* t : found)
      html += "<li><a href=\"topic:" + std::to_string(t->context) + "\">" + HtmlEscape(t->title) + "</a></li>";
    topic_->setHtml(Q(html + "</ul>"));
  }

  int32_t Current() const { return current_; }

 private:
  void OpenItem(QTreeWidgetItem* item) {
    // Book items carry no UserRole data and read as 0, so clicking a book opens nothing.
    int32_t context = item ? item->data(0, Qt::UserRole).toInt() : 0;
    if (context > 0) ShowTopic(context);
  }

  // Searches only books and their children; a topic without a book leaves the selection as it was.
  void SelectInContents(int32_t context) {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* book = tree_->topLevelItem(i);
      for (int j = 0; j < book->childCount(); ++j)
        if (book->child(j)->data(0, Qt::UserRole).toInt() == context) {
          book->setExpanded(true);
          tree_->setCurrentItem(book->child(j));
          return;
        }
    }
  }

  // Selects the first keyword that starts with the typed text, case-insensitively; empty text
  // matches the first keyword, and no match leaves the selection unchanged.
  void SeekKeyword(const std::string& text) {
    for (int i = 0; i < keywords_->count(); ++i) {
      std::string k = cp1252::FromQString(keywords_->item(i)->text());
      if (cp1252::StartsWithNoCase(k, text)) {
        keywords_->setCurrentRow(i);
        keywords_->scrollToItem(keywords_->item(i), QAbstractItemView::PositionAtTop);
        return;
      }
    }
  }

  void DisplayKeyword() {
    if (QListWidgetItem* item = keywords_->currentItem()) ShowKey(cp1252::FromQString(item->text()));
  }

  // Pops the newest context and shows it without pushing the current one, so repeated Back walks
  // the history to its start.
  void Back() {
    if (history_.empty()) return;
    int32_t context = history_.back();
    history_.pop_back();
    ShowTopic(context, false);
  }

  void UpdateBack() { back_->setEnabled(!history_.empty()); }

  HelpFileData data_;
  QTabWidget* tabs_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* keyword_ = nullptr;
  QListWidget* keywords_ = nullptr;
  QTextBrowser* topic_ = nullptr;
  QPushButton* back_ = nullptr;
  int32_t current_ = 0;
  std::vector<int32_t> history_;
};

// One viewer for the process; the QPointer reads null once the window has been deleted.
QPointer<HelpViewer>& Viewer() {
  static QPointer<HelpViewer> viewer;
  return viewer;
}

// The last file parsed, with its path and stamp, so an unchanged file is not read again.
struct LoadedHelpFile {
  std::string path;
  platform::FileStamp stamp;
  HelpFileData data;
};

LoadedHelpFile& Loaded() {
  static LoadedHelpFile loaded;
  return loaded;
}

// The first help file FindHelpFile met that stands but cannot be read.
struct UnreadableHelp {
  std::string path;
  int error = 0;
};
// Reset at the start of every FindHelpFile call.
UnreadableHelp& UnreadableHelpFile() {
  static UnreadableHelp unreadable;
  return unreadable;
}

// PATH is split on ':' and empty entries are skipped, so "/a::/b" gives "/a" and "/b"; an unset
// PATH gives none.
std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    std::string dir = path.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    if (!dir.empty()) folders.push_back(dir);
    if (colon == std::string::npos) break;
    pos = colon + 1;
  }
  return folders;
}

// A bare file name is looked for along PATH, then in the program's folder.
std::string ResolveHelpFile(const std::string& file) {
  // A name containing a separator is used unchanged; a bare name is taken from the first PATH
  // folder holding it, otherwise the program folder's path is returned whether the file is there
  // or not.
  if (file.find(platform::kSep) != std::string::npos) return file;
  for (const std::string& dir : PathFolders())
    if (FileExists(AddBackslash(dir) + file)) return AddBackslash(dir) + file;
  return AddBackslash(platform::ProgramFolder()) + file;
}

// False when the file is missing or cannot be read; the cache's path and stamp change only after a
// successful read, so a failed read keeps the previous data.
bool LoadHelpFile(const std::string& path) {
  LoadedHelpFile& l = Loaded();
  platform::FileStamp stamp = platform::Stamp(path);
  if (!stamp.exists) return false;
  if (l.path == path && l.stamp == stamp) return true;
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  l.path = path;
  l.stamp = stamp;
  l.data = ParseHelpFile(bytes);
  return true;
}

}  // namespace

QWidget* HelpViewerWindow() { return Viewer().data(); }
int32_t HelpViewerTopic() { return Viewer() ? Viewer()->Current() : 0; }

bool WinHelp(QWidget* caller, const std::string& helpFile, uint32_t command, int32_t data, const std::string& key) {
  QPointer<HelpViewer>& viewer = Viewer();
  // Quit deletes the viewer without touching the help file; deleting a null pointer is a no-op.
  if (command == helpcmd::kQuit) {
    delete viewer.data();
    return true;
  }
  const std::string path = ResolveHelpFile(helpFile);
  if (!LoadHelpFile(path)) {
    // A non-zero read error is turned into words; zero gives the general "cannot be opened".
    const int why = platform::ReadError(path);
    platform::MsgBox("The help file " + platform::PathInMessage(path) + " " +
                         (why != 0 ? platform::UnreadableWords(path, why, "does not exist") : "cannot be opened") + ".",
                     platform::mb::kExclamation, std::string(kProductTitle) + " Help");
    return false;
  }
  // Set before the viewer exists, so only a newly made window gets the default size and place.
  const bool created = !viewer;
  if (created) viewer = new HelpViewer();
  HelpViewer* v = viewer.data();
  v->SetFile(Loaded().data);
  if (created) {
    // Until it is placed beside a window: the right part of the work area.
    if (WorkArea.Width <= 0) GetWorkArea();
    // Two fifths of the work area's width and four fifths of its height, against its right edge: a
    // 15000-twip-wide area gives 6000 wide at Left + 9000.
    ResizeWindowTwips(v, WorkArea.Width * 2 / 5, WorkArea.Height * 4 / 5);
    MoveWindowTwips(v, WorkArea.Left + WorkArea.Width - WorkArea.Width * 2 / 5, WorkArea.Top);
  }
  switch (command) {
    // For a context command, data is the context number; unknown commands show the contents.
    case helpcmd::kContext: v->ShowTopic(data); break;
    case helpcmd::kFinder: v->ShowContents(); break;
    case helpcmd::kPartialKey: v->ShowIndex(key); break;
    case helpcmd::kKey: v->ShowKey(key); break;
    default: v->ShowContents(); break;
  }
  v->show();
  v->raise();
  v->activateWindow();
  // Help stays usable beside a modal dialog: it belongs to that dialog while it shows.
  if (QWindow* w = v->windowHandle()) {
    QWidget* modal = QApplication::activeModalWidget();
    // An active modal dialog becomes the help window's transient parent; with none it is cleared.
    w->setTransientParent(modal && modal != v ? modal->windowHandle() : nullptr);
  }
  (void)caller;
  return true;
}

// ---------------------------------------------------------------------------
// Finding, showing and placing help.

bool FindHelpFile() {
  // Searched in order: the help path argument, the program folder, then each PATH folder. A file
  // that stands but cannot be read is recorded only if it is the first such file and is not
  // reported as missing.
  HelpFolder.clear();
  UnreadableHelpFile() = {};
  auto holds = [](const std::string& folder) {
    const std::string file = folder + kHelpFileName;
    const int why = platform::ReadError(file);
    if (why != 0 && !platform::ToldAsMissing(file, why) && UnreadableHelpFile().path.empty())
      UnreadableHelpFile() = {file, why};
    return why == 0;
  };
  if (Args.hasHelpPath) {
    std::string folder = vb::Trim(Args.helpPath);
    if (!folder.empty()) {
      folder = AddBackslash(folder);
      if (holds(folder)) {
        HelpFolder = folder;
        return true;
      }
    }
  }
  std::string program = AddBackslash(platform::ProgramFolder());
  if (holds(program)) {
    HelpFolder = program;
    return true;
  }
  for (const std::string& dir : PathFolders())
    if (holds(AddBackslash(dir))) return true;  // WinHelp finds it there by its bare name
  return false;
}

// Puts help on the wider side of the calling window; equal space goes right. Example: work area
// Left 0, Width 12000 and window Left 0, Width 7000 give spaceRight 5000, spaceLeft 0, so Left
// 7000, Width 5000.
HelpWindowPlace PlaceHelpWindow(int32_t windowLeft, int32_t windowWidth, const platform::WorkAreaRec& wa,
                                int32_t screenWidth, int32_t minPercent) {
  HelpWindowPlace p;
  // Sums are done in 64 bits so large coordinates cannot overflow.
  const int64_t right = static_cast<int64_t>(windowLeft) + windowWidth;
  const int64_t spaceRight = static_cast<int64_t>(wa.Left) + wa.Width - right;
  const int64_t spaceLeft = static_cast<int64_t>(windowLeft) - wa.Left;
  int64_t width, left;
  if (spaceRight < spaceLeft) {
    p.left = true;
    width = spaceLeft;
    left = wa.Left;
  } else {
    width = spaceRight;
    left = right;
  }
  // The help window is never wider than the work area, whatever MinHelpWidth holds.
  const double minWidth = std::min(static_cast<double>(wa.Width) * minPercent / 100.0, static_cast<double>(wa.Width));
  if (minWidth > static_cast<double>(width)) {
    width = static_cast<int64_t>(vb::RoundHalfEven(minWidth));
    // Continuing the example with minPercent 50: minWidth 6000 exceeds 5000, so Width is 6000 and
    // Left is screenWidth - 6000, aligned to the screen's right edge, not the work area's.
    if (!p.left) left = screenWidth - width;
  }
  // No space on either side and a zero minimum give width 0, and the caller then leaves the help
  // window where it is.
  p.ok = width > 0;
  p.Left = static_cast<int32_t>(left);
  p.Width = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
  return p;
}

// Optionally slides the calling window to the work area's left edge, waits for a window with
// either help title, then sizes it to the full work-area height beside the caller.
void PositionHelpWindow(QWidget* caller) {
  if (!caller) return;
  QWidget* window = caller->window();
  const Settings& s = CurrentSettings();
  if (WorkArea.Width <= 0) GetWorkArea();
  const platform::WorkAreaRec wa = WorkArea;
  if (s.General[gen::SlideCallingWindow] != 0 && PlacementOf(window).Left > wa.Left && !window->isMaximized()) {
    MoveWindowTwips(window, wa.Left, PlacementOf(window).Top);
    // Gives the move time to take effect before the placement is read again.
    WaitMS(10);
  }
  const WindowPlacement p = PlacementOf(window);
  // The placement is recorded before the help window is looked for, so a call with the same
  // placement does nothing even when that window was not found.
  if (p.Left == LastHelpPlacement.Left && p.Width == LastHelpPlacement.Width) return;
  LastHelpPlacement = {p.Left, p.Width};
  const std::string alternative = std::string(kHelpWindowTitle) + " - " + kHelpFileName;
  QWidget* help = nullptr;
  platform::WaitMSUntil([&] {
    help = GetWinHandle("", kHelpWindowTitle);
    if (!help) help = GetWinHandle("", alternative);
    return help != nullptr;
  }, kHelpShowMs, kHelpStepMs);
  // The calling window is never moved as if it were the help window.
  if (!help || help == window) return;
  const HelpWindowPlace place =
      PlaceHelpWindow(p.Left, p.Width, wa, platform::ScreenWidthTwips(), s.General[gen::MinHelpWidth]);
  if (!place.ok) return;
  ResizeWindowTwips(help, place.Width, wa.Height);
  MoveWindowTwips(help, place.Left, wa.Top);
  help->update();
}

void ShowHelp(QWidget* caller, int32_t context) {
  // The busy cursor lasts until ShowHelp returns, including the pause and the search for the
  // window.
  platform::BusyCursor busy;
  if (HelpAvailable) {
    if (WinHelp(caller, HelpFolder + kHelpFileName, helpcmd::kContext, context) &&
        CurrentSettings().General[gen::PositionHelp] != 0) {
      // Lets the help window appear before PositionHelpWindow looks for it.
      platform::WaitMSInSteps(kHelpSettleMs, kHelpStepMs);
      PositionHelpWindow(caller);
    }
  } else {
    HelpFileMissingMsg();
  }
}

void HelpFileMissingMsg() {
  const std::string product = kProductTitle, shortName = kShortName, file = kHelpFileName;
  // A help file found but unreadable is named with the reason; otherwise the general text on where
  // the file is searched for is shown.
  if (const UnreadableHelp& unreadable = UnreadableHelpFile(); !unreadable.path.empty()) {
    platform::MsgBox("The " + product + " help file " + platform::PathInMessage(unreadable.path) + " " +
                         platform::UnreadableWords(unreadable.path, unreadable.error, {}) + ".",
                     platform::mb::kExclamation, product + " Help");
    return;
  }
  const std::string text = "Windows searches your PATH for help files, and " + shortName +
                           " checks its own directory.\r\n\r\nThe " + product + " help file " + file +
                           " is not in your current path or in the Windows or " + shortName +
                           " directory.\r\n\r\nIf you wish to use help, you need to\r\n\r\n"
                           "a) copy the file to a directory in your path; or\r\nb) copy it into the Windows or " +
                           shortName + " directory; or\r\nc) add the directory it is in to your path.";
  platform::MsgBox(text, platform::mb::kExclamation, product + " Help File not found");
}

// Quit deletes the viewer before any file is read, so the path passed here has no effect.
void CloseHelp() { WinHelp(nullptr, HelpFolder + kHelpFileName, helpcmd::kQuit, 0); }

}  // namespace kelm
