/*
 * Builds the main window's folder list and move-target box from the folders on disk, and carries
 * out the folder and mail commands that RegisterFolderCommands ties to command ids and to the
 * UM_REFRESH_FOLDERS message. Each command makes a fresh store::FolderSet for the home directory
 * and picks or asks for a folder name. When the shown folder is touched, the command closes it
 * first, then asks for a list refresh and reopens a row with UM_OPEN_FOLDER. Store failures come
 * back as FolderResult values and are shown as message boxes. Mail commands work the selected rows
 * through ForSelectedMails, which removes each handled row from the mail model.
 */
#include "gui/store/folder_commands.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListView>
#include <QListWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/message/mail_list.h"
#include "core/settings/settings.h"
#include "core/store/cp932_text.h"
#include "core/store/folder_paths.h"
#include "core/store/folder_set.h"
#include "core/store/store_texts.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/shown_folder.h"
#include "gui/app/wait_cursor.h"
#include "gui/store/folder_name_dialog.h"
#include "gui/store/store_resources.h"
#include "lib/platform/file_name.h"

namespace mirl {
namespace {

QString Text(std::string_view cp932) { return FromCp932(cp932); }

// Puts `name` in place of the first %s only; a pattern without %s comes back unchanged. For
// example, "Delete %s?" with the name "Box" gives "Delete Box?".
std::string Format(std::string_view pattern, const std::string& name) {
  std::string text(pattern);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// Shows the text a store result carries (some failures carry none).
void Report(Application& app, const store::FolderResult& result) {
  if (!result.message.empty()) app.ShowMessage(Text(result.message));
}

// A folder change that failed on the disk says so, naming the folder; the store keeps the
// files as they were.
void ReportFailure(Application& app, const store::FolderResult& result, const char* failed_text,
                   const std::string& name) {
  // A result that is ok shows nothing. A failure with its own text shows that text, and only a
  // failure without text falls back to `failed_text` with %1 set to the folder name.
  if (result.ok()) return;
  if (!result.message.empty()) {
    Report(app, result);
    return;
  }
  app.ShowMessage(QString::fromUtf8(failed_text).arg(Text(name)));
}

// True only for kYes; any other answer counts as No.
bool Ask(Application& app, const std::string& question) {
  return app.ShowMessage(Text(question), {MessageButtons::kYesNo, MessageIcon::kQuestion}) ==
         MessageAnswer::kYes;
}

// A new FolderSet is built on each call from the current home directory, so these commands keep no
// folder state between calls.
store::FolderSet Folders(Application& app) { return store::FolderSet(app.settings().HomeDir()); }

// Empty when no folder is shown, so then it compares unequal to any non-empty folder name.
std::string ShownName(Application& app) {
  ShownFolder* shown = app.shown_folder();
  return shown != nullptr ? shown->folder().GetName() : std::string();
}

// Closes the shown folder before its files change; the list goes empty with it.
void CloseShown(Application& app, MainFrame& frame) {
  // Callers reach this only after ShownName matched the folder being changed. The mail model is
  // reloaded so it drops the rows of the closed folder.
  app.shown_folder()->folder().CloseFolder();
  frame.mail_model().Reload();
}

// Files of the folder directory whose names have no CP932 form are left out of the list;
// the user is told which, once for each such set of files.
void ReportUnlistedFiles(Application& app, QListWidget& list,
                         const std::vector<std::string>& unlisted) {
  QStringList names;
  for (const std::string& native : unlisted) names << QString::fromStdString(native);
  names.sort();
  const QString said = names.join(u'\n');
  // The sorted, newline-joined names are kept on the list widget as a property. The same set found
  // on a later refresh matches it and is not reported again. An empty set clears the property, so
  // a set that comes back later is reported anew.
  if (said == list.property(kUnlistedProperty).toString()) return;
  list.setProperty(kUnlistedProperty, said);
  if (!said.isEmpty()) app.ShowMessage(QString::fromUtf8(kStrUnlistedFolderFiles).arg(said));
}

void RefreshFolders(Application& app, MainFrame& frame) {
  QListWidget& list = *frame.folder_list();
  QComboBox& box = *frame.folder_box();
  // clear() empties the box's edit text too, so the typed target is saved here and put back at the
  // end.
  const QString box_text = box.currentText();
  // Updates stay off while the list is rebuilt, so it repaints once.
  list.setUpdatesEnabled(false);
  // The folder row selection is dropped before the items it points at are deleted.
  frame.SelectFolderRow(-1);
  list.clear();
  box.clear();
  // With no home directory set, the list and the box are left empty.
  if (!app.settings().HomeDir().empty()) {
    store::FolderSet folders = Folders(app);
    for (const std::string& name : folders.BuildFolderList()) {
      auto* item = new QListWidgetItem(Text(name), &list);
      // The item keeps the exact CP932 bytes of the name, because the displayed text is only a
      // conversion of them.
      item->setData(kFolderNameRole, QByteArray::fromStdString(name));
    }
    for (const std::string& name : folders.SelectionNames()) box.addItem(Text(name));
    ReportUnlistedFiles(app, list, folders.unlisted());
  }
  list.setUpdatesEnabled(true);
  const std::string shown = ShownName(app);
  // The shown folder's row is looked up again by name, since rows may have moved.
  if (!shown.empty()) frame.SelectFolderRow(frame.FolderRow(shown));
  // Index -1 first, then the saved text: the box shows what the user typed without selecting any
  // item.
  box.setCurrentIndex(-1);
  box.setEditText(box_text);
}

// The folder the user picks in the file chooser, by its name; nothing on Cancel.
std::optional<std::string> PickFolder(Application& app, MainFrame& frame, std::string_view title) {
  const QString directory = QString::fromStdString(
      platform::NativePath(store::FolderDirectory(app.settings().HomeDir())));
  const QString chosen =
      app.prompt().OpenFileName(&frame, Text(title), directory, QString::fromUtf8("ﾌｫﾙﾀﾞ (*)"));
  if (chosen.isEmpty()) return std::nullopt;
  // Only the file's own name is used; the directory part is dropped.
  const std::string native = QFileInfo(chosen).fileName().toStdString();
  std::string name = platform::ProgramName(native);
  // A native name that does not come back unchanged from the program's name form has no folder
  // name. The user is told and nothing is picked.
  if (platform::NativePath(name) != native) {
    app.ShowMessage(QString::fromUtf8(kStrUnlistedFolderFiles).arg(QString::fromStdString(native)));
    return std::nullopt;
  }
  return name;
}

// Asks a new name and creates the folder; its name, or nothing when none was made.
std::optional<std::string> NewFolder(Application& app, MainFrame& frame) {
  FolderNameDialog dialog(app, &frame);
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  const std::string name = dialog.Name();
  // A failed create shows the store's text, if any, and returns nothing, so Send to new folder
  // then moves no mail.
  const store::FolderResult result = Folders(app).CreateFolder(name);
  if (!result.ok()) {
    Report(app, result);
    return std::nullopt;
  }
  frame.messages().Send(UM_REFRESH_FOLDERS);
  return name;
}

void RenameFolder(Application& app, MainFrame& frame) {
  const std::optional<std::string> old_name = PickFolder(app, frame, store::kRenameFolderTitle);
  if (!old_name) return;
  // System folders are refused before the name dialog opens.
  if (store::FolderSet::IsSystemFolder(*old_name)) {
    app.ShowMessage(Text(Format(store::kSystemFolderRenameText, *old_name)));
    return;
  }
  FolderNameDialog dialog(app, &frame, &*old_name);
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  const std::string new_name = dialog.Name();
  store::FolderSet folders = Folders(app);
  // A new name that differs from the old one only in letter case changes nothing and ends quietly.
  // An empty name goes on to CheckNewName.
  if (!new_name.empty() && store::EqualNamesIgnoringCase(new_name, *old_name)) return;
  // The name is checked before the shown folder is closed, so a refused name leaves it open.
  if (const store::FolderResult check = folders.CheckNewName(new_name); !check.ok()) {
    Report(app, check);
    return;
  }
  const bool was_shown = ShownName(app) == *old_name;
  // The files can't be renamed while the folder is open, so it is closed here and reopened below.
  if (was_shown) CloseShown(app, frame);
  // A failed rename is reported, yet the list is still refreshed and the folder reopened.
  ReportFailure(app, folders.RenameFolder(*old_name, new_name), kStrRenameFolderFailed, *old_name);
  frame.messages().Send(UM_REFRESH_FOLDERS);
  if (was_shown) {
    // Reopened under whichever name the folder has now.
    const int row = std::max(frame.FolderRow(new_name), frame.FolderRow(*old_name));
    frame.SelectFolderRow(row);
    MessageTable::Post(&frame, UM_OPEN_FOLDER, row, -1);
  }
}

void DeleteFolder(Application& app, MainFrame& frame) {
  const std::optional<std::string> name = PickFolder(app, frame, store::kDeleteFolderTitle);
  if (!name) return;
  if (store::FolderSet::IsSystemFolder(*name)) {
    app.ShowMessage(Text(Format(store::kSystemFolderDeleteText, *name)));
    return;
  }
  if (!Ask(app, Format(store::kDeleteFolderQuestion, *name))) return;
  const bool was_shown = ShownName(app) == *name;
  if (was_shown) CloseShown(app, frame);
  store::FolderResult result;
  {
    // The wait cursor covers only the disk work and is gone before any failure message shows.
    const WaitCursor wait;
    result = Folders(app).DeleteFolder(*name);
  }
  ReportFailure(app, result, kStrDeleteFolderFailed, *name);
  frame.messages().Send(UM_REFRESH_FOLDERS);
  if (was_shown) {
    // The deleted folder can't be reopened, so row 0 is selected and opened instead.
    frame.SelectFolderRow(0);
    MessageTable::Post(&frame, UM_OPEN_FOLDER, 0, -1);
  }
}

void ClearNamedFolder(Application& app, MainFrame& frame, const std::string& name) {
  // -1 means the cleared folder was not the shown one, so nothing is reopened afterwards.
  int remembered_row = -1;
  if (ShownName(app) == name) {
    // A cleared folder keeps its place in the list, so the same row is opened again after the
    // clear.
    remembered_row = frame.folder_list()->currentRow();
    CloseShown(app, frame);
  }
  store::FolderResult result;
  {
    const WaitCursor wait;
    result = Folders(app).ClearFolder(name);
  }
  ReportFailure(app, result, kStrClearFolderFailed, name);
  if (remembered_row >= 0) {
    frame.SelectFolderRow(remembered_row);
    MessageTable::Post(&frame, UM_OPEN_FOLDER, remembered_row, -1);
  }
}

void ClearFolder(Application& app, MainFrame& frame) {
  const std::optional<std::string> name = PickFolder(app, frame, store::kClearFolderTitle);
  if (!name) return;
  if (!Ask(app, Format(store::kClearFolderQuestion, *name))) return;
  ClearNamedFolder(app, frame, *name);
}

void ClearTrash(Application& app, MainFrame& frame) {
  // The trash is cleared by its fixed name, with no file chooser and no system-folder check.
  if (!Ask(app, std::string(store::kClearTrashQuestion))) return;
  ClearNamedFolder(app, frame, std::string(store::kTrashName));
}

// Works `step` on the selected mails as the folder commands do: exactly one selected is
// the caret row; several are taken from the top, each removal moving the rest up; none
// is none. A false step ends the loop. Returns the row to show afterwards.
template <typename Step>
int ForSelectedMails(MainFrame& frame, const Step& step) {
  ShownFolder& shown = *frame.app().shown_folder();
  const std::vector<int> selected = frame.SelectedRows();
  int current = 0;
  if (selected.size() == 1) {
    // The caret row wins over the selection; a caret of -1 falls back to the one selected row.
    const int row = frame.CaretRow() >= 0 ? frame.CaretRow() : selected.front();
    current = row;
    if (step(shown.list().RowToMessage(row))) {
      frame.mail_model().RemoveRow(row);
      // When the last row was removed, the row before it becomes current: with 5 rows and row 4
      // removed, 4 rows remain and current is 3. A failed step leaves the row and the selection as
      // they were.
      if (row >= frame.mail_model().rowCount()) current = row - 1;
      frame.SelectMailRow(current);
    }
  } else {
    int removed = 0;
    for (const int selected_row : selected) {
      // Each earlier removal shifts later rows up by one, so selected rows 2 and 5 are handled as
      // rows 2 and 4.
      const int row = selected_row - removed;
      // A failed step stops the loop; mails already handled stay removed.
      if (!step(shown.list().RowToMessage(row))) break;
      frame.mail_model().RemoveRow(row);
      ++removed;
    }
    frame.ClearMailSelection();
    // After several rows, or none, the last row is current; that is -1 when the list is now empty.
    current = frame.mail_model().rowCount() - 1;
  }
  return current;
}

void DeleteMails(Application& app, MainFrame& frame) {
  ShownFolder* shown = app.shown_folder();
  // Nothing to do without a shown folder or when it holds no mail.
  if (shown == nullptr || shown->folder().GetCount() == 0) return;
  store::FolderSet folders = Folders(app);
  int current = 0;
  {
    const WaitCursor wait;
    // Each mail goes to the trash through the store. The first failure ends the loop without a
    // message.
    current = ForSelectedMails(
        frame, [&](int m) { return folders.DeleteMessageToTrash(shown->folder(), m).ok(); });
  }
  MessageTable::Post(&frame, UM_UPDATE_TITLE, current);
}

void MoveToFolder(Application& app, MainFrame& frame) {
  ShownFolder* shown = app.shown_folder();
  if (shown == nullptr) return;
  // The target is whatever text the selection box holds, converted to CP932; it need not be one of
  // the box's items.
  const std::string target = ToCp932(frame.folder_box()->currentText());
  store::FolderSet folders = Folders(app);
  // The target is checked once against the shown folder before any mail moves.
  if (const store::FolderResult check = folders.CheckMoveTarget(shown->folder(), target);
      !check.ok()) {
    Report(app, check);
    return;
  }
  int current = 0;
  {
    const WaitCursor wait;
    current = ForSelectedMails(frame, [&](int m) {
      const store::FolderResult result = folders.MoveMessage(shown->folder(), m, target);
      // Each failed move shows its message and stops the loop.
      if (!result.ok()) Report(app, result);
      return result.ok();
    });
  }
  // The folder list is rebuilt after the moves.
  frame.messages().Send(UM_REFRESH_FOLDERS);
  MessageTable::Post(&frame, UM_UPDATE_TITLE, current);
}

// Runs the move with `name` in the selection box, then puts the box's text back.
void MoveToNamedFolder(MainFrame& frame, const std::string& name) {
  QComboBox& box = *frame.folder_box();
  const QString previous = box.currentText();
  box.setEditText(Text(name));
  // Runs through the registered command, so the same target check and mail loop apply as for a
  // typed name.
  frame.ExecuteCommand(kCmdMoveToFolder);
  box.setEditText(previous);
}

// Maps a send-to command id to a row of the folder list. kCmdSendToFirst gives row 0 and
// kCmdSendToKeep gives row 2. Any other id counts from kCmdSendToUserFirst at row 4, so
// kCmdSendToUserFirst + 1 gives row 5.
int SendToRow(int id) {
  if (id == kCmdSendToFirst) return 0;
  if (id == kCmdSendToKeep) return 2;
  return id - (kCmdSendToUserFirst - 4);
}

}  // namespace

// Every handler captures `app` and `frame` by reference, so both must outlive these registrations.
void RegisterFolderCommands(Application& app, MainFrame& frame) {
  frame.messages().Register(UM_REFRESH_FOLDERS,
                            [&app, &frame](qintptr, qintptr) { RefreshFolders(app, frame); });

  CommandTable<MainState>& commands = frame.commands();
  // Only the two mail commands are registered with this test on MainState::mails().
  const auto mails = [](const MainState& state) { return state.mails(); };
  commands.Register(kCmdNewFolder, QString::fromUtf8("新規作成(&N)..."),
                    [&app, &frame] { NewFolder(app, frame); });
  commands.Register(kCmdRenameFolder, QString::fromUtf8("名前変更(&R)..."),
                    [&app, &frame] { RenameFolder(app, frame); });
  commands.Register(kCmdDeleteFolder, QString::fromUtf8("削除(&D)..."),
                    [&app, &frame] { DeleteFolder(app, frame); });
  commands.Register(kCmdClearFolder, QString::fromUtf8("内容のｸﾘｱ(&C)..."),
                    [&app, &frame] { ClearFolder(app, frame); });
  commands.Register(kCmdClearTrash, QString::fromUtf8("ごみ箱のｸﾘｱ(&E)..."),
                    [&app, &frame] { ClearTrash(app, frame); });
  commands.Register(
      kCmdDeleteMails, QString::fromUtf8("削除(&D)"), [&app, &frame] { DeleteMails(app, frame); },
      mails);
  // Registered with an empty text; MoveToNamedFolder runs it by id.
  commands.Register(
      kCmdMoveToFolder, QString(), [&app, &frame] { MoveToFolder(app, frame); }, mails);
  commands.Register(kCmdSendToNewFolder, QString::fromUtf8("新規ﾌｫﾙﾀﾞ..."), [&app, &frame] {
    // Only a folder that was actually created receives the selected mails.
    if (const std::optional<std::string> name = NewFolder(app, frame))
      MoveToNamedFolder(frame, *name);
  });
  // Every id from first to last gets a handler; here only the first and the keep entries get a
  // text.
  for (int id = kCmdSendToFirst; id <= kCmdSendToLast; ++id) {
    QString text;
    if (id == kCmdSendToFirst) text = Text(store::kInboxName);
    if (id == kCmdSendToKeep) text = Text(store::kKeepTrayName);
    commands.Register(id, text, [&frame, id] {
      const std::string name = frame.FolderNameAt(SendToRow(id));
      // A row with no folder name does nothing.
      if (!name.empty()) MoveToNamedFolder(frame, name);
    });
  }
}

}  // namespace mirl
