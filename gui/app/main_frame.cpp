/*
 * Builds and runs the main window. The constructor sets the title, palette and command message,
 * creates the toolbars and status bar, then lays the folder list, mail list and body into two
 * nested splitters chosen by the frame type. User selections in the two lists become posted
 * messages, while selections the program makes pass through the Quiet guard and post nothing.
 * Commands run through the command table against a fresh MainState snapshot, and states are
 * refreshed after runs, menus and selection changes. BuildBars must follow all command
 * registration, and ApplyPaneSizes needs the window laid out.
 */
#include "gui/app/main_frame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/settings/settings.h"
#include "core/store/store_texts.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/command_prompts.h"
#include "gui/app/cp932_text.h"
#include "gui/app/display_color.h"
#include "gui/app/folder_item_delegate.h"
#include "gui/app/mail_list_model.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_toolbars.h"
#include "gui/app/shown_folder.h"
#include "gui/app/window_status_bar.h"

namespace mirl {
namespace {

// Split style 0 puts the folder list beside the mail list and the body; style 1 (and any
// value we do not know) puts the folder list and the mail list in a row above the body.
constexpr int kFrameTypeColumns = 0;
// The number of pixels between the body pane's left edge and its text. ApplyBodyLook hands this
// value to the body control.
constexpr int kBodyLeftMargin = 5;

// A pane: its control inside the margins the control keeps from the pane's edges.
QWidget* MakePane(QWidget* control, int left, int top, int right, int bottom) {
  // The pane is returned without a parent. The splitter it is added to becomes its owner.
  auto* pane = new QWidget;
  // The splitters may make a pane as small as the user likes, as the window system's do.
  control->setMinimumSize(1, 1);
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(left, top, right, bottom);
  layout->addWidget(control);
  return pane;
}

// Sizes for a splitter of two panes: the first gets `first` pixels, the second the rest.
void SplitAt(QSplitter* splitter, int first) {
  // The splitter's length along its own axis. The handle between the two panes takes handleWidth
  // pixels of it.
  const int total =
      splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
  const int available = std::max(0, total - splitter->handleWidth());
  // For example, a horizontal splitter 600 wide with a 5-pixel handle and first = 700 gives
  // available = 595, so first is clamped to 595 and the sizes are {595, 0}.
  first = std::clamp(first, 0, available);
  splitter->setSizes({first, available - first});
}

// A guard for selection changes the program makes.
class Quiet {
 public:
  // Raises the counter for the guard's lifetime, so nested guards stack. The selection handlers
  // stay silent while the count is above zero.
  explicit Quiet(int& counter) : counter_(counter) { ++counter_; }
  ~Quiet() { --counter_; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int& counter_;
};

}  // namespace

// commands_ is given a callback into ExecuteCommand. It is built here, before the body runs, so
// the toolbars created below can use it.
MainFrame::MainFrame(Application& app, const ListFont& list_font)
    : app_(app), list_font_(list_font), commands_(this, [this](int id) { ExecuteCommand(id); }) {
  setObjectName(QString::fromLatin1(kMainWindowClass));
  setWindowTitle(QString::fromUtf8(kMainTitle));
  // Keeps the initial title until set_base_title replaces it.
  base_title_ = windowTitle();
  setWindowIcon(QIcon(QStringLiteral(":/icons/mirl3.png")));
  // The whole frame gets a grey window background of 192,192,192. The body pane sets its own
  // colours later in ApplyBodyLook.
  setPalette([this] {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    return grey;
  }());
  // Command ids that arrive as kCommandMessage through event() run like menu choices; the second
  // parameter is ignored.
  messages_.Register(kCommandMessage,
                     [this](qintptr id, qintptr) { ExecuteCommand(static_cast<int>(id)); });
  // In this order: toolbars (buttons come with BuildBars), status bar, panes and fonts.
  toolbars_ = new MainToolBars(*this, commands_, app_.small_list_font());
  status_bar_ = std::make_unique<WindowStatusBar>(*this, app_.small_list_font().font);
  BuildPanes(app_.settings().FrameType());
}

// toolbars_ is a plain pointer owned by the frame, so it is deleted here. The status bar goes with
// its unique_ptr.
MainFrame::~MainFrame() { delete toolbars_; }

void MainFrame::BuildPanes(int frame_type) {
  // Normalised to 0 or 1, so later checks compare only with kFrameTypeColumns. For example, a
  // setting of 7 is stored as 1.
  frame_type_ = frame_type == kFrameTypeColumns ? kFrameTypeColumns : 1;
  // In the columns style, the outer splitter puts the folder pane beside the inner splitter, which
  // stacks the mail list over the body. Style 1 swaps both orientations.
  const Qt::Orientation outer = frame_type_ == kFrameTypeColumns ? Qt::Horizontal : Qt::Vertical;
  const Qt::Orientation inner = frame_type_ == kFrameTypeColumns ? Qt::Vertical : Qt::Horizontal;
  outer_splitter_ = new QSplitter(outer, this);
  outer_splitter_->setObjectName(QStringLiteral("outer_splitter"));
  // Non-collapsible children keep a dragged handle from hiding a pane entirely.
  outer_splitter_->setChildrenCollapsible(false);
  inner_splitter_ = new QSplitter(inner);
  inner_splitter_->setObjectName(QStringLiteral("inner_splitter"));
  inner_splitter_->setChildrenCollapsible(false);

  folder_list_ = new QListWidget;
  folder_list_->setObjectName(QStringLiteral("folder_list"));
  folder_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  folder_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Uniform sizes let the view measure one row and use it for all rows, which the delegate's fixed
  // row height allows.
  folder_list_->setUniformItemSizes(true);
  // Parented to the list, so the delegate is deleted with it.
  folder_delegate_ = new FolderItemDelegate(folder_list_);
  folder_list_->setItemDelegate(folder_delegate_);
  folder_list_->setContextMenuPolicy(Qt::CustomContextMenu);

  mail_model_ = new MailListModel(this);
  mail_list_ = new QListView;
  mail_list_->setObjectName(QStringLiteral("mail_list"));
  mail_list_->setModel(mail_model_);
  // Extended selection allows several mails to be picked with Shift and Ctrl. SelectedRows and
  // SelectedCount read them back.
  mail_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mail_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mail_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mail_list_->setUniformItemSizes(true);
  // With no eliding, a line too wide for the pane is cut at the edge instead of ending in an
  // ellipsis.
  mail_list_->setTextElideMode(Qt::ElideNone);
  mail_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mail_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // This call must come after both lists, the delegate and the model exist, because SetListFont
  // uses all four.
  SetListFont(list_font_);

  body_ = new BodyEdit;
  body_->setObjectName(QStringLiteral("body"));
  body_->setReadOnly(true);
  body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Needs body_ to exist. The font and colours are read from the settings.
  ApplyBodyLook();

  // Each control keeps its margins from the pane's edges.
  folder_pane_ = MakePane(folder_list_, 5, 5, 2, frame_type_ == kFrameTypeColumns ? 2 : 5);
  mail_pane_ = MakePane(mail_list_, 2, 5, 5, 2);
  QWidget* body_pane = MakePane(body_, frame_type_ == kFrameTypeColumns ? 2 : 5, 2, 5, 5);

  // The folder pane and the mail list keep their sizes when the window is resized; the
  // body takes what is left.
  if (frame_type_ == kFrameTypeColumns) {
    outer_splitter_->addWidget(folder_pane_);
    outer_splitter_->addWidget(inner_splitter_);
    inner_splitter_->addWidget(mail_pane_);
    inner_splitter_->addWidget(body_pane);
  } else {
    outer_splitter_->addWidget(inner_splitter_);
    outer_splitter_->addWidget(body_pane);
    inner_splitter_->addWidget(folder_pane_);
    inner_splitter_->addWidget(mail_pane_);
  }
  // In the outer splitter, index 0 is the folder pane (columns) or the folder-and-mail row (rows).
  // In the inner splitter, index 0 is the mail pane (columns) or the folder pane (rows).
  outer_splitter_->setStretchFactor(0, 0);
  outer_splitter_->setStretchFactor(1, 1);
  inner_splitter_->setStretchFactor(0, 0);
  inner_splitter_->setStretchFactor(1, 1);
  setCentralWidget(outer_splitter_);

  // A user's change of folder row posts UM_OPEN_FOLDER with the row and -1. Row -1, from an
  // emptied list, and changes made under Quiet post nothing.
  connect(folder_list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (quiet_selection_ == 0 && row >= 0) MessageTable::Post(this, UM_OPEN_FOLDER, row, -1);
  });
  // Only the current index, not the whole selection, decides which mail is shown. A click or a key
  // move posts UM_SHOW_MAIL with its row.
  connect(mail_list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (quiet_selection_ == 0 && current.isValid())
              MessageTable::Post(this, UM_SHOW_MAIL, current.row());
          });
  // selected_count and body_selection in MainState depend on these two signals, so command states
  // are refreshed on each change.
  connect(mail_list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RefreshCommandStates(); });
  connect(body_, &QPlainTextEdit::copyAvailable, this, [this](bool) { RefreshCommandStates(); });
  // A double-clicked word runs kCmdOpenLink through ExecuteCommand, so the command's rule still
  // decides whether it runs.
  connect(body_, &BodyEdit::wordDoubleClicked, this, [this] { ExecuteCommand(kCmdOpenLink); });
  // Each pane's context menu is built fresh at the clicked point; see ShowPopup.
  connect(folder_list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPopup(kFolderPopupMenu, folder_list_, at); });
  connect(mail_list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPopup(kMailPopupMenu, mail_list_, at); });
  connect(body_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPopup(kBodyPopupMenu, body_, at); });
}

// Order matters: prompts first, then the menu bar and toolbars from the table, then a refresh so
// the new actions start with correct enabled and checked marks. A ToolBarType other than zero
// picks the large set.
void MainFrame::BuildBars() {
  ApplyCommandPrompts(commands_);
  BuildMainMenu(*menuBar(), commands_);
  toolbars_->Build(app_.settings().ToolBarType() != 0);
  RefreshCommandStates();
}

// States are refreshed only when the build succeeded, since only new buttons need them.
bool MainFrame::RebuildToolBars(bool large) {
  if (!toolbars_->Build(large)) return false;
  RefreshCommandStates();
  return true;
}

QComboBox* MainFrame::folder_box() const { return toolbars_->folder_box(); }

// A snapshot read anew from the settings, the shown folder and the panes on every call, never
// cached. With no shown folder, the folder fields keep MainState's defaults. folder_open is true
// only for a non-empty folder name.
MainState MainFrame::CurrentState() const {
  MainState state;
  const Settings& settings = app_.settings();
  state.connection = settings.connection_state();
  if (ShownFolder* shown = app_.shown_folder()) {
    state.folder_open = !shown->folder().GetName().empty();
    state.shown_is_outbox = shown->folder().GetName() == store::kOutboxName;
    state.mail_count = shown->folder().GetCount();
  }
  state.selected_count = SelectedCount();
  state.caret = CaretRow();
  state.body_selection = body_->textCursor().hasSelection();
  state.directory_loaded = app_.HasDirectoryData();
  state.sort_type = settings.MailSortType();
  state.large_list_font = settings.ReaderDispFont() != 0;
  state.large_toolbar = settings.ToolBarType() != 0;
  return state;
}

// The state is taken just before the command runs, so its rule judges the present. After a run,
// states are refreshed because the command may have changed what they depend on.
bool MainFrame::ExecuteCommand(int id) {
  const bool ran = commands_.Execute(id, CurrentState());
  if (ran) RefreshCommandStates();
  return ran;
}

// The command is posted, not run. It runs later through the kCommandMessage handler registered in
// the constructor.
void MainFrame::PostCommand(int id) { MessageTable::Post(this, kCommandMessage, id); }

// The same snapshot also updates the status bar's connection indicator.
void MainFrame::RefreshCommandStates() {
  const MainState state = CurrentState();
  commands_.Refresh(state);
  status_bar_->SetOnline(state.online());
}

void MainFrame::SetStatusText(const QString& text) { status_bar_->SetText(text); }

QString MainFrame::StatusText() const { return status_bar_->Text(); }

// Order matters. The model is pointed at the new shown folder before anything reads rows, and the
// folder list is rebuilt through UM_REFRESH_FOLDERS. Row 0 is then selected quietly so the list
// posts no second UM_OPEN_FOLDER, and the folder is opened by a direct send.
void MainFrame::ShowHomeDirectoryFolders() {
  ShownFolder& shown = app_.ResetShownFolder();
  mail_model_->SetSource(&shown.list(), &shown.folder());
  body_->clear();
  messages_.Send(UM_REFRESH_FOLDERS);
  if (folder_list_->count() > 0) SelectFolderRow(0);
  messages_.Send(UM_OPEN_FOLDER, 0, -1);
}

void MainFrame::SetListFont(const ListFont& font) {
  list_font_ = font;
  // For example, a pixel height of 12 gives rows 13 high, the same as the delegate's and model's
  // default.
  const int row_height = font.pixel_height + 1;
  folder_list_->setFont(font.font);
  folder_delegate_->SetRowHeight(row_height);
  // doItemsLayout makes the view lay out again at once with the new row height, instead of waiting
  // for its next scheduled layout.
  folder_list_->doItemsLayout();
  mail_list_->setFont(font.font);
  mail_model_->SetRowHeight(row_height);
  mail_list_->doItemsLayout();
}

void MainFrame::ApplyBodyLook() {
  const Settings& settings = app_.settings();
  // The CP932 face name is converted first. The TypeWriter hint asks for a fixed-pitch fallback
  // when that face is missing.
  QFont font(FromCp932(settings.DispFontName()));
  font.setStyleHint(QFont::TypeWriter);
  // DispFontSize is in tenths of a point: 90 gives 9.0 pt, and any value below 1 gives 0.1 pt.
  font.setPointSizeF(std::max(1, settings.DispFontSize()) / 10.0);
  body_->setFont(font);
  QPalette palette = body_->palette();
  // The settings hold colours in BGR order. false reads the text colour and true reads the
  // background.
  const QColor text = ColorFromBgr(settings.DisplayColor(false));
  const QColor background = ColorFromBgr(settings.DisplayColor(true));
  // Both groups are set so the colours stay when the window loses focus. The disabled group is
  // left unchanged.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Base, background);
    palette.setColor(group, QPalette::Window, background);
  }
  body_->setPalette(palette);
  // With the editor's own background off and no document margin, the viewport's fill is the only
  // background. The text then starts exactly at the left margin.
  body_->setBackgroundVisible(false);
  body_->document()->setDocumentMargin(0);
  body_->viewport()->setAutoFillBackground(true);
  // The text keeps 5 pixels from the left edge; the margin shows the background colour.
  body_->SetLeftMargin(kBodyLeftMargin);
  body_->setAutoFillBackground(true);
  body_->viewport()->update();
}

int MainFrame::CaretRow() const {
  const QModelIndex current = mail_list_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Ranges may overlap or arrive in any order, so the rows are sorted and duplicates are dropped.
// For example, ranges 5–6 and 2–3 give {2, 3, 5, 6}.
std::vector<int> MainFrame::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : mail_list_->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// Sums the range heights without building a list. CurrentState calls this on every refresh.
int MainFrame::SelectedCount() const {
  int count = 0;
  for (const QItemSelectionRange& range : mail_list_->selectionModel()->selection()) {
    count += range.height();
  }
  return count;
}

// An out-of-range row clears both the selection and the current index. A valid row becomes the
// only selected row and the current row, and it is scrolled into view. Quiet stops currentChanged
// from posting UM_SHOW_MAIL.
void MainFrame::SelectMailRow(int row) {
  const Quiet quiet(quiet_selection_);
  QItemSelectionModel* selection = mail_list_->selectionModel();
  if (row < 0 || row >= mail_model_->rowCount()) {
    selection->clear();
    return;
  }
  const QModelIndex index = mail_model_->index(row);
  selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  mail_list_->scrollTo(index);
}

// Drops the selection but keeps the caret. The current index is set back with NoUpdate, which
// moves no selection, and Quiet means no mail is shown.
void MainFrame::ClearMailSelection() {
  const Quiet quiet(quiet_selection_);
  const QModelIndex current = mail_list_->selectionModel()->currentIndex();
  mail_list_->selectionModel()->clearSelection();
  if (current.isValid())
    mail_list_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

// Rows outside the model are ignored, so a stale row number does nothing.
void MainFrame::ScrollMailRowToTop(int row) {
  if (row < 0 || row >= mail_model_->rowCount()) return;
  mail_list_->scrollTo(mail_model_->index(row), QAbstractItemView::PositionAtTop);
}

// Row -1 clears the current row, and the handler ignores it twice over: for the guard and because
// the row is below zero.
void MainFrame::SelectFolderRow(int row) {
  const Quiet quiet(quiet_selection_);
  folder_list_->setCurrentRow(row);
}

// The name is stored as raw bytes under kFolderNameRole and returned unconverted. A missing row
// gives an empty string.
std::string MainFrame::FolderNameAt(int row) const {
  const QListWidgetItem* item = folder_list_->item(row);
  if (item == nullptr) return {};
  return item->data(kFolderNameRole).toByteArray().toStdString();
}

// A linear search over every row. The first match wins, and -1 means no row has that name.
int MainFrame::FolderRow(const std::string& name) const {
  for (int row = 0; row < folder_list_->count(); ++row) {
    if (FolderNameAt(row) == name) return row;
  }
  return -1;
}

// Returns false when no starter has been set.
bool MainFrame::StartNewMail(const std::string& address) {
  return new_mail_starter_ && new_mail_starter_(address);
}

// Only one pop-up menu exists at a time, because the previous one is deleted first. For an unknown
// id, popup_ becomes null.
QMenu* MainFrame::PopupMenu(int menu_id) {
  delete popup_;
  popup_ = BuildPopupMenu(menu_id, *this);
  return popup_;
}

// exec blocks until the menu closes. States are refreshed afterwards so the actions and the status
// bar match what a chosen command did.
void MainFrame::ShowPopup(int menu_id, QWidget* pane, const QPoint& local) {
  QMenu* menu = PopupMenu(menu_id);
  if (menu == nullptr) return;
  menu->exec(pane->mapToGlobal(local));
  RefreshCommandStates();
}

void MainFrame::ApplyPlacement(const Settings& settings) {
  // Any size below 1 becomes 1.
  resize(std::max(1, settings.WindowSizeX()), std::max(1, settings.WindowSizeY()));
  // Either coordinate at the default value leaves the place to the window system.
  if (settings.WindowPosX() != Settings::kDefaultPosition &&
      settings.WindowPosY() != Settings::kDefaultPosition) {
    move(settings.WindowPosX(), settings.WindowPosY());
  }
}

void MainFrame::ApplyPaneSizes(const Settings& settings) {
  // The splitters split exact pixel counts only once they have their own size.
  if (QLayout* frame_layout = layout()) frame_layout->activate();
  // In the columns style, the outer splitter sets the folder width and the inner one the mail list
  // height. The row style swaps them, because its outer splitter is vertical.
  if (frame_type_ == kFrameTypeColumns) {
    SplitAt(outer_splitter_, settings.ForderWindowSize());
    SplitAt(inner_splitter_, settings.MailListWindowSize());
  } else {
    SplitAt(outer_splitter_, settings.MailListWindowSize());
    SplitAt(inner_splitter_, settings.ForderWindowSize());
  }
}

WindowRect MainFrame::MainWindowNormalRect() const {
  // The restored rectangle also while minimised or maximised; the position is that of the
  // frame (what move() takes back), the size that of the window without its frame.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  // The offset from the frame's outer corner to the client area. For example, a border of 4 and a
  // title bar of 30 give (4, 30).
  const QPoint frame_offset = geometry().topLeft() - frameGeometry().topLeft();
  WindowRect rect;
  // For example, a normal geometry at (104, 130) sized 800×600, with that offset, gives left 100,
  // top 100, right 900 and bottom 700.
  rect.left = normal.x() - frame_offset.x();
  rect.top = normal.y() - frame_offset.y();
  rect.right = rect.left + normal.width();
  rect.bottom = rect.top + normal.height();
  return rect;
}

int MainFrame::FolderPaneWidth() const { return folder_pane_->width(); }

int MainFrame::MailListPaneHeight() const { return mail_pane_->height(); }

// The message table gets the first chance at each event. Events it does not handle go on to
// QMainWindow.
bool MainFrame::event(QEvent* event) {
  if (messages_.HandleEvent(event)) return true;
  return QMainWindow::event(event);
}

// The application decides. If it refuses, the event is ignored and the window stays open.
// Otherwise the close is accepted and then MainWindowClosed runs.
void MainFrame::closeEvent(QCloseEvent* event) {
  if (!app_.MainWindowCloseRequested()) {
    event->ignore();
    return;
  }
  event->accept();
  app_.MainWindowClosed();
}

// Every key press reaches the status bar first, for its lock-key display, and then goes on to
// normal handling.
void MainFrame::keyPressEvent(QKeyEvent* event) {
  status_bar_->LockKeyPressed(*event);
  QMainWindow::keyPressEvent(event);
}

}  // namespace mirl
