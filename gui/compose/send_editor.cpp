/*
 * The mail editor window. OpenSendEditor allows one editor per application and creates, registers
 * and shows it. The constructor builds the header fields, text control, commands and message
 * handlers. Each command runs through commands_, whose enable and check rules are evaluated on a
 * CurrentState snapshot. RefreshCommandStates reapplies them whenever the clipboard, selection,
 * undo state, focus or text emptiness changes. Posted messages carry commands, addresses and the
 * external-editor start and end. Text passes to and from files as CP932 via editor_text.
 * closeEvent stores the placement and releases the application's pointer before the window deletes
 * itself.
 */
#include "gui/compose/send_editor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

#include "core/settings/settings.h"
#include "core/store/store_texts.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_font_dialog.h"
#include "gui/app/command_bars.h"
#include "gui/app/command_prompts.h"
#include "gui/app/cp932_text.h"
#include "gui/app/display_color.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/shown_folder.h"
#include "gui/app/toolbar_images.h"
#include "gui/app/toolbar_tip.h"
#include "gui/app/version_dialog.h"
#include "gui/app/wait_cursor.h"
#include "gui/app/window_status_bar.h"
#include "gui/compose/attachment_list_dialog.h"
#include "gui/compose/editor_find_dialog.h"
#include "gui/compose/editor_resources.h"
#include "gui/compose/editor_text.h"
#include "gui/compose/external_editor.h"
#include "gui/compose/outbox_transfer.h"
#include "lib/platform/file_name.h"
#include "lib/platform/temp_file_name.h"

namespace mirl {
namespace {

// Lines the view keeps above a found line.
constexpr int kFoundLineOffset = 5;
// The kanji-code box lists its names sorted, so that the list index is the code.
const char* const kMailCodeNames[] = {"EUC", "JIS", "Shift_JIS", "UTF-8"};

// Toolbar layout in order. RebuildToolBar gives images only to entries whose command has a
// handler.
const std::vector<int> kToolBarItems = {
    kEdSend,    kEdToOutbox,    kSeparator,  kEdOpen,       kEdSaveAs, kSeparator,
    kEdAttach,  kEdAddressBook, kSeparator,  kEdCut,        kEdCopy,   kEdPaste,
    kSeparator, kEdFind,        kEdSearchUp, kEdSearchDown, kEdReplace};

// One menu of the menu bar: its title and its command ids, with kSeparator between groups.
struct MenuDefinition {
  const char* title;
  std::vector<int> items;
};

// Built on the first call and kept. BuildBars uses the index, so the destination-list menu must
// stay fifth.
const std::vector<MenuDefinition>& MenuBarDefinition() {
  static const std::vector<MenuDefinition> menus = {
      {"ﾌｧｲﾙ(&F)",
       {kEdSend, kEdToOutbox, kSeparator, kEdOpen, kEdInsertAtLine, kEdSaveAs, kSeparator,
        kEdAttach, kSeparator, kEdExit}},
      {"編集(&E)",
       {kEdUndo, kSeparator, kEdCut, kEdCopy, kEdPaste, kEdDelete, kSeparator, kEdSelectAll,
        kSeparator, kEdFind, kEdSearchUp, kEdSearchDown, kEdReplace, kSeparator, kEdTextTop,
        kEdTextBottom}},
      {"表示(&V)",
       {kEdAddressBook, kSeparator, kEdFont, kSeparator, kEdSmallToolBar, kEdLargeToolBar,
        kSeparator, kEdKeyCustomize}},
      {"ﾍﾙﾌﾟ(&H)", {kEdHelp, kSeparator, kEdVersion}},
      // The fifth menu is there in destination-list mode only.
      {"宛先ﾘｽﾄ(&L)", {kEdShowDestinations, kEdClearDestinations, kEdAddDestination}},
  };
  return menus;
}

// A command's prompts and keys. The text before '\n' becomes the status tip, the whole string goes
// into kPromptProperty, and keys is a QKeySequence string, null meaning no shortcut.
struct CommandPrompt {
  int id;
  const char* text;  // "status\ntip"
  const char* keys = nullptr;
};

// Entries whose action is not registered are skipped. An entry without '\n' uses its whole text as
// the status tip.
const CommandPrompt kPrompts[] = {
    {kEdSend, "ﾒｰﾙを送信\nﾒｰﾙ送信"},
    {kEdToOutbox, "ﾒｰﾙを送信ﾄﾚｲへ転送\n送信ﾄﾚｲへ転送"},
    {kEdOpen, "既存ﾌｧｲﾙを電文として読込\n開く", "Ctrl+O"},
    {kEdInsertAtLine, "ﾌｧｲﾙをｶｰｿﾙ行へ読込\nｶｰｿﾙ行へ読込"},
    {kEdSaveAs, "電文をﾌｧｲﾙに保存\n名前を付けて保存", "Ctrl+S"},
    {kEdAttach, "添付ﾌｧｲﾙの指定\nﾌｧｲﾙの添付"},
    {kEdExit, "Mirl3ｴﾃﾞｨﾀを終了\n終了"},
    {kEdUndo, "直前の操作を元に戻す\n元に戻す", "Ctrl+Z"},
    {kEdCut, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞへ\n切り取り", "Ctrl+X"},
    {kEdCopy, "選択範囲をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ\nｺﾋﾟｰ", "Ctrl+C"},
    {kEdPaste, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け", "Ctrl+V"},
    {kEdDelete, "選択範囲を削除\n削除"},
    {kEdSelectAll, "電文全体を選択\nすべて選択", "Ctrl+A"},
    {kEdAddressBook, "ｱﾄﾞﾚｽﾌﾞｯｸを開く\nｱﾄﾞﾚｽﾌﾞｯｸ"},
    {kEdFont, "電文表示のﾌｫﾝﾄと色の設定\n電文のﾌｫﾝﾄ"},
    {kEdFind, "文字列の検索\n検索", "Ctrl+F"},
    {kEdSearchUp, "上方向へ検索\n上方向へ検索", "Shift+F3"},
    {kEdSearchDown, "下方向へ検索\n下方向へ検索", "F3"},
    {kEdReplace, "文字列の置換\n置換", "Ctrl+R"},
    {kEdTextTop, "電文の先頭へ移動\n電文の先頭へ"},
    {kEdTextBottom, "電文の最後へ移動\n電文の最後へ"},
    {kEdDuplicateLine, "行ｺﾋﾟｰ"},
    {kEdDeleteLine, "行削除"},
    {kEdDeleteLeft, "ｶｰｿﾙ位置の左側削除"},
    {kEdDeleteRight, "ｶｰｿﾙ位置の右側削除"},
    {kEdSelectionToSearch, "選択範囲を検索対象としてｺﾋﾟｰ"},
    {kEdHelp, "Mirl3のﾍﾙﾌﾟ表示\nﾍﾙﾌﾟ", "F1"},
    {kEdVersion, "Mirl3ｴﾃﾞｨﾀのﾊﾞｰｼﾞｮﾝ情報\nﾊﾞｰｼﾞｮﾝ情報"},
};

// Keyed by name, so a second hook under the same name replaces the first. They run in the map's
// name order.
std::map<std::string, SendEditor::CreationHook>& CreationHooks() {
  static std::map<std::string, SendEditor::CreationHook> hooks;
  return hooks;
}

QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// Each field is named "control_<id>" after its control id.
QLineEdit* MakeField(int id) {
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("control_%1").arg(id));
  return field;
}

QLabel* MakeLabel(const char* text, QWidget* buddy) {
  auto* label = new QLabel(U8(text));
  label->setBuddy(buddy);
  return label;
}

// Lines that say which characters CP932 cannot hold and where; the first few only, then
// how many there are in all.
void ListOutsideCp932(const QString& part, const std::vector<CharOutsideCp932>& found,
                      bool with_line, QStringList& lines, int& total) {
  // total is shared by the calls for all parts, so at most 20 lines are listed over the whole
  // mail. For example, 12 characters in the subject and 13 in the text give 20 lines, then "..."
  // once.
  constexpr int kShownAtMost = 20;
  for (const CharOutsideCp932& c : found) {
    ++total;
    if (total > kShownAtMost) continue;
    // The first code point in uppercase hex, padded to four digits, e.g. 0xE9 gives "U+00E9" and
    // 0x1F600 gives "U+1F600".
    const QString code =
        QStringLiteral("U+") +
        QString::number(c.character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
    // Only the text has lines. Header fields are a single line, so a column is enough for them.
    if (with_line) {
      lines << QStringLiteral("%1 %2行 %3桁: %4 (%5)")
                   .arg(part)
                   .arg(c.line)
                   .arg(c.column)
                   .arg(c.character, code);
    } else {
      lines << QStringLiteral("%1 %2桁: %3 (%4)").arg(part).arg(c.column).arg(c.character, code);
    }
  }
  // Later calls must not add a second "...". Part names never begin with '.', so a last line
  // starting with '.' can only be that marker.
  if (total > kShownAtMost && (lines.isEmpty() || !lines.back().startsWith(u'.'))) {
    lines << QStringLiteral("...");
  }
}

// Bytes the field takes in CP932, the measure of the header limits.
int Cp932Length(const QString& text) { return static_cast<int>(ToCp932(text).size()); }

}  // namespace

// Applies to editors opened afterwards. Each hook runs once per new editor, before its bars are
// built.
void SendEditor::SetCreationHook(const std::string& name, CreationHook hook) {
  CreationHooks()[name] = std::move(hook);
}

// Returns null when an editor already exists (that one is brought forward) or when allocation
// fails. Otherwise returns the new editor, which is already registered with the application.
SendEditor* OpenSendEditor(Application& app, const EditorPresets& presets) {
  if (SendEditorWindow* existing = app.send_editor()) {
    QWidget* window = existing->Window();
    // Its last active pop-up stays on top of it.
    if (window->isMinimized()) window->showNormal();
    // An editor that stays hidden while the external editor runs is not raised.
    if (window->isVisible()) {
      window->raise();
      window->activateWindow();
    }
    return nullptr;
  }
  SendEditor* editor = nullptr;
  try {
    editor = new SendEditor(app, presets);
  } catch (const std::bad_alloc&) {
    app.ShowMessage(U8(kStrOutOfMemory));
    return nullptr;
  }
  // Registered before the hooks run, so a hook finds the new editor through the application.
  app.SetSendEditor(editor);
  for (const auto& [name, hook] : CreationHooks()) {
    if (hook) hook(*editor);
  }
  // After the hooks: RebuildToolBar only places commands that have a handler, so handlers a hook
  // installs must already be there.
  editor->BuildBars();

  const Settings& settings = app.settings();
  const bool external = settings.UseExtEditor() != 0;
  // The shared body file, if any, gives the start text.
  if (!app.shared_body_path().empty()) {
    editor->LoadTextFile(app.shared_body_path());
    // The external editor takes its copy from the file; otherwise it has served.
    if (!external) WriteFileBytes(platform::NativePath(app.shared_body_path()), {});
  }
  // The user starts where something is missing: the addresses, or the text.
  const bool text_first = !presets.to.empty() || !editor->text_edit()->document()->isEmpty() ||
                          presets.destination_list;
  // Focus goes to the text when an address was preset, when text was loaded, or in
  // destination-list mode. Otherwise it goes to the To field.
  if (text_first) {
    editor->text_edit()->setFocus();
  } else {
    editor->to_->setFocus();
  }
  editor->RefreshCommandStates();
  // With the external editor the window stays hidden. Posting UM_EXTERNAL_EDIT starts it from the
  // event loop after this function has returned.
  if (external) {
    MessageTable::Post(editor, UM_EXTERNAL_EDIT);
  } else {
    editor->show();
    editor->raise();
    editor->activateWindow();
  }
  return editor;
}

// The order matters: the header fields must exist before FillSignatures, the preset filling and
// RegisterMessages, whose handlers hold field pointers.
SendEditor::SendEditor(Application& app, const EditorPresets& presets)
    : app_(app),
      commands_(this, [this](int id) { ExecuteCommand(id); }),
      destination_list_(presets.destination_list),
      re_edit_(presets.re_edit) {
  // The window deletes itself once a close is accepted. The destructor then releases the external
  // process and the application's pointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromLatin1(kEditorWindowClass));
  setWindowIcon(QIcon(QStringLiteral(":/icons/mirl3.png")));
  setPalette([this] {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    return grey;
  }());
  setContextMenuPolicy(Qt::NoContextMenu);
  const Settings& settings = app_.settings();
  // Nonzero SendToolBarType means large buttons. BuildBars uses it for the first toolbar.
  large_toolbar_ = settings.SendToolBarType() != 0;

  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("editor_toolbar"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, toolbar_);
  tip_ = new ToolbarTip(this, app_.small_list_font().font);

  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  BuildHeaderBar();
  column->addWidget(header_);
  BuildStatusBar();

  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("control_%1").arg(kEditorTextControl));
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setTabChangesFocus(false);
  text_->setContextMenuPolicy(Qt::DefaultContextMenu);
  column->addWidget(text_, 1);
  setCentralWidget(central);
  ApplyTextLook();

  // Header values: the outbox record's when editing one again, else the settings'.
  FillSignatures();
  // When editing an outbox mail again, the header comes from the presets and the signature box is
  // left unchecked. The mail code is clamped to the four names, e.g. 7 becomes 3 (UTF-8).
  if (re_edit_) {
    signature_check_->setChecked(false);
    keep_copy_->setChecked(presets.keep_copy);
    mail_code_->setCurrentIndex(std::clamp(presets.mail_code, 0, 3));
    bcc_->setText(FromCp932(presets.bcc));
    reply_to_->setText(FromCp932(presets.reply_to));
    QStringList files;
    for (const std::string& file : presets.attachments) files << FromCp932(file);
    attachments_->setText(files.join(u','));
  } else {
    signature_check_->setChecked(settings.AddSignature() != 0);
    keep_copy_->setChecked(settings.OutBoxSave() != 0);
    mail_code_->setCurrentIndex(std::clamp(settings.MailCode(), 0, 3));
  }
  // In destination-list mode the To field shows fixed text, Cc is not filled, and SendMailAll
  // picks one of the two send modes.
  if (destination_list_) {
    to_->setText(U8(kDestinationListTo));
    (settings.SendMailAll() != 0 ? send_together_ : send_each_)->setChecked(true);
  } else {
    to_->setText(FromCp932(presets.to));
    cc_->setText(FromCp932(presets.cc));
  }
  subject_->setText(FromCp932(presets.subject));
  UpdateTitle();

  RegisterCommands();
  RegisterMessages();
  ApplyPlacement();

  // Paste needs text on the clipboard. The flag is read once here and kept current by dataChanged.
  clipboard_text_ = QApplication::clipboard()->mimeData() != nullptr &&
                    QApplication::clipboard()->mimeData()->hasText();
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    clipboard_text_ = mime != nullptr && mime->hasText();
    RefreshCommandStates();
  });
  connect(text_, &QPlainTextEdit::copyAvailable, this, [this](bool) { RefreshCommandStates(); });
  connect(text_, &QPlainTextEdit::undoAvailable, this, [this](bool) { RefreshCommandStates(); });
  // Typing refreshes nothing unless the text turns empty or stops being empty.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (text_->document()->isEmpty() != last_empty_) RefreshCommandStates();
  });
  // Focus entering or leaving the text changes text_focused, which enables the insert-at-line
  // command.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (old == text_ || now == text_) RefreshCommandStates();
  });
}

// Deleting a running QProcess kills its program, so a still-running external editor is taken off
// the window and deletes itself when it finishes.
SendEditor::~SendEditor() {
  if (external_process_ != nullptr) {
    // The editor process runs on; its copy stays with it.
    external_process_->disconnect(this);
    external_process_->setParent(nullptr);
    connect(external_process_, &QProcess::finished, external_process_, &QObject::deleteLater);
  }
  // registered_ is cleared in closeEvent. This only covers a window destroyed without a close and
  // still known to the application.
  if (registered_ && app_.send_editor() == this) app_.SetSendEditor(nullptr);
}

void SendEditor::BuildHeaderBar() {
  header_ = new QWidget;
  header_->setObjectName(
      QStringLiteral("header_%1")
          .arg(destination_list_ ? kHeaderBarDestinationList : kHeaderBarNormal));
  auto* grid = new QGridLayout(header_);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);

  to_ = MakeField(kToControl);
  cc_ = MakeField(kCcControl);
  subject_ = MakeField(kSubjectControl);
  bcc_ = MakeField(kBccControl);
  reply_to_ = MakeField(kReplyToControl);
  attachments_ = MakeField(kAttachmentControl);
  signature_check_ = new QCheckBox(U8("ｼｸﾞﾈｰﾁｬの自動付加"));
  signature_check_->setObjectName(QStringLiteral("control_%1").arg(kSignatureCheckControl));
  signature_box_ = new QComboBox;
  signature_box_->setObjectName(QStringLiteral("control_%1").arg(kSignatureBoxControl));
  signature_box_->setMinimumContentsLength(12);
  keep_copy_ = new QCheckBox(U8("保管ﾄﾚｲへのｾｰﾌﾞ"));
  keep_copy_->setObjectName(QStringLiteral("control_%1").arg(kKeepCopyControl));
  mail_code_ = new QComboBox;
  mail_code_->setObjectName(QStringLiteral("control_%1").arg(kMailCodeControl));
  // Item index and item data are both the code, so MailCode can read currentData and
  // setCurrentIndex can take a code.
  for (int code = 0; code < 4; ++code) mail_code_->addItem(U8(kMailCodeNames[code]), code);

  int row = 0;
  grid->addWidget(MakeLabel("宛先:", to_), row, 0);
  grid->addWidget(to_, row, 1, 1, 3);
  ++row;
  // Destination-list mode has a different header: no Cc, Bcc or Reply-To rows, and a choice of how
  // to send instead.
  if (destination_list_) {
    // The list's entries are the recipients: the field only says so.
    to_->setReadOnly(true);
    to_->setEnabled(false);
    grid->addWidget(MakeLabel("題名:", subject_), row, 0);
    grid->addWidget(subject_, row, 1, 1, 3);
    ++row;
    send_each_ = new QRadioButton(U8("個人別に送信する"));
    send_each_->setObjectName(QStringLiteral("control_%1").arg(kSendEachControl));
    send_together_ = new QRadioButton(U8("可能であればまとめて送信する"));
    send_together_->setObjectName(QStringLiteral("control_%1").arg(kSendTogetherControl));
    auto* modes = new QHBoxLayout;
    modes->addWidget(send_each_);
    modes->addSpacing(12);
    modes->addWidget(send_together_);
    modes->addStretch(1);
    grid->addLayout(modes, row, 1, 1, 3);
    ++row;
    // Not part of this header bar; kept so that every accessor has its field.
    for (QLineEdit* unused : {cc_, bcc_, reply_to_}) {
      unused->setParent(header_);
      unused->hide();
    }
  } else {
    grid->addWidget(MakeLabel("写し:", cc_), row, 0);
    grid->addWidget(cc_, row, 1, 1, 3);
    ++row;
    grid->addWidget(MakeLabel("題名:", subject_), row, 0);
    grid->addWidget(subject_, row, 1, 1, 3);
    ++row;
    grid->addWidget(MakeLabel("Bcc:", bcc_), row, 0);
    grid->addWidget(bcc_, row, 1);
    grid->addWidget(MakeLabel("返信先:", reply_to_), row, 2);
    grid->addWidget(reply_to_, row, 3);
    ++row;
  }
  auto* options = new QHBoxLayout;
  options->addWidget(signature_check_);
  options->addWidget(signature_box_);
  options->addSpacing(12);
  options->addWidget(keep_copy_);
  options->addSpacing(12);
  options->addWidget(MakeLabel("漢字ｺｰﾄﾞ:", mail_code_));
  options->addWidget(mail_code_);
  options->addStretch(1);
  grid->addLayout(options, row, 0, 1, 4);
  ++row;
  grid->addWidget(MakeLabel("添付ﾌｧｲﾙ:", attachments_), row, 0);
  grid->addWidget(attachments_, row, 1, 1, 3);
  // The address fields and the attachments stretch with the window; Bcc keeps its share.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);
}

void SendEditor::BuildStatusBar() {
  // The status bar shows the command tips and the online state, in the small list font.
  status_bar_ = std::make_unique<WindowStatusBar>(*this, app_.small_list_font().font);
}

// The size is stored in tenths of a point, e.g. 105 gives 10.5 pt. A zero or negative value gives
// 0.1 pt. Both colors are stored in BGR form.
void SendEditor::ApplyTextLook() {
  const Settings& settings = app_.settings();
  QFont font(FromCp932(settings.EditerDispFontName()));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(std::max(1, settings.EditerDispFontSize()) / 10.0);
  text_->setFont(font);
  QPalette palette = text_->palette();
  const QColor text = ColorFromBgr(settings.SendColor(false));
  const QColor background = ColorFromBgr(settings.SendColor(true));
  // Only the active and inactive groups are set, so a disabled text control keeps the default
  // colors.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Base, background);
  }
  text_->setPalette(palette);
}

// Lists the *.sig files of the home directory in name order, and selects the name from the
// settings when it is found (the match ignores case). If it is not found, the box stays on its
// first entry.
void SendEditor::FillSignatures() {
  signature_box_->clear();
  const std::string home = platform::NativePath(app_.settings().HomeDir());
  if (!home.empty()) {
    const QDir dir(QString::fromStdString(home));
    QStringList names = dir.entryList({QStringLiteral("*.sig")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
      signature_box_->addItem(FromCp932(platform::ProgramName(name.toStdString())));
    }
  }
  const QString chosen = FromCp932(app_.settings().Signature());
  const int index = signature_box_->findText(chosen, Qt::MatchFixedString);
  if (index >= 0) signature_box_->setCurrentIndex(index);
}

void SendEditor::UpdateTitle() {
  const QString subject = subject_->text();
  setWindowTitle(U8(kEditorTitle) + QStringLiteral(" - ") +
                 (subject.isEmpty() ? U8(kEditorNewMessageTitle) : subject));
}

// Each dimension is at least 100. The position is applied only when both coordinates are set,
// otherwise the window system places the window.
void SendEditor::ApplyPlacement() {
  const Settings& settings = app_.settings();
  resize(std::max(100, settings.SendWindowSizeX()), std::max(100, settings.SendWindowSizeY()));
  if (settings.SendWindowPosX() != Settings::kDefaultPosition &&
      settings.SendWindowPosY() != Settings::kDefaultPosition) {
    move(settings.SendWindowPosX(), settings.SendWindowPosY());
  }
}

// Uses the normal (unmaximized) geometry. The client-to-frame offset turns it into the frame
// position that move() expects, e.g. client at (104,130) with offset (4,30) is stored as
// (100,100).
void SendEditor::StorePlacement() {
  // Without settings, at shutdown for instance, nothing is stored.
  if (!app_.has_settings()) return;
  Settings& settings = app_.settings();
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const QPoint frame_offset = geometry().topLeft() - frameGeometry().topLeft();
  settings.SetSendWindowPosX(normal.x() - frame_offset.x());
  settings.SetSendWindowPosY(normal.y() - frame_offset.y());
  settings.SetSendWindowSizeX(normal.width());
  settings.SetSendWindowSizeY(normal.height());
}

// --- Commands ---

void SendEditor::RegisterCommands() {
  // Register takes id, menu text, handler, enable rule and check rule. A command with no enable
  // rule is always enabled.
  CommandTable<EditorState>& c = commands_;
  const auto not_list = [](const EditorState& s) { return !s.destination_list; };
  const auto selection = [](const EditorState& s) { return s.selection; };
  c.Register(kEdSend, U8("ﾒｰﾙ送信(&S)"), [this] {
    // Until a sender takes this command over, a mail can only wait in the outbox.
    if (app_.settings().connection_state() != ConnectionState::Offline) return;
    // Offline, destination-list mode is refused with a message, and a normal mail goes to the
    // outbox exactly as with kEdToOutbox.
    if (destination_list_) {
      app_.ShowMessage(U8("ｵﾌﾗｲﾝ時は、宛先ﾘｽﾄを使って送信できません。"));
      return;
    }
    TransferToOutbox();
  });
  c.Register(
      kEdToOutbox, U8("送信ﾄﾚｲへ転送(&T)"), [this] { TransferToOutbox(); }, not_list);
  c.Register(kEdOpen, U8("開く(&O)..."), [this] { OpenFile(); });
  c.Register(
      kEdInsertAtLine, U8("ｶｰｿﾙ行へ読込(&R)..."), [this] { InsertFileAtCaretLine(); },
      [](const EditorState& s) { return s.text_focused; });
  c.Register(kEdSaveAs, U8("名前を付けて保存(&A)..."), [this] { SaveAs(); });
  c.Register(kEdAttach, U8("ﾌｧｲﾙの添付(&F)..."), [this] { ShowAttachmentList(); });
  // Queued, so the close and its unsent-text question run after the command table has finished
  // this call.
  c.Register(kEdExit, U8("Mirl3ｴﾃﾞｨﾀの終了(&X)"),
             [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
  c.Register(
      kEdUndo, U8("元に戻す(&U)"), [this] { text_->undo(); },
      [](const EditorState& s) { return s.can_undo; });
  c.Register(
      kEdCut, U8("切り取り(&T)"), [this] { text_->cut(); }, selection);
  c.Register(
      kEdCopy, U8("ｺﾋﾟｰ(&C)"),
      [this] {
        text_->copy();
        // The text stays; only the selection goes.
        QTextCursor cursor = text_->textCursor();
        cursor.clearSelection();
        text_->setTextCursor(cursor);
      },
      selection);
  c.Register(
      kEdPaste, U8("貼り付け(&P)"),
      [this] {
        // Focus moves to the text first, since the paste may come from the toolbar or menu while a
        // header field has the focus.
        text_->setFocus();
        text_->paste();
      },
      [](const EditorState& s) { return s.clipboard_text; });
  // The returned cursor is a copy but works on the document, so removing through it changes the
  // text.
  c.Register(
      kEdDelete, U8("削除(&D)"), [this] { text_->textCursor().removeSelectedText(); }, selection);
  c.Register(
      kEdSelectAll, U8("すべて選択(&A)"), [this] { text_->selectAll(); },
      [](const EditorState& s) { return !s.text_empty; });
  // Registered here without a handler and disabled in destination-list mode. The other
  // handler-less commands below are registered the same way.
  c.Register(kEdAddressBook, U8("ｱﾄﾞﾚｽﾌﾞｯｸ(&A)..."), nullptr, not_list);
  c.Register(kEdFont, U8("電文のﾌｫﾝﾄ(&F)..."), [this] { ChooseFont(); });
  // The check rules make the two toolbar sizes act as a pair: exactly one of them is checked.
  c.Register(
      kEdSmallToolBar, U8("小さいﾂｰﾙﾊﾞｰ(&T)"), [this] { RebuildToolBar(false); }, nullptr,
      [](const EditorState& s) { return !s.large_toolbar; });
  c.Register(
      kEdLargeToolBar, U8("大きいﾂｰﾙﾊﾞｰ(&B)"), [this] { RebuildToolBar(true); }, nullptr,
      [](const EditorState& s) { return s.large_toolbar; });
  c.Register(kEdFind, U8("検索(&F)..."), [this] { ShowFindDialog(false); });
  c.Register(kEdSearchUp, U8("上方向へ検索(&P)"), [this] { Search(false); });
  c.Register(kEdSearchDown, U8("下方向へ検索(&N)"), [this] { Search(true); });
  c.Register(kEdReplace, U8("置換(&R)..."), [this] { ShowFindDialog(true); });
  // These two have no menu or toolbar entry. The replace dialog reaches them through PostCommand.
  c.Register(kEdReplaceOne, U8("置換して次に(&R)"), [this] { ReplaceOne(); });
  c.Register(kEdReplaceAll, U8("すべて置換(&A)"), [this] { ReplaceAll(); });
  // Registered without text. Only the two that appear in the Edit menu are given one.
  for (const int id : {kEdTextTop, kEdTextBottom, kEdDuplicateLine, kEdDeleteLine, kEdDeleteLeft,
                       kEdDeleteRight, kEdSelectionToSearch}) {
    c.Register(id, QString(), [this, id] { LineCommand(id); });
  }
  c.Action(kEdTextTop)->setText(U8("電文の先頭へ(&T)"));
  c.Action(kEdTextBottom)->setText(U8("電文の最後へ(&B)"));
  const auto list_filled = [](const EditorState& s) {
    return s.destination_list && !s.destination_list_empty;
  };
  c.Register(kEdShowDestinations, U8("表示(&V)..."), nullptr, list_filled);
  c.Register(kEdClearDestinations, U8("ｸﾘｱ(&C)..."), nullptr, list_filled);
  c.Register(kEdAddDestination, U8("ﾒｰﾙｱﾄﾞﾚｽ入力(&I)..."), nullptr,
             [](const EditorState& s) { return s.destination_list; });
  c.Register(kEdKeyCustomize, U8("ｷｰｶｽﾀﾏｲｽﾞ(&K)..."), nullptr);
  c.Register(kEdHelp, U8("Mirl3のﾍﾙﾌﾟ(&P)"), [this] { app_.OpenHelp(); });
  c.Register(kEdVersion, U8("Mirl3ｴﾃﾞｨﾀのﾊﾞｰｼﾞｮﾝ情報(&A)..."), [this] {
    VersionDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dialog_%1").arg(kEditorVersionDialogId));
    dialog.setWindowTitle(U8(kEditorVersionTitle));
    app_.prompt().RunDialog(dialog);
  });

  // Each action gets its status tip, its prompt property and its shortcut. Window-wide context
  // makes a key work from every control of this window.
  for (const CommandPrompt& prompt : kPrompts) {
    QAction* action = c.Action(prompt.id);
    if (action == nullptr) continue;
    const QString text = U8(prompt.text);
    const qsizetype split = text.indexOf(u'\n');
    action->setStatusTip(split < 0 ? text : text.left(split));
    action->setProperty(kPromptProperty, text);
    if (prompt.keys != nullptr) {
      action->setShortcut(QKeySequence(QString::fromLatin1(prompt.keys)));
      action->setShortcutContext(Qt::WindowShortcut);
    }
    // Keys reach the commands that have no menu entry too.
    addAction(action);
  }
}

// The address-adding handlers read lparam as a CP932 C string and ignore a null pointer.
// AddAddress passes the address string it was given.
void SendEditor::RegisterMessages() {
  messages_.Register(kCommandMessage,
                     [this](qintptr id, qintptr) { ExecuteCommand(static_cast<int>(id)); });
  const auto append = [this](QLineEdit* field) {
    return [this, field](qintptr, qintptr lparam) {
      const char* address = reinterpret_cast<const char*>(lparam);
      if (address != nullptr) AppendToField(field, FromCp932(address));
    };
  };
  messages_.Register(UM_ADD_TO, append(to_));
  messages_.Register(UM_ADD_CC, append(cc_));
  messages_.Register(UM_ADD_BCC, append(bcc_));
  messages_.Register(UM_ADD_REPLY_TO, append(reply_to_));
  // The external-editor start and end go through messages, so both run from the event loop.
  messages_.Register(UM_EXTERNAL_EDIT, [this](qintptr, qintptr) { StartExternalEditor(); });
  messages_.Register(UM_EXTERNAL_DONE, [this](qintptr, qintptr) { ExternalEditorDone(); });
}

// The fifth menu, the destination list, is added only in destination-list mode. aboutToShow
// refreshes the states so an opened menu is never stale.
void SendEditor::BuildBars() {
  QMenuBar* bar = menuBar();
  bar->clear();
  const std::vector<MenuDefinition>& menus = MenuBarDefinition();
  for (std::size_t i = 0; i < menus.size(); ++i) {
    if (i == 4 && !destination_list_) break;
    QMenu* menu = bar->addMenu(U8(menus[i].title));
    menu->setObjectName(QStringLiteral("menu_%1").arg(i));
    AddCommandGroups(*menu, menus[i].items, [this](int id) { return commands_.Action(id); });
    connect(menu, &QMenu::aboutToShow, this, [this] { RefreshCommandStates(); });
  }
  RebuildToolBar(large_toolbar_);
}

// All images are fetched first. If any is missing, the call returns false and leaves the old
// toolbar untouched. Otherwise returns true.
bool SendEditor::RebuildToolBar(bool large) {
  std::map<int, QPixmap> images;
  for (const int id : kToolBarItems) {
    if (id == kSeparator || !commands_.HasHandler(id)) continue;
    QPixmap image = ToolbarImage(id, large);
    if (image.isNull()) return false;
    images[id] = image;
  }
  tip_->Hide();
  const QList<QAction*> old = toolbar_->actions();
  toolbar_->clear();
  // Only actions the toolbar owns, such as separators, are deleted. Command actions belong to the
  // command table and are reused.
  for (QAction* action : old) {
    if (action->parent() == toolbar_) delete action;
  }
  toolbar_->setIconSize(large ? QSize(32, 30) : QSize(16, 15));
  AddCommandGroups(*toolbar_, kToolBarItems, [&](int id) -> QAction* {
    if (images.count(id) == 0) return nullptr;
    QAction* action = commands_.Action(id);
    action->setIcon(QIcon(images.at(id)));
    return action;
  });
  // Each button is named "button_<id>" after its command.
  for (const auto& [id, image] : images) {
    toolbar_->widgetForAction(commands_.Action(id))
        ->setObjectName(QStringLiteral("button_%1").arg(id));
  }
  tip_->Watch(toolbar_);
  const bool changed = large != large_toolbar_;
  large_toolbar_ = large;
  // The chosen size is written back to the settings at once.
  if (app_.has_settings()) app_.settings().SetSendToolBarType(large ? 1 : 0);
  if (changed) {
    // A nudge of the size lets the layout take the new bar height.
    const QSize size = this->size();
    resize(size - QSize(1, 1));
    resize(size);
  }
  RefreshCommandStates();
  return true;
}

// A snapshot of everything the enable and check rules read, taken at the moment of the call.
EditorState SendEditor::CurrentState() const {
  EditorState state;
  state.destination_list = destination_list_;
  state.destination_list_empty = destination_list_empty_;
  state.text_focused = focusWidget() == text_;
  state.can_undo = text_->document()->isUndoAvailable();
  state.selection = text_->textCursor().hasSelection();
  state.clipboard_text = clipboard_text_;
  state.text_empty = text_->document()->isEmpty();
  state.large_toolbar = large_toolbar_;
  state.sending = sending_;
  return state;
}

// Returns whether the table ran the command. The command's rules decide that against the current
// state.
bool SendEditor::ExecuteCommand(int id) {
  const bool ran = commands_.Execute(id, CurrentState());
  // The command may have closed the window already.
  if (ran) RefreshCommandStates();
  return ran;
}

// Queued, so the find dialog's signal handler returns before the search moves the selection.
void SendEditor::PostCommand(int id) { MessageTable::Post(this, kCommandMessage, id); }

void SendEditor::RefreshCommandStates() {
  const EditorState state = CurrentState();
  last_empty_ = state.text_empty;
  commands_.Refresh(state);
  // The status bar shows the online state. Without settings it shows offline.
  status_bar_->SetOnline(app_.has_settings() && IsOnline(app_.settings().connection_state()));
}

void SendEditor::SetStatusText(const QString& text) { status_bar_->SetText(text); }

QString SendEditor::StatusText() const { return status_bar_->Text(); }

void SendEditor::SetDestinationListEmpty(bool empty) {
  destination_list_empty_ = empty;
  RefreshCommandStates();
}

// --- Fields ---

QString SendEditor::To() const { return destination_list_ ? QString() : to_->text(); }
// In destination-list mode these return empty, so the checks and the outbox record never see the
// hidden fields.
QString SendEditor::Cc() const { return destination_list_ ? QString() : cc_->text(); }
QString SendEditor::Subject() const { return subject_->text(); }
QString SendEditor::Bcc() const { return destination_list_ ? QString() : bcc_->text(); }
QString SendEditor::ReplyTo() const { return destination_list_ ? QString() : reply_to_->text(); }

// Comma-separated, trimmed, empties dropped, e.g. "a.txt, ,b.txt" gives ["a.txt","b.txt"]. A path
// that contains a comma is split in two.
QStringList SendEditor::Attachments() const {
  QStringList files;
  for (const QString& part : attachments_->text().split(u',')) {
    const QString file = part.trimmed();
    if (!file.isEmpty()) files << file;
  }
  return files;
}

int SendEditor::MailCode() const { return mail_code_->currentData().toInt(); }
bool SendEditor::KeepCopy() const { return keep_copy_->isChecked(); }
bool SendEditor::AddSignature() const { return signature_check_->isChecked(); }
QString SendEditor::SignatureName() const { return signature_box_->currentText(); }
QString SendEditor::Text() const { return text_->toPlainText(); }
// True when there are no radio buttons, i.e. outside destination-list mode.
bool SendEditor::SendToEach() const { return send_each_ == nullptr || send_each_->isChecked(); }

void SendEditor::AddAddress(int message, const std::string& cp932_address) {
  messages_.Send(message, 0, reinterpret_cast<qintptr>(cp932_address.c_str()));
}

// Addresses accumulate comma-separated, e.g. "a@x" plus "b@y" gives "a@x,b@y".
void SendEditor::AppendToField(QLineEdit* field, const QString& address) {
  field->setText(field->text().isEmpty() ? address : field->text() + u',' + address);
}

// Lengths count CP932 bytes, so "あ" counts 2. Fields are checked in order To, Cc, Subject, Bcc,
// Reply-To. The first one over its limit is reported with the limit, focused and selected.
// TransferToOutbox calls this without an argument.
bool SendEditor::CheckFields(bool require_to) {
  struct Limit {
    QLineEdit* field;
    int limit;
    const char* message;
  };
  std::vector<Limit> limits;
  if (!destination_list_) limits.push_back({to_, kAddressLimit, kStrToTooLong});
  if (!destination_list_) limits.push_back({cc_, kAddressLimit, kStrCcTooLong});
  limits.push_back({subject_, kSubjectLimit, kStrSubjectTooLong});
  if (!destination_list_) {
    limits.push_back({bcc_, kAddressLimit, kStrBccTooLong});
    limits.push_back({reply_to_, kAddressLimit, kStrReplyToTooLong});
  }
  for (const Limit& limit : limits) {
    if (Cp932Length(limit.field->text()) <= limit.limit) continue;
    app_.ShowMessage(QString::fromUtf8(limit.message).arg(limit.limit));
    limit.field->setFocus();
    limit.field->selectAll();
    return false;
  }
  if (require_to && !destination_list_ && to_->text().trimmed().isEmpty()) {
    app_.ShowMessage(U8(kStrToMissing));
    to_->setFocus();
    return false;
  }
  return true;
}

// Lists the characters CP932 cannot hold across all parts and shows them in one message. Focus
// goes to the first affected part in the order listed. Returns true when there are none.
bool SendEditor::CheckCp932Text() {
  struct Part {
    const char* name;
    QString text;
    QWidget* widget;
  };
  const std::vector<Part> parts = {
      {"宛先", To(), to_},
      {"写し", Cc(), cc_},
      {"題名", Subject(), subject_},
      {"Bcc", Bcc(), bcc_},
      {"返信先", ReplyTo(), reply_to_},
      {"本文", Text(), text_},
  };
  QStringList lines;
  QWidget* first = nullptr;
  int total = 0;
  for (const Part& part : parts) {
    const std::vector<CharOutsideCp932> found = FindCharsOutsideCp932(part.text);
    if (found.empty()) continue;
    if (first == nullptr) first = part.widget;
    ListOutsideCp932(U8(part.name), found, part.widget == text_, lines, total);
  }
  if (first == nullptr) return true;
  app_.ShowMessage(U8(kStrOutsideCp932).arg(lines.join(u'\n')));
  first->setFocus();
  if (first == text_) {
    // The caret goes to the first such character of the text.
    const std::vector<CharOutsideCp932> found = FindCharsOutsideCp932(Text());
    const QTextBlock block = text_->document()->findBlockByNumber(found.front().line - 1);
    QTextCursor cursor(block);
    int column = 1;
    while (column < found.front().column && !cursor.atBlockEnd()) {
      cursor.movePosition(QTextCursor::NextCharacter);
      ++column;
    }
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
  }
  return false;
}

// The flag skips the unsent-text question in closeEvent. The close is queued, so the caller
// finishes first.
void SendEditor::CloseAfterSend() {
  close_without_asking_ = true;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- Text files ---

bool SendEditor::LoadTextFile(const std::string& path) {
  // Returns false when the file cannot be read (no message) and when the text was cut.
  const WaitCursor wait;
  std::string content;
  if (!ReadFileBytes(platform::NativePath(path), content)) return false;
  return LoadContent(content);
}

// Replaces the whole text. When the capacity is reached, the part that fit is kept, a message is
// shown and false is returned.
bool SendEditor::LoadContent(std::string_view content) {
  EditorText loaded;
  try {
    loaded = LoadEditorText(content);
  } catch (const std::bad_alloc&) {
    app_.ShowMessage(U8(kStrOutOfMemory));
    return false;
  }
  text_->setPlainText(loaded.text);
  if (loaded.cut) app_.ShowMessage(U8(kStrTextCut));
  RefreshCommandStates();
  return !loaded.cut;
}

bool SendEditor::WriteTextFile(const std::string& path) const {
  return WriteFileBytes(platform::NativePath(path), EditorTextToFile(text_->toPlainText()));
}

// Asks before replacing only if text exists. The template is prepended as bytes, so it counts
// against the capacity and its lines are split like the file's.
void SendEditor::OpenFile() {
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  const QString chosen = app_.prompt().OpenFileName(this, U8(kStrOpenTitle), home,
                                                    FileDialogFilter(kStrAllFilesFilter));
  if (chosen.isEmpty()) return;
  if (!text_->document()->isEmpty() &&
      app_.ShowMessage(U8(kStrClearExisting), {MessageButtons::kYesNo}) != MessageAnswer::kYes) {
    return;
  }
  std::string content;
  // The general template leads the text, unless the templates say otherwise.
  std::string lead = ReadFileTemplate();
  if (!ReadFileBytes(chosen.toStdString(), content)) {
    app_.ShowMessage(U8(kStrFileOpenFailed));
    return;
  }
  LoadContent(lead + content);
}

std::string SendEditor::ReadFileTemplate() const { return GeneralTemplateForFile(app_); }

// Nothing is inserted when the file cannot be read.
void SendEditor::InsertFileAtCaretLine() {
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  const QString chosen = app_.prompt().OpenFileName(this, U8(kStrOpenTitle), home,
                                                    FileDialogFilter(kStrAllFilesFilter));
  if (chosen.isEmpty()) return;
  std::string inserted;
  if (!ReadFileBytes(chosen.toStdString(), inserted)) {
    app_.ShowMessage(U8(kStrFileOpenFailed));
    return;
  }
  // The file's lines go in before the caret line; the text around them stays as typed
  // (nothing of it passes through CP932), and the file takes what the capacity leaves.
  const int used = static_cast<int>(EditorTextToFile(text_->toPlainText()).size());
  // Example: with text taking 10,000 bytes in file form, the file gets capacity minus 10,000 minus
  // the 512 that LoadEditorText keeps free.
  const EditorText piece = LoadEditorText(inserted, kEditorTextCapacity - used);
  const int first_visible = text_->verticalScrollBar()->value();
  QTextCursor cursor = text_->textCursor();
  cursor.clearSelection();
  cursor.movePosition(QTextCursor::StartOfBlock);
  const int start = cursor.position();
  // A file of just "\n" gives empty text but still inserts one empty line. An empty file inserts
  // nothing.
  if (!piece.text.isEmpty() || inserted.find('\n') != std::string::npos) {
    cursor.insertText(piece.text + u'\n');
  }
  if (piece.cut) app_.ShowMessage(U8(kStrTextCut));
  // The view keeps its scroll position, and the caret goes to the start of the inserted lines.
  text_->verticalScrollBar()->setValue(first_visible);
  cursor.setPosition(start);
  text_->setTextCursor(cursor);
}

// A name without an extension gets one, e.g. "memo" becomes "memo." followed by the text-file
// extension.
void SendEditor::SaveAs() {
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  QString path =
      app_.prompt().SaveFileName(this, QString(), home, FileDialogFilter(kStrTextFilesFilter));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += u'.' + U8(kStrTxtExtension);
  // The file holds CP932: characters it cannot hold would become the geta mark.
  const std::vector<CharOutsideCp932> found = FindCharsOutsideCp932(Text());
  if (!found.empty()) {
    QStringList lines;
    int total = 0;
    ListOutsideCp932(U8("本文"), found, true, lines, total);
    if (app_.ShowMessage(U8(kStrOutsideCp932Save).arg(lines.join(u'\n')),
                         {MessageButtons::kYesNo}) != MessageAnswer::kYes) {
      return;
    }
  }
  const std::string native = path.toStdString();
  // Opening for append first tells a target that cannot be opened (open-failure message) apart
  // from a write that fails (save-failure message). Append keeps an existing file's content, but
  // creates an empty file when none existed.
  std::FILE* probe = std::fopen(native.c_str(), "ab");
  if (probe == nullptr) {
    app_.ShowMessage(U8(kStrFileOpenFailed));
    return;
  }
  std::fclose(probe);
  if (!WriteFileBytes(native, EditorTextToFile(text_->toPlainText()))) {
    app_.ShowMessage(U8(kStrSaveFailed));
  }
}

// The field takes the dialog's list when it closes, joined by commas as Attachments splits it.
void SendEditor::ShowAttachmentList() {
  AttachmentListDialog dialog(app_, this);
  dialog.SetFiles(Attachments());
  app_.prompt().RunDialog(dialog);
  attachments_->setText(dialog.Files().join(u','));
}

// The settings change only when the dialog is accepted. ApplyTextLook then reads them back into
// the text control.
void SendEditor::ChooseFont() {
  Settings& settings = app_.settings();
  BodyFontDialog dialog(app_, this);
  dialog.SetColors(ColorFromBgr(settings.SendColor(false)), ColorFromBgr(settings.SendColor(true)));
  dialog.SetFont(FromCp932(settings.EditerDispFontName()), settings.EditerDispFontSize());
  if (app_.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  settings.SetSendColor(false, BgrFromColor(dialog.TextColor()));
  settings.SetSendColor(true, BgrFromColor(dialog.BackgroundColor()));
  settings.SetEditerDispFontName(ToCp932(dialog.Face()));
  settings.SetEditerDispFontSize(dialog.SizeTenths());
  ApplyTextLook();
}

// --- Line commands ---

void SendEditor::LineCommand(int id) {
  // Selection-to-search takes the selection only when it lies within one line. The other line
  // commands ignore any selection.
  QTextCursor cursor = text_->textCursor();
  if (id == kEdSelectionToSearch) {
    if (cursor.hasSelection()) {
      const QTextBlock start = text_->document()->findBlock(cursor.selectionStart());
      const QTextBlock end = text_->document()->findBlock(cursor.selectionEnd());
      if (start == end) search_text_ = cursor.selectedText();
    }
  }
  // Each command starts from the caret alone.
  cursor.clearSelection();
  const int caret = cursor.position();
  const QTextBlock block = cursor.block();
  const int line_start = block.position();
  // For the last line, the block's length includes the document's end mark, so this is still the
  // end of the text.
  const int line_end = line_start + block.length() - 1;  // before the line break
  switch (id) {
    case kEdTextTop:
      cursor.movePosition(QTextCursor::Start);
      break;
    case kEdTextBottom:
      cursor.movePosition(QTextCursor::End);
      cursor.movePosition(QTextCursor::StartOfBlock);
      break;
    // Example: caret at 2 in "abc" at position 0. "abc\n" goes in above, and the caret moves to 6,
    // the same column of the original line, which is now the second line.
    case kEdDuplicateLine: {
      const QString copy = block.text() + u'\n';
      cursor.setPosition(line_start);
      cursor.insertText(copy);
      cursor.setPosition(caret + static_cast<int>(copy.size()));
      break;
    }
    // With a following line, the line break goes too. The last line loses only its text, and an
    // empty line remains.
    case kEdDeleteLine:
      cursor.setPosition(line_start);
      if (block.next().isValid()) {
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
      } else {
        cursor.setPosition(line_end, QTextCursor::KeepAnchor);
      }
      cursor.removeSelectedText();
      break;
    case kEdDeleteLeft:
      cursor.setPosition(line_start);
      cursor.setPosition(caret, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      break;
    case kEdDeleteRight:
      cursor.setPosition(caret);
      cursor.setPosition(line_end, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      break;
    default:
      break;
  }
  text_->setTextCursor(cursor);
  text_->ensureCursorVisible();
}

// --- Search and replace ---

void SendEditor::Beep() {
  // Every failed search is counted, and the count is kept in beeps_.
  ++beeps_;
  QApplication::beep();
}

// Searches line by line from the selection in the given direction, ignoring case unless
// match_case_ is set. A found match is selected and scrolled to. Beeps and returns false when
// nothing is found or no search text is set.
bool SendEditor::Search(bool down) {
  text_->setFocus();
  if (search_text_.isEmpty()) {
    Beep();
    return false;
  }
  const Qt::CaseSensitivity sensitivity = match_case_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QTextCursor current = text_->textCursor();
  QTextDocument* document = text_->document();
  QTextBlock block = current.block();
  // The caret line is examined after the selection (downward) or before it (upward).
  const int from_down = current.selectionEnd() - block.position();
  // Example upward: selection start at column 10 and "ab" searched gives lastIndexOf from 8, so a
  // match must end by column 10. A negative limit skips the line.
  const int from_up = current.selectionStart() - block.position();
  bool first = true;
  while (block.isValid()) {
    const QString line = block.text();
    qsizetype found = -1;
    if (down) {
      found = line.indexOf(search_text_, first ? from_down : 0, sensitivity);
    } else {
      const qsizetype limit = first ? from_up - search_text_.size() : line.size();
      if (limit >= 0) found = line.lastIndexOf(search_text_, limit, sensitivity);
    }
    if (found >= 0) {
      const int start = block.position() + static_cast<int>(found);
      QTextCursor select(document);
      select.setPosition(start);
      select.setPosition(start + static_cast<int>(search_text_.size()), QTextCursor::KeepAnchor);
      text_->setTextCursor(select);
      // The found line stands a few lines below the top of the view.
      text_->verticalScrollBar()->setValue(std::max(0, block.firstLineNumber() - kFoundLineOffset));
      text_->ensureCursorVisible();
      return true;
    }
    first = false;
    block = down ? block.next() : block.previous();
  }
  Beep();
  return false;
}

// Replaces only when the selection equals the search text under the same case rule, then searches
// down from there.
void SendEditor::ReplaceOne() {
  QTextCursor cursor = text_->textCursor();
  const Qt::CaseSensitivity sensitivity = match_case_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (cursor.hasSelection() && !search_text_.isEmpty() &&
      cursor.selectedText().compare(search_text_, sensitivity) == 0) {
    cursor.insertText(replace_text_);
    text_->setTextCursor(cursor);
  }
  Search(true);
}

// Starts at the top and replaces inside one edit block, so one undo reverses all of it. After
// insertText the cursor sits after the replacement, so a replacement containing the search text is
// not found again. The final failed Search beeps once.
int SendEditor::ReplaceAll() {
  QTextCursor cursor = text_->textCursor();
  cursor.movePosition(QTextCursor::Start);
  text_->setTextCursor(cursor);
  int count = 0;
  QTextCursor group(text_->document());
  group.beginEditBlock();
  while (Search(true)) {
    QTextCursor found = text_->textCursor();
    found.insertText(replace_text_);
    text_->setTextCursor(found);
    ++count;
  }
  group.endEditBlock();
  return count;
}

// While one find or replace dialog exists, another call does nothing.
void SendEditor::ShowFindDialog(bool replace) {
  if (find_dialog_) return;  // one of the two at a time
  auto* dialog = new EditorFindDialog(replace, this);
  dialog->SetState(search_text_, replace_text_, match_case_, search_down_);
  connect(dialog, &EditorFindDialog::requested, this,
          [this, dialog](EditorFindDialog::Request request) {
            search_text_ = dialog->SearchText();
            match_case_ = dialog->MatchCase();
            // A find dialog has its own direction. A replace dialog always searches downward.
            if (!dialog->is_replace()) {
              search_down_ = dialog->Down();
              PostCommand(search_down_ ? kEdSearchDown : kEdSearchUp);
              return;
            }
            replace_text_ = dialog->ReplaceText();
            switch (request) {
              case EditorFindDialog::Request::kFindNext:
                PostCommand(kEdSearchDown);
                break;
              case EditorFindDialog::Request::kReplaceOne:
                PostCommand(kEdReplaceOne);
                break;
              case EditorFindDialog::Request::kReplaceAll:
                PostCommand(kEdReplaceAll);
                break;
            }
          });
  connect(dialog, &QDialog::finished, this, [this] { text_->setFocus(); });
  find_dialog_ = dialog;
  dialog->show();
}

// --- Transfer to the outbox ---

void SendEditor::TransferToOutbox() {
  // sending_ stays true for the whole call and is reset on every return path. CurrentState reports
  // it.
  struct Sending {
    explicit Sending(bool& flag) : flag_(flag) { flag_ = true; }
    ~Sending() { flag_ = false; }
    bool& flag_;
  } sending(sending_);
  // Fields, then characters, then the question. The signature and keep-copy choices are saved once
  // the user confirms, even if storing fails later.
  if (!CheckFields()) return;
  // Text that the stored form cannot carry is shown before anything is stored.
  if (!CheckCp932Text()) return;
  if (app_.ShowMessage(U8(kStrToOutboxAsk), {MessageButtons::kOkCancel,
                                             MessageIcon::kInformation}) != MessageAnswer::kOk) {
    return;
  }
  Settings& settings = app_.settings();
  settings.SetAddSignature(AddSignature() ? 1 : 0);
  settings.SetOutBoxSave(KeepCopy() ? 1 : 0);
  if (!SignatureName().isEmpty()) settings.SetSignature(ToCp932(SignatureName()));

  // The body goes through a temporary file in CP932 form. A failed write removes it.
  const std::string body = platform::CreateTempFile(platform::kTempPrefix);
  if (body.empty() || !WriteTextFile(body)) {
    if (!body.empty()) std::remove(platform::NativePath(body).c_str());
    app_.ShowMessage(U8(kStrTempFileFailed));
    return;
  }
  bool stored = false;
  {
    // The outbox shown in the main window is closed while the record goes in, and shown
    // again afterwards.
    MainFrame* frame = app_.main_frame();
    ShownFolder* shown = app_.shown_folder();
    int outbox_row = -1;
    if (frame != nullptr && shown != nullptr && shown->folder().GetName() == store::kOutboxName) {
      outbox_row = frame->FolderRow(std::string(store::kOutboxName));
      shown->folder().CloseFolder();
    }
    stored = StoreInOutbox(app_, *this, body);
    if (frame != nullptr && outbox_row >= 0) {
      frame->SelectFolderRow(outbox_row);
      MessageTable::Post(frame, UM_OPEN_FOLDER, outbox_row, -1);
    }
  }
  // The temporary body is removed either way. The window closes only when the record was stored.
  std::remove(platform::NativePath(body).c_str());
  if (!stored) return;
  CloseAfterSend();
}

// --- External editor ---

void SendEditor::StartExternalEditor() {
  const std::string& shared = app_.shared_body_path();
  std::string copy = platform::CreateTempFile(platform::kTempPrefix);
  std::string content;
  if (copy.empty() || (!shared.empty() && !ReadFileBytes(platform::NativePath(shared), content)) ||
      !WriteFileBytes(platform::NativePath(copy), content)) {
    if (!copy.empty()) std::remove(platform::NativePath(copy).c_str());
    app_.ShowMessage(U8(kStrTempFileFailed));
    MessageTable::Post(this, UM_EXTERNAL_DONE);
    return;
  }
  if (!shared.empty()) WriteFileBytes(platform::NativePath(shared), {});
  external_copy_ = copy;

  const QString command_line = EffectiveEditorCommand(FromCp932(app_.settings().Editor()));
  const EditorCommand command = SplitEditorCommand(command_line);
  QString error;
  if (command.program.isEmpty()) {
    error = U8(kStrNoExternalEditor);
  } else {
    const WaitCursor wait;
    // A child of the window. The destructor and ExternalEditorDone detach it if it is still
    // running.
    external_process_ = new QProcess(this);
    // The editor talks to nobody through its standard channels.
    external_process_->setStandardInputFile(QProcess::nullDevice());
    external_process_->setStandardOutputFile(QProcess::nullDevice());
    external_process_->setStandardErrorFile(QProcess::nullDevice());
    external_process_->setProgram(command.program);
    // The copy's path is always the last argument, after the configured ones.
    external_process_->setArguments(
        command.arguments + QStringList{QString::fromStdString(platform::NativePath(copy))});
    external_process_->start();
    // waitForStarted blocks up to Qt's default of 30 seconds.
    if (!external_process_->waitForStarted()) {
      error = external_process_->errorString();
      delete external_process_;
      external_process_ = nullptr;
    }
  }
  if (external_process_ == nullptr) {
    app_.ShowMessage(U8(kStrExternalEditorFailed).arg(error),
                     {MessageButtons::kOk, MessageIcon::kStop});
    std::remove(platform::NativePath(copy).c_str());
    external_copy_.clear();
    MessageTable::Post(this, UM_EXTERNAL_DONE);
    return;
  }
  // EdtAutoChk 0 is automatic: the editor's exit ends the editing. Otherwise a modal message, with
  // no parent since the window is hidden, waits for the user.
  if (app_.settings().EdtAutoChk() == 0) {
    connect(external_process_, &QProcess::finished, this,
            [this] { MessageTable::Post(this, UM_EXTERNAL_DONE); });
    return;
  }
  // The user says when the editor is done.
  app_.prompt().Message(nullptr, U8(kExternalEditorCaption), U8(kStrEditorEndAsk),
                        MessageButtons::kOk, MessageIcon::kInformation);
  MessageTable::Post(this, UM_EXTERNAL_DONE);
}

// Loads the copy back, replacing the text, and removes it, then shows the window. If the copy
// cannot be read, the text stays as it was.
void SendEditor::ExternalEditorDone() {
  if (external_process_ != nullptr) {
    external_process_->disconnect(this);
    if (external_process_->state() == QProcess::NotRunning) {
      external_process_->deleteLater();
    } else {
      // Told done by hand while it still runs: it may go on by itself.
      external_process_->setParent(nullptr);
      connect(external_process_, &QProcess::finished, external_process_, &QObject::deleteLater);
    }
    external_process_ = nullptr;
  }
  if (!external_copy_.empty()) {
    LoadTextFile(external_copy_);
    std::remove(platform::NativePath(external_copy_).c_str());
    external_copy_.clear();
  }
  show();
  raise();
  activateWindow();
  text_->setFocus();
}

// --- Window ---

bool SendEditor::event(QEvent* event) {
  if (messages_.HandleEvent(event)) return true;
  if (event->type() == QEvent::KeyPress)
    status_bar_->LockKeyPressed(*static_cast<QKeyEvent*>(event));
  return QMainWindow::event(event);
}

// Asks only for a non-empty text and when not closing after a send. An ignored event keeps the
// window open and registered.
void SendEditor::closeEvent(QCloseEvent* event) {
  if (!close_without_asking_ && !text_->document()->isEmpty() &&
      app_.ShowMessage(U8(kStrUnsentText), {MessageButtons::kYesNo}) != MessageAnswer::kYes) {
    event->ignore();
    return;
  }
  if (find_dialog_) find_dialog_->close();
  StorePlacement();
  event->accept();
  // The window is deleted later, possibly after the application object (at shutdown):
  // the application lets go of it now.
  if (app_.send_editor() == this) app_.SetSendEditor(nullptr);
  registered_ = false;
  // Nothing reaches the window's handlers any more (they read the application's state).
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  text_->disconnect(this);
}

}  // namespace mirl
