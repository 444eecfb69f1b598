/*
 * Holds the external-editor settings. A checkbox switches the program line, the browse button and
 * the end-detection group on and off, and two radio buttons choose automatic or manual end.
 * SetValues fills the widgets and Values reads them back. accept refuses OK while the checkbox is
 * on and the command line yields no program. Browse turns a chosen file into a command line
 * through ProgramCommand, which quotes the path where needed so that SplitEditorCommand reads it
 * back as a single program word.
 */
#include "gui/compose/external_editor_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/prompt.h"
#include "gui/compose/compose_command_resources.h"
#include "gui/compose/external_editor.h"
#include "lib/platform/file_name.h"

namespace mirl {

ExternalEditorDialog::ExternalEditorDialog(Application& app, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kExternalEditorDialogId));
  setWindowTitle(QString::fromUtf8(kExternalEditorDialogTitle));

  use_external_ = new QCheckBox(QString::fromUtf8("電文作成に外部ｴﾃﾞｨﾀを使用"));
  use_external_->setObjectName(QStringLiteral("use_external_editor"));  // 1096
  auto* label = new QLabel(QString::fromUtf8("使用ｴﾃﾞｨﾀ:"));
  editor_ = new QLineEdit;
  editor_->setObjectName(QStringLiteral("editor"));  // 1033
  editor_->setMinimumWidth(280);
  label->setBuddy(editor_);
  browse_ = new QPushButton(QString::fromUtf8("参照(&B)..."));
  browse_->setObjectName(QStringLiteral("browse"));  // 1075
  // Not auto-default, so Enter in the dialog does not open the file chooser while the browse
  // button has the focus.
  browse_->setAutoDefault(false);

  end_group_ = new QGroupBox(QString::fromUtf8("ｴﾃﾞｨﾀ終了判定"));
  auto_end_ = new QRadioButton(QString::fromUtf8("自動(&A)"));
  auto_end_->setObjectName(QStringLiteral("end_automatic"));  // 1097
  manual_end_ = new QRadioButton(QString::fromUtf8("手動(&M)"));
  manual_end_->setObjectName(QStringLiteral("end_manual"));  // 1098
  auto* end_layout = new QHBoxLayout(end_group_);
  end_layout->addWidget(auto_end_);
  end_layout->addWidget(manual_end_);
  end_layout->addStretch();

  auto* layout = new QGridLayout(this);
  layout->addWidget(use_external_, 0, 0, 1, 3);
  layout->addWidget(label, 1, 0);
  layout->addWidget(editor_, 1, 1);
  layout->addWidget(browse_, 1, 2);
  layout->addWidget(end_group_, 2, 0, 1, 3);
  layout->addWidget(MakeOkCancelButtons(this), 3, 0, 1, 3);

  // Every toggle of the checkbox recomputes which of the other controls can be used.
  connect(use_external_, &QCheckBox::toggled, this, &ExternalEditorDialog::UpdateEnabled);
  connect(browse_, &QPushButton::clicked, this, &ExternalEditorDialog::Browse);
  // Automatic end is the start value, so a dialog that never gets SetValues still has one of the
  // two buttons checked.
  auto_end_->setChecked(true);
  UpdateEnabled();
}

// UpdateEnabled is called here as well, because setChecked emits toggled only when the state
// actually changes.
void ExternalEditorDialog::SetValues(const ExternalEditorValues& values) {
  use_external_->setChecked(values.use_external);
  // Without a program of the user's own, the desktop's text editor is offered.
  editor_->setText(EffectiveEditorCommand(values.editor));
  (values.manual_end ? manual_end_ : auto_end_)->setChecked(true);
  UpdateEnabled();
}

// SplitEditorCommand decides. "   " gives no words, and "''" gives one empty word, so both leave
// the program empty and OK is refused with a beep.
void ExternalEditorDialog::accept() {
  // Writing in an external editor needs one to start.
  if (use_external_->isChecked() && SplitEditorCommand(editor_->text()).program.isEmpty()) {
    QApplication::beep();
    editor_->setFocus();
    return;
  }
  QDialog::accept();
}

// Returns the field as it stands, so a desktop editor that SetValues filled in comes back as if
// the user had typed it.
ExternalEditorValues ExternalEditorDialog::Values() const {
  return {use_external_->isChecked(), editor_->text(), manual_end_->isChecked()};
}

void ExternalEditorDialog::UpdateEnabled() {
  const bool on = use_external_->isChecked();
  editor_->setEnabled(on);
  browse_->setEnabled(on);
  end_group_->setEnabled(on);
}

void ExternalEditorDialog::Browse() {
  // Programs carry no extension here: every file is offered, and the chosen one must exist.
  const QString home = QString::fromStdString(platform::NativePath(app_.settings().HomeDir()));
  const QString chosen = app_.prompt().OpenFileName(this, QString::fromUtf8(kStrProgramBrowseTitle),
                                                    home, QString::fromUtf8("ﾌﾟﾛｸﾞﾗﾑ (*)"));
  if (chosen.isEmpty()) return;
  editor_->setText(ProgramCommand(chosen));
  editor_->selectAll();
  editor_->setFocus();
}

// Example: "/opt/my ed/run" becomes "'/opt/my ed/run'". "/a/it's" becomes "'/a/it'\''s'", which
// SplitEditorCommand reads as the single word "/a/it's". An empty path is not plain and gives
// "''", an empty program that accept refuses.
QString ProgramCommand(const QString& path) {
  bool plain = !path.isEmpty();
  for (const QChar c : path) {
    if (c.isSpace() || c == u'\'' || c == u'"' || c == u'\\') plain = false;
  }
  if (plain) return path;
  // Single quotes take everything as it stands; a quote itself is closed, escaped, reopened.
  QString quoted = path;
  quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

}  // namespace mirl
