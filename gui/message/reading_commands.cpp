/*
 * Shows mails in the main window through posted window messages. Opening a folder posts a title
 * update, and the title update posts the showing of a mail, so each step runs after the one before
 * it has been handled. The same code serves sorting, the body's charset choice, stepping to the
 * next or previous mail and paging through the body. RedisplayCaretMail lets other command files
 * show the caret mail again. Each step reads the shown folder from the application and does
 * nothing when there is none.
 */
#include "gui/message/reading_commands.h"

#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <iterator>
#include <string>

#include "core/message/body_display.h"
#include "core/message/header_text.h"
#include "core/message/mail_list.h"
#include "core/settings/settings.h"
#include "core/store/folder_paths.h"
#include "core/store/index_entry.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/app/wait_cursor.h"
#include "gui/message/message_resources.h"

namespace mirl {
namespace {

// One sort menu entry: its command id, its menu text, and the sort type passed to SortTable and
// stored as the setting.
struct SortCommand {
  int id;
  const char* text;
  int type;
};

constexpr SortCommand kSortCommands[] = {
    {kCmdSortNewestFirst, "受信日時 新しい順(&N)", 4},
    {kCmdSortOldestFirst, "受信日時 古い順(&O)", 1},
    {kCmdSortSenderAscending, "送信者毎 昇順(&U)", 2},
    {kCmdSortSenderDescending, "送信者毎 降順(&D)", 5},
    {kCmdSortSubject, "題名毎(&S)", 3},
    {kCmdSortLoadOrder, "読込順(&R)", 0},
};

// The mail text of the pane is UTF-8 with CR LF line ends; the pane wants LF.
QString PaneText(const std::string& text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Example: "a\r\nb" becomes "a\nb"; a lone CR is removed as well.
  shown.remove(u'\r');
  return shown;
}

void ScrollBodyLineToTop(BodyEdit& body, int line) {
  // line is a paragraph number in the pane; a negative value means there is no line to scroll to.
  if (line < 0) return;
  body.verticalScrollBar()->setValue(body.document()->findBlockByNumber(line).firstLineNumber());
}

void ShowText(MainFrame& frame, const std::string& text) {
  BodyEdit& body = *frame.body();
  // Updates stay off while the text is replaced and scrolled, so the pane is painted once, in its
  // final position.
  body.setUpdatesEnabled(false);
  body.setPlainText(PaneText(text));
  // The line comes from BodyDisplay::FirstFromLine on the raw mail text. No scrolling is done
  // while the window is minimized.
  if (!frame.isMinimized()) ScrollBodyLineToTop(body, message::BodyDisplay::FirstFromLine(text));
  body.setUpdatesEnabled(true);
}

// The title part taken from a list line: what follows its "] ".
QString TitleMailPart(const std::string& line) {
  // Example: "12 [x] Subject" gives "Subject". A line without "] " gives an empty part, and the
  // title stays bare.
  if (line.find(']') == std::string::npos) return {};
  const size_t at = message::FindText(line, "] ");
  if (at == std::string::npos) return {};
  return FromCp932(line.substr(at + 2));
}

// A folder that cannot be opened shows as an empty list. One too large for the index is
// worth a word: nothing the user does in the program will open it. (A home directory that
// does not exist yet also leaves the list empty, as it always has.)
void ReportUnopenedFolder(Application& app, const store::MailFolder& folder,
                          const std::string& name) {
  if (folder.last_error() != store::FolderError::kTooLarge) return;
  const std::string path = store::MakeFolderPaths(folder.home_dir(), name).folder;
  app.ShowMessage(QString::fromUtf8(kStrFolderTooLarge)
                      .arg(FromCp932(name))
                      .arg(QFileInfo(QString::fromStdString(path)).size())
                      .arg(store::kMaxFolderBytes));
}

void OpenFolder(Application& app, MainFrame& frame, int f, int m) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr) return;
  const std::string name = frame.FolderNameAt(f);
  // An empty name, or the folder already shown, leaves everything as it is, so selecting the shown
  // folder again does not reload it.
  if (name.empty() || name == shown->folder().GetName()) return;
  bool opened = false;
  {
    const WaitCursor wait;
    QListView& list = *frame.mail_list();
    list.setUpdatesEnabled(false);
    // The old folder is closed before the new one is opened. The sort table is rebuilt and sorted
    // with the stored type even when the opening fails.
    shown->folder().CloseFolder();
    opened = shown->folder().OpenFolder(name);
    shown->list().BuildSortTable();
    shown->list().SortTable(app.settings().MailSortType());
    frame.mail_model().Reload();
    list.setUpdatesEnabled(true);
  }
  const int count = shown->folder().GetCount();
  // Example: with 10 mails, m = -1 or m = 12 becomes 9, the last row; with no mails, m becomes -1.
  if (m == -1 || m >= count) m = count - 1;
  // The title update is posted, and its handler in turn posts the showing of mail m.
  MessageTable::Post(&frame, UM_UPDATE_TITLE, m);
  frame.SetStatusText(QString::fromUtf8(kStrReady));
  if (!opened) ReportUnopenedFolder(app, shown->folder(), name);
}

void UpdateTitle(Application& app, MainFrame& frame, int m) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr) return;
  const int count = shown->folder().GetCount();
  // %1 is the main title, %2 the folder name, %3 its mail count and %4 the count suffix. The
  // result is kept as the base title that ShowMail adds the mail's part to.
  const QString title =
      QStringLiteral("%1 - %2[%3]%4")
          .arg(QString::fromUtf8(kMainTitle), FromCp932(shown->folder().GetName()),
               QString::number(count), QString::fromUtf8(kTitleCountSuffix));
  frame.set_base_title(title);
  frame.setWindowTitle(title);
  // Only a jump to the last row scrolls that row to the top of the list.
  if (count > 0 && m == count - 1) frame.ScrollMailRowToTop(m);
  MessageTable::Post(&frame, UM_SHOW_MAIL, m);
}

void ShowMail(Application& app, MainFrame& frame, int m, bool again = false) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr) return;
  const int count = shown->folder().GetCount();
  // Rows past the end are clamped to the last row. A negative row shows no mail and uses message
  // number -1.
  if (m >= count) m = count - 1;
  const int message_number = m >= 0 ? shown->list().RowToMessage(m) : -1;
  if (m >= 0) {
    // A mail shown is a mail selected; a selection of several around the caret stays.
    if (frame.CaretRow() != m || frame.SelectedCount() == 0) frame.SelectMailRow(m);
    if ((shown->folder().GetMarkBits(message_number) & store::kReadMark) == 0) {
      // A mark that could not be stored is not shown as set.
      if (shown->folder().SetMark(message_number, store::kMarkKindRead)) {
        frame.mail_model().RowChanged(m);
      }
    }
  }
  {
    const WaitCursor wait;
    // With again set, the folder's record of the shown message is cleared first, so DisplayMail
    // finds no mail recorded as shown, not even this one.
    if (again) shown->folder().set_shown_message(message::kNothingShown);
    const std::optional<std::string> text = shown->body().DisplayMail(message_number);
    // If DisplayMail returns no text, the pane keeps what it had.
    if (text) ShowText(frame, *text);
  }
  // Focus goes back to the mail list after every display.
  frame.mail_list()->setFocus();
  QString title = frame.base_title();
  if (m >= 0) {
    const QString part = TitleMailPart(shown->list().GetListLine(m));
    if (!part.isEmpty()) title += QStringLiteral(" : ") + part;
  }
  frame.setWindowTitle(title);
  // Command states are refreshed last, after the selection, the read mark and the title have
  // changed.
  frame.RefreshCommandStates();
}

void Sort(Application& app, MainFrame& frame, int type) {
  ShownFolder* shown = app.shown_folder();
  // Nothing is sorted while no folder is open. The chosen type is stored as the setting before
  // sorting.
  if (shown == nullptr || shown->folder().GetName().empty()) return;
  app.settings().SetMailSortType(type);
  const int caret = frame.CaretRow();
  // The caret's message number is kept across the sort. For example, if row 0 held message 7 and
  // the new order puts message 7 at row 3, row 3 is selected.
  const int message_number = caret >= 0 ? shown->list().RowToMessage(caret) : -1;
  {
    const WaitCursor wait;
    frame.mail_list()->setUpdatesEnabled(false);
    // The sort table is built only when it is missing; otherwise the existing table is sorted
    // again.
    if (!shown->list().HasTable()) shown->list().BuildSortTable();
    shown->list().SortTable(type);
    frame.mail_model().Reload();
    frame.mail_list()->setUpdatesEnabled(true);
  }
  if (message_number >= 0) frame.SelectMailRow(shown->list().MessageToRow(message_number));
}

// The body pop-up's charset choices: the mail's own first, then the charsets a user may
// need when a mail names the wrong one or none.
constexpr const char* kBodyCharsets[] = {
    "",        "ISO-2022-JP", "Shift_JIS", "EUC-JP", "UTF-8",    "ISO-8859-1", "Windows-1252",
    "GB18030", "Big5",        "EUC-KR",    "KOI8-R", "UTF-16LE", "UTF-16BE"};
// One entry per charset command id, so the index id - kCmdBodyCharsetFirst used below always falls
// inside the table.
static_assert(std::size(kBodyCharsets) == kCmdBodyCharsetLast - kCmdBodyCharsetFirst + 1);

void ChooseBodyCharset(Application& app, MainFrame& frame, const char* charset) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr) return;
  // Works on the mail on display, not the caret row. When no mail is shown there is nothing to
  // change.
  const int m = shown->folder().shown_message();
  if (m < 0) return;
  shown->body().set_chosen_charset(m, charset);
  RedisplayCaretMail(app, frame);
}

void StepMail(MainFrame& frame, int step) {
  const int caret = frame.CaretRow();
  frame.ClearMailSelection();
  // The selection is cleared first so that ShowMail selects just the new row. The command's enable
  // test keeps the step inside the list, and ShowMail also clamps the upper end.
  MessageTable::Post(&frame, UM_SHOW_MAIL, caret + step);
}

bool CaretOnLast(MainFrame& frame) { return frame.CaretRow() >= frame.mail_model().rowCount() - 1; }

void ReadForward(MainFrame& frame) {
  QScrollBar& bar = *frame.body()->verticalScrollBar();
  // page is the number of lines to move, worked out from the pane height and the list font's pixel
  // height by LinesPerPage.
  const int page = LinesPerPage(frame.body()->viewport()->height(), frame.list_font().pixel_height);
  const int first = bar.value();
  // The scroll range plus one page step is the pane's whole height in scroll units.
  const int line_count = bar.maximum() + bar.pageStep();
  bool next = true;
  if (first + page < line_count) {
    bar.setValue(first + page);
    // If the bar did not move, the end of the mail was already shown and the command goes on to
    // the next mail.
    next = bar.value() == first;
  }
  // On the last mail, reading forward at the end of the body does nothing.
  if (next && !CaretOnLast(frame)) frame.ExecuteCommand(kCmdNextMail);
}

void ReadBackward(MainFrame& frame) {
  QScrollBar& bar = *frame.body()->verticalScrollBar();
  const int first = bar.value();
  // At the top, the command goes to the previous mail if there is one. Otherwise it scrolls up one
  // page and stops at 0.
  if (first == 0) {
    if (frame.CaretRow() > 0) frame.ExecuteCommand(kCmdPreviousMail);
    return;
  }
  const int page = LinesPerPage(frame.body()->viewport()->height(), frame.list_font().pixel_height);
  bar.setValue(std::max(0, first - page));
}

}  // namespace

int LinesPerPage(int body_height, int font_pixel_height) {
  const int quotient = font_pixel_height > 0 ? body_height / font_pixel_height : 0;
  // Three lines of overlap are kept between pages. Examples: height 400 with a 16-pixel font gives
  // a quotient of 25, so 22 lines; height 50 gives 3, so 1 line; a font height of 0 gives 1.
  if (quotient < 4) return 1;
  return quotient - 3;
}

void RedisplayCaretMail(Application& app, MainFrame& frame) {
  ShownFolder* shown = app.shown_folder();
  // An empty folder has nothing to show. A caret of -1 shows row 0, and passing true forces a full
  // redisplay.
  if (shown == nullptr || shown->folder().GetCount() == 0) return;
  frame.mail_list()->setFocus();
  ShowMail(app, frame, std::max(0, frame.CaretRow()), true);
}

void RegisterReadingCommands(Application& app, MainFrame& frame) {
  MessageTable& messages = frame.messages();
  messages.Register(UM_OPEN_FOLDER, [&app, &frame](qintptr f, qintptr m) {
    // Message arguments arrive as qintptr; the folder row f and mail row m are narrowed to int.
    OpenFolder(app, frame, static_cast<int>(f), static_cast<int>(m));
  });
  messages.Register(UM_UPDATE_TITLE, [&app, &frame](qintptr m, qintptr) {
    UpdateTitle(app, frame, static_cast<int>(m));
  });
  messages.Register(UM_SHOW_MAIL, [&app, &frame](qintptr m, qintptr) {
    ShowMail(app, frame, static_cast<int>(m));
  });

  CommandTable<MainState>& commands = frame.commands();
  // Each sort entry is enabled while a folder is open and checked when the stored sort type
  // matches its own.
  for (const SortCommand& sort : kSortCommands) {
    const int type = sort.type;
    commands.Register(
        sort.id, QString::fromUtf8(sort.text), [&app, &frame, type] { Sort(app, frame, type); },
        [](const MainState& state) { return state.folder_open; },
        [type](const MainState& state) { return state.sort_type == type; });
  }
  commands.Register(
      kCmdNextMail, QString(), [&frame] { StepMail(frame, 1); },
      [](const MainState& state) { return state.mails() && state.caret < state.mail_count - 1; });
  commands.Register(
      kCmdPreviousMail, QString(), [&frame] { StepMail(frame, -1); },
      [](const MainState& state) { return state.mails() && state.caret > 0; });
  for (int id = kCmdBodyCharsetFirst; id <= kCmdBodyCharsetLast; ++id) {
    const char* charset = kBodyCharsets[id - kCmdBodyCharsetFirst];
    const QString text =
        *charset != '\0' ? QString::fromUtf8(charset) : QString::fromUtf8("ﾒｰﾙの指定(&A)");
    commands.Register(
        id, text, [&app, &frame, charset] { ChooseBodyCharset(app, frame, charset); },
        [](const MainState& state) { return state.mails(); },
        [&app, charset](const MainState&) {
          // Checked when the shown mail's chosen charset equals this entry's; with no shown
          // folder, no entry is checked.
          ShownFolder* shown = app.shown_folder();
          return shown != nullptr &&
                 shown->body().chosen_charset(shown->folder().shown_message()) == charset;
        });
  }
  commands.Register(kCmdReadForward, QString(), [&frame] { ReadForward(frame); });
  commands.Register(kCmdReadBackward, QString(), [&frame] { ReadBackward(frame); });
}

}  // namespace mirl
