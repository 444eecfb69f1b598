#include "gui/app/main_frame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <algorithm>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"

namespace mirl {
namespace {

// Split style 0 puts the folder list beside the mail list and the body; style 1 (and any
// value we do not know) puts the folder list and the mail list in a row above the body.
constexpr int kFrameTypeColumns = 0;

QListWidget* MakeListPane(const char* name, const ListFont& font, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(font.font);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setUniformItemSizes(true);
  return list;
}

// Sizes for a splitter of two panes: the first gets `first` pixels, the second the rest.
void SplitAt(QSplitter* splitter, int first) {
  const int total =
      splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
  const int available = std::max(0, total - splitter->handleWidth());
  first = std::clamp(first, 0, available);
  splitter->setSizes({first, available - first});
}

}  // namespace

MainFrame::MainFrame(Application& app, const ListFont& list_font)
    : app_(app), list_font_(list_font), commands_(this, [this](int id) { ExecuteCommand(id); }) {
  setObjectName(QString::fromLatin1(kMainWindowClass));
  setWindowTitle(QString::fromUtf8(kMainTitle));
  setWindowIcon(QIcon(QStringLiteral(":/icons/mirl3.png")));
  messages_.Register(kCommandMessage,
                     [this](qintptr id, qintptr) { ExecuteCommand(static_cast<int>(id)); });
  BuildPanes(app_.settings().FrameType());
  BuildStatusBar();
}

void MainFrame::BuildPanes(int frame_type) {
  frame_type_ = frame_type == kFrameTypeColumns ? kFrameTypeColumns : 1;
  const Qt::Orientation outer = frame_type_ == kFrameTypeColumns ? Qt::Horizontal : Qt::Vertical;
  const Qt::Orientation inner = frame_type_ == kFrameTypeColumns ? Qt::Vertical : Qt::Horizontal;
  outer_splitter_ = new QSplitter(outer, this);
  outer_splitter_->setChildrenCollapsible(false);
  inner_splitter_ = new QSplitter(inner);
  inner_splitter_->setChildrenCollapsible(false);

  folder_list_ = MakeListPane("folder_list", list_font_, nullptr);
  mail_list_ = MakeListPane("mail_list", list_font_, nullptr);
  mail_list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  body_ = new QPlainTextEdit;
  body_->setObjectName(QStringLiteral("body"));
  body_->setReadOnly(true);
  body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const Settings& settings = app_.settings();
  QFont body_font(FromCp932(settings.DispFontName()));
  body_font.setPointSizeF(std::max(1, settings.DispFontSize()) / 10.0);
  body_->setFont(body_font);

  // The folder pane and the mail list keep their sizes when the window is resized; the
  // body takes what is left.
  if (frame_type_ == kFrameTypeColumns) {
    outer_splitter_->addWidget(folder_list_);
    outer_splitter_->addWidget(inner_splitter_);
    inner_splitter_->addWidget(mail_list_);
    inner_splitter_->addWidget(body_);
  } else {
    outer_splitter_->addWidget(inner_splitter_);
    outer_splitter_->addWidget(body_);
    inner_splitter_->addWidget(folder_list_);
    inner_splitter_->addWidget(mail_list_);
  }
  outer_splitter_->setStretchFactor(0, 0);
  outer_splitter_->setStretchFactor(1, 1);
  inner_splitter_->setStretchFactor(0, 0);
  inner_splitter_->setStretchFactor(1, 1);
  setCentralWidget(outer_splitter_);
}

void MainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setFont(app_.small_list_font().font);
  status_message_ = new QLabel(QString::fromUtf8(kStrReady));
  status_message_->setObjectName(QStringLiteral("status_message"));
  status_connection_ = new QLabel;
  status_connection_->setObjectName(QStringLiteral("status_connection"));
  bar->addWidget(status_message_, 1);
  bar->addPermanentWidget(status_connection_);
  status_connection_->setText(QString::fromUtf8(kStatusNoConnect));
}

MainState MainFrame::CurrentState() const {
  MainState state;
  state.connection = app_.settings().connection_state();
  return state;
}

bool MainFrame::ExecuteCommand(int id) {
  const bool ran = commands_.Execute(id, CurrentState());
  if (ran) RefreshCommandStates();
  return ran;
}

void MainFrame::PostCommand(int id) { MessageTable::Post(this, kCommandMessage, id); }

void MainFrame::RefreshCommandStates() {
  const MainState state = CurrentState();
  commands_.Refresh(state);
  status_connection_->setText(
      QString::fromUtf8(state.online() ? kStatusConnected : kStatusNoConnect));
}

void MainFrame::SetStatusText(const QString& text) { status_message_->setText(text); }

void MainFrame::ShowHomeDirectoryFolders() {
  messages_.Send(UM_REFRESH_FOLDERS);
  if (folder_list_->count() > 0) folder_list_->setCurrentRow(0);
  messages_.Send(UM_OPEN_FOLDER, 0, -1);
}

void MainFrame::ApplyPlacement(const Settings& settings) {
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
  const QPoint frame_offset = geometry().topLeft() - frameGeometry().topLeft();
  WindowRect rect;
  rect.left = normal.x() - frame_offset.x();
  rect.top = normal.y() - frame_offset.y();
  rect.right = rect.left + normal.width();
  rect.bottom = rect.top + normal.height();
  return rect;
}

int MainFrame::FolderPaneWidth() const { return folder_list_->width(); }

int MainFrame::MailListPaneHeight() const { return mail_list_->height(); }

bool MainFrame::event(QEvent* event) {
  if (messages_.HandleEvent(event)) return true;
  return QMainWindow::event(event);
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (!app_.MainWindowCloseRequested()) {
    event->ignore();
    return;
  }
  event->accept();
  app_.MainWindowClosed();
}

}  // namespace mirl
