/*
 * Edits the reply, forward and generic message templates together with the quote mark and its name
 * option. SetTemplates copies a compose::MessageTemplates record into the widgets, turning stored
 * CP932 text with CR LF line ends into editor text, and StoreInto writes the widgets back into a
 * record the other way. The dialog holds no record of its own. Each "not used" box disables its
 * text field through UpdateEnabled, and accept keeps the dialog open while the quote mark is too
 * long in CP932 bytes.
 */
#include "gui/compose/template_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <string>

#include "core/compose/compose_texts.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/compose/compose_command_resources.h"

namespace mirl {
namespace {

QPlainTextEdit* TemplateEdit(const char* name) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName(QString::fromLatin1(name));
  // Tab moves focus instead of inserting a tab, so keyboard users can leave the box; a tab
  // character cannot be typed here.
  edit->setTabChangesFocus(true);
  edit->setMinimumSize(360, 72);
  return edit;
}

QCheckBox* Check(const char* text, const char* name) {
  auto* check = new QCheckBox(QString::fromUtf8(text));
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

// Stored texts end their lines with CR LF, as an edit control gives them.
QString EditText(const std::string& stored) {
  // For example, stored "Dear\r\nAll" shows as "Dear\nAll"; any lone CR is dropped as well.
  QString text = FromCp932(stored);
  text.remove(u'\r');
  return text;
}

std::string StoredText(const QPlainTextEdit& edit) {
  QString text = edit.toPlainText();
  // The reverse of EditText: "a\nb" is stored as "a\r\nb", so text whose lines ended in CR LF
  // comes back in its stored form.
  text.replace(u'\n', QStringLiteral("\r\n"));
  return ToCp932(text);
}

}  // namespace

TemplateDialog::TemplateDialog(Application& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("dialog_%1").arg(kTemplateDialogId));
  setWindowTitle(QString::fromUtf8(kTemplateDialogTitle));

  auto* reply = new QGroupBox(QString::fromUtf8("返信ﾒｯｾｰｼﾞ"));
  no_reply_ = Check("使用しない", "no_reply_template");  // 1069
  reply_text_ = TemplateEdit("reply_template");          // 1064
  auto* mark_label = new QLabel(QString::fromUtf8("引用符:"));
  quote_mark_ = new QLineEdit;
  quote_mark_->setObjectName(QStringLiteral("quote_mark"));  // 1065
  quote_mark_->setMaximumWidth(48);
  mark_label->setBuddy(quote_mark_);
  quote_with_name_ = Check("引用符に名前を付ける", "quote_with_name");  // 1066
  auto* reply_layout = new QGridLayout(reply);
  reply_layout->addWidget(no_reply_, 0, 0, 1, 4);
  reply_layout->addWidget(reply_text_, 1, 0, 1, 4);
  reply_layout->addWidget(mark_label, 2, 0);
  reply_layout->addWidget(quote_mark_, 2, 1);
  reply_layout->addWidget(quote_with_name_, 2, 2);
  reply_layout->setColumnStretch(3, 1);

  auto* forward = new QGroupBox(QString::fromUtf8("転送ﾒｯｾｰｼﾞ"));
  no_forward_ = Check("使用しない", "no_forward_template");  // 1068
  forward_text_ = TemplateEdit("forward_template");          // 1067
  auto* forward_layout = new QVBoxLayout(forward);
  forward_layout->addWidget(no_forward_);
  forward_layout->addWidget(forward_text_);

  auto* generic = new QGroupBox(QString::fromUtf8("一般ﾒｯｾｰｼﾞ"));
  no_generic_ = Check("使用しない", "no_generic_template");                   // 1070
  no_generic_on_file_ = Check("ﾌｧｲﾙ読込時は使わない", "no_generic_on_file");  // 1072
  generic_text_ = TemplateEdit("generic_template");                           // 1071
  auto* generic_layout = new QGridLayout(generic);
  generic_layout->addWidget(no_generic_, 0, 0);
  generic_layout->addWidget(no_generic_on_file_, 0, 1);
  generic_layout->addWidget(generic_text_, 1, 0, 1, 3);
  generic_layout->setColumnStretch(2, 1);

  auto* macros =
      new QLabel(QString::fromUtf8("$F: 送信者    $S: 題名    $M: ﾒｯｾｰｼﾞID    $D: 日付\n"
                                   "$N: 本名    $A: ﾒｰﾙｱﾄﾞﾚｽ    $T: 現在の日時"));
  macros->setObjectName(QStringLiteral("macro_list"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(reply);
  layout->addWidget(forward);
  layout->addWidget(generic);
  layout->addWidget(macros);
  layout->addWidget(MakeOkCancelButtons(this));

  // Only the three "not used" boxes are connected; the on-file box enables nothing, so it needs no
  // handler.
  for (QCheckBox* check : {no_reply_, no_forward_, no_generic_})
    connect(check, &QCheckBox::toggled, this, &TemplateDialog::UpdateEnabled);
  // Called once so the enabled states match the initially unchecked boxes before SetTemplates
  // runs.
  UpdateEnabled();
}

void TemplateDialog::SetTemplates(const compose::MessageTemplates& templates) {
  // Only a stored 1 checks a box; any other value shows unchecked and is written back as 0 if
  // StoreInto runs.
  no_reply_->setChecked(templates.NotUseReplayMsg() == 1);
  reply_text_->setPlainText(EditText(templates.ReplayMsg()));
  quote_mark_->setText(FromCp932(templates.Char()));
  quote_with_name_->setChecked(templates.UseUserName() == 1);
  no_forward_->setChecked(templates.NotUseForwardMsg() == 1);
  forward_text_->setPlainText(EditText(templates.ForwardMsg()));
  no_generic_->setChecked(templates.NotUseGenericMsg() == 1);
  no_generic_on_file_->setChecked(templates.NotUseReadFile() == 1);
  generic_text_->setPlainText(EditText(templates.GenericMsg()));
  // setChecked emits toggled only when the state changes, so this call covers boxes that kept
  // their state.
  UpdateEnabled();
}

// Every field is written, including the text of disabled templates, so turning a template off
// keeps its text.
void TemplateDialog::StoreInto(compose::MessageTemplates& templates) const {
  templates.SetNotUseReplayMsg(no_reply_->isChecked() ? 1 : 0);
  templates.SetReplayMsg(StoredText(*reply_text_));
  templates.SetChar(ToCp932(quote_mark_->text()));
  templates.SetUseUserName(quote_with_name_->isChecked() ? 1 : 0);
  templates.SetNotUseForwardMsg(no_forward_->isChecked() ? 1 : 0);
  templates.SetForwardMsg(StoredText(*forward_text_));
  templates.SetNotUseGenericMsg(no_generic_->isChecked() ? 1 : 0);
  templates.SetNotUseReadFile(no_generic_on_file_->isChecked() ? 1 : 0);
  templates.SetGenericMsg(StoredText(*generic_text_));
}

void TemplateDialog::accept() {
  // The length is counted in CP932 bytes, so a full-width character counts as two. Returning
  // without QDialog::accept leaves the dialog open with the mark selected for correction.
  if (ToCp932(quote_mark_->text()).size() > compose::kMaxQuoteMarkChars) {
    app_.ShowMessage(QString::fromUtf8(kStrQuoteMarkTooLong).arg(compose::kMaxQuoteMarkChars),
                     {MessageButtons::kOk, MessageIcon::kExclamation});
    quote_mark_->setFocus();
    quote_mark_->selectAll();
    return;
  }
  QDialog::accept();
}

void TemplateDialog::UpdateEnabled() {
  reply_text_->setEnabled(!no_reply_->isChecked());
  forward_text_->setEnabled(!no_forward_->isChecked());
  generic_text_->setEnabled(!no_generic_->isChecked());
  // The on-file option only matters while the generic template is in use, so it is disabled along
  // with the generic text; its checked state is kept.
  no_generic_on_file_->setEnabled(!no_generic_->isChecked());
}

}  // namespace mirl
