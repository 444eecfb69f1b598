/*
 * Lets the user edit a list of attachment paths. The caller fills it with SetFiles, runs it and
 * reads the result back with Files. Browse appends a file picked through the application's prompt,
 * starting in the home directory, and Delete removes the current row. The list widget is the only
 * store of the paths.
 */
#include "gui/compose/attachment_list_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/prompt.h"
#include "gui/compose/editor_resources.h"
#include "gui/compose/editor_text.h"
#include "lib/platform/file_name.h"

namespace mirl {

AttachmentListDialog::AttachmentListDialog(Application& app, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kAttachmentDialogId));
  setWindowTitle(QString::fromUtf8(kAttachmentDialogTitle));
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("control_%1").arg(kAttachmentListControl));
  // The list uses the application's large list font.
  list_->setFont(app_.large_list_font().font);
  list_->setMinimumSize(360, 160);
  auto* browse = new QPushButton(QString::fromUtf8("参照(&B)..."));
  browse->setObjectName(QStringLiteral("control_%1").arg(kBrowseControl));
  auto* remove = new QPushButton(QString::fromUtf8("削除(&D)"));
  remove->setObjectName(QStringLiteral("control_%1").arg(kDeleteControl));
  auto* close = new QPushButton(QString::fromUtf8("閉じる"));
  close->setObjectName(QStringLiteral("close"));
  close->setDefault(true);
  connect(browse, &QPushButton::clicked, this, &AttachmentListDialog::Browse);
  connect(remove, &QPushButton::clicked, this, &AttachmentListDialog::DeleteSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(browse);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

void AttachmentListDialog::SetFiles(const QStringList& files) {
  list_->clear();
  for (const QString& file : files) {
    // Empty entries are dropped, so Files can return fewer paths than SetFiles was given.
    if (!file.isEmpty()) list_->addItem(file);
  }
}

QStringList AttachmentListDialog::Files() const {
  QStringList files;
  // The paths come back in row order, which is the order they were added.
  for (int row = 0; row < list_->count(); ++row) files << list_->item(row)->text();
  return files;
}

void AttachmentListDialog::Browse() {
  // The chooser opens in the settings' home directory, converted to the platform's native path
  // form.
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  const QString path = app_.prompt().OpenFileName(this, QString::fromUtf8(kStrAttachTitle), home,
                                                  FileDialogFilter(kStrAllFilesFilter));
  // A cancelled chooser returns an empty path; a path already in the list is not added a second
  // time.
  if (path.isEmpty() || Files().contains(path)) return;
  list_->addItem(path);
  // The new row becomes current, so Delete would remove it next.
  list_->setCurrentRow(list_->count() - 1);
}

void AttachmentListDialog::DeleteSelected() {
  const int row = list_->currentRow();
  // currentRow is -1 when no row is current. takeItem hands over the item, so it is deleted here.
  if (row >= 0) delete list_->takeItem(row);
}

}  // namespace mirl
