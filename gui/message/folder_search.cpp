/*
 * Runs the folder search behind one modeless dialog. A single FolderSearch object is shared by the
 * command that opens the dialog and the three window messages that carry out a search. Each
 * find-next press records a SearchBasis, clears the saved positions when the basis differs from
 * the last one, and posts the message for the chosen method. The handler then resumes after the
 * last folder row, message number or text range it found. After a hit, the handlers make the
 * stored basis match the state they produced, so the next press goes on instead of starting over.
 */
#include "gui/message/folder_search.h"

#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <string>

#include "core/message/mail_list.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/app/wait_cursor.h"
#include "gui/message/folder_search_dialog.h"

namespace mirl {
namespace {

// What a search started from; when any of it changes, the next search starts afresh.
struct SearchBasis {
  QString text;
  bool case_sensitive = false;
  // -1 means not taken yet. CurrentBasis overwrites it with the folder list's row count.
  int folder_count = -1;
  std::string shown_folder;
  // Stays empty, with mail_count at -1, while the application has no shown folder.
  int mail_count = -1;
  int caret = -1;
  // Defaulted equality compares every field, so a change in text, case, folders, shown folder,
  // mail count or caret counts as a new search.
  bool operator==(const SearchBasis&) const = default;
};

class FolderSearch {
 public:
  FolderSearch(Application& app, MainFrame& frame) : app_(app), frame_(frame) {}
  // The window's tables that own this go before the window's children: the dialog goes
  // first, while its connections may still reach this object.
  ~FolderSearch() { delete dialog_.data(); }
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  void Open() {
    if (dialog_) {
      dialog_->raise();
      return;
    }
    // The dialog's parent is the frame and it deletes itself when closed. The QPointer then goes
    // null, so a later Open builds a fresh dialog.
    dialog_ = new FolderSearchDialog(&frame_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog_, &FolderSearchDialog::findNext, &frame_, [this] { FindNext(); });
    // A reopened dialog comes back where the last one was when it finished.
    if (position_valid_) dialog_->move(position_);
    QObject::connect(dialog_, &QObject::destroyed, &frame_, [this] { dialog_ = nullptr; });
    // Each connection's context object is the frame, so none of these lambdas runs once the frame
    // is gone.
    QObject::connect(dialog_, &QDialog::finished, &frame_, [this] {
      position_ = dialog_->pos();
      position_valid_ = true;
    });
    dialog_->show();
  }

  void FindNext() {
    SearchBasis basis = CurrentBasis();
    basis.text = dialog_->Text();
    basis.case_sensitive = dialog_->CaseSensitive();
    upward_ = dialog_->Upward();
    // Any difference, for example a caret the user moved between presses, clears every saved
    // position and the search starts from the beginning.
    if (!(basis == basis_)) Reset();
    basis_ = basis;
    static constexpr int kSteps[] = {UM_SEARCH_FOLDERS, UM_SEARCH_SHOWN_FOLDER,
                                     UM_SEARCH_SHOWN_MAIL};
    // The dialog's method index 0, 1 or 2 picks the message, in the order of
    // FolderSearchDialog::Method. The search itself runs when the message is handled, not inside
    // this call.
    MessageTable::Post(&frame_, kSteps[dialog_->SearchMethod()]);
  }

  void SearchFolders() {
    const std::string text = ToCp932(basis_.text);
    const WaitCursor wait;
    // Resumes one row past the last folder hit. Every folder in the list is opened from disk and
    // searched from its first mail.
    for (int row = last_folder_ + 1; row < frame_.folder_list()->count(); ++row) {
      store::MailFolder folder(app_.settings().HomeDir());
      // A folder that cannot be opened is passed over without a message.
      if (!folder.OpenFolder(frame_.FolderNameAt(row))) continue;
      if (folder.FindText(0, text, basis_.case_sensitive) >= 0) {
        last_folder_ = row;
        frame_.SelectFolderRow(row);
        // The opening is posted, not done here; with m = -1 the opened folder shows its last mail.
        MessageTable::Post(&frame_, UM_OPEN_FOLDER, row, -1);
        // The folder this search opens, with its last mail at the caret, is where the
        // next search goes on from.
        if (basis_.shown_folder != folder.GetName()) {
          basis_.shown_folder = folder.GetName();
          basis_.mail_count = folder.GetCount();
          basis_.caret = folder.GetCount() - 1;
        }
        return;
      }
    }
    // After the last row has been searched, the next press wraps round to the first folder.
    last_folder_ = -1;
    NotFound();
  }

  void SearchShownFolder() {
    ShownFolder* shown = app_.shown_folder();
    if (shown == nullptr) return;
    int found = -1;
    {
      const WaitCursor wait;
      // Searches message numbers from one past the last hit. The hit is a message number and is
      // turned into a list row below, because a sort can put messages in a different order.
      found = shown->folder().FindText(last_mail_ + 1, ToCp932(basis_.text), basis_.case_sensitive);
    }
    if (found < 0) {
      // On a miss, the next press starts again from message 0.
      last_mail_ = -1;
      NotFound();
      return;
    }
    last_mail_ = found;
    const int row = shown->list().MessageToRow(found);
    frame_.ClearMailSelection();
    frame_.SelectMailRow(row);
    MessageTable::Post(&frame_, UM_SHOW_MAIL, row);
    // Showing the hit moves the caret: that is this search's own doing.
    basis_.caret = row;
  }

  void SearchShownMail() {
    BodyEdit& body = *frame_.body();
    QTextDocument& document = *body.document();
    QTextDocument::FindFlags flags;
    if (basis_.case_sensitive) flags |= QTextDocument::FindCaseSensitively;
    if (upward_) flags |= QTextDocument::FindBackward;
    QTextCursor from(&document);
    // The first search in a mail starts at the end going up, or at the start going down. Later
    // searches start at the previous hit's start going up, or at its end going down, so the same
    // hit is not found twice.
    if (hit_start_ < 0) {
      from.setPosition(upward_ ? document.characterCount() - 1 : 0);
    } else {
      from.setPosition(upward_ ? hit_start_ : hit_end_);
    }
    QTextCursor hit;
    {
      const WaitCursor wait;
      hit = document.find(basis_.text, from, flags);
    }
    if (hit.isNull()) {
      NotFound();
      return;
    }
    hit_start_ = hit.selectionStart();
    hit_end_ = hit.selectionEnd();
    // The hit's block is scrolled to the top first, and setting the cursor then selects the hit.
    body.verticalScrollBar()->setValue(hit.block().firstLineNumber());
    body.setTextCursor(hit);
  }

 private:
  SearchBasis CurrentBasis() const {
    SearchBasis basis;
    basis.folder_count = frame_.folder_list()->count();
    if (ShownFolder* shown = app_.shown_folder()) {
      basis.shown_folder = shown->folder().GetName();
      basis.mail_count = shown->folder().GetCount();
    }
    basis.caret = frame_.CaretRow();
    return basis;
  }

  // Runs when the basis has changed: every method's saved position goes back to its start.
  void Reset() {
    last_folder_ = -1;
    last_mail_ = -1;
    hit_start_ = -1;
    hit_end_ = -1;
  }

  void NotFound() { app_.ShowMessage(QString::fromUtf8(kStrNotFound)); }

  Application& app_;
  MainFrame& frame_;
  QPointer<FolderSearchDialog> dialog_;
  QPoint position_;
  bool position_valid_ = false;
  SearchBasis basis_;
  bool upward_ = false;
  int last_folder_ = -1;
  int last_mail_ = -1;
  int hit_start_ = -1;
  int hit_end_ = -1;
};

}  // namespace

void RegisterFolderSearch(Application& app, MainFrame& frame) {
  // Lives as long as the window's tables that call it.
  auto search = std::make_shared<FolderSearch>(app, frame);
  frame.commands().Register(kCmdFolderSearch, QString::fromUtf8("ﾌｫﾙﾀﾞ(&F)..."),
                            [search] { search->Open(); });
  // The three message handlers ignore both message arguments, because everything they need is held
  // in the shared object.
  frame.messages().Register(UM_SEARCH_FOLDERS,
                            [search](qintptr, qintptr) { search->SearchFolders(); });
  frame.messages().Register(UM_SEARCH_SHOWN_FOLDER,
                            [search](qintptr, qintptr) { search->SearchShownFolder(); });
  frame.messages().Register(UM_SEARCH_SHOWN_MAIL,
                            [search](qintptr, qintptr) { search->SearchShownMail(); });
}

}  // namespace mirl
