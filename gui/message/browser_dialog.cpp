/*
 * A one-field dialog for the browser's program path. SetPath fills it before the dialog runs, and
 * Path reads it after OK. The Browse button replaces it with a file picked in a file-open prompt
 * that starts in the home directory.
 */
#include "gui/message/browser_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/prompt.h"
#include "lib/platform/file_name.h"

namespace mirl {

BrowserDialog::BrowserDialog(Application& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kBrowserDialogId));
  setWindowTitle(QString::fromUtf8(kBrowserDialogTitle));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(QString::fromUtf8("使用ﾌﾞﾗｳｻﾞ:"));
  path_ = new QLineEdit;
  path_->setObjectName(QStringLiteral("browser_path"));  // 1074
  path_->setMinimumWidth(280);
  label->setBuddy(path_);
  auto* browse = new QPushButton(QString::fromUtf8("参照(&B)..."));
  browse->setObjectName(QStringLiteral("browse"));  // 1075
  // With auto-default off, pressing Enter in the path field does not trigger the file prompt.
  browse->setAutoDefault(false);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(path_, 0, 1);
  layout->addWidget(browse, 0, 2);
  layout->addWidget(buttons, 1, 0, 1, 3);
  connect(browse, &QPushButton::clicked, this, &BrowserDialog::Browse);
}

void BrowserDialog::SetPath(const QString& path) {
  path_->setText(path);
  // The path is selected and focused, so typing replaces it at once.
  path_->selectAll();
  path_->setFocus();
}

QString BrowserDialog::Path() const { return path_->text(); }

void BrowserDialog::Browse() {
  // Programs have no extension here: every file is offered.
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  const QString chosen = app_.prompt().OpenFileName(this, QString::fromUtf8(kStrProgramBrowseTitle),
                                                    home, QString::fromUtf8("ﾌﾟﾛｸﾞﾗﾑ (*)"));
  // A cancelled prompt returns an empty name and leaves the typed path as it was.
  if (!chosen.isEmpty()) path_->setText(chosen);
}

}  // namespace mirl
