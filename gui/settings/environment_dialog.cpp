/*
 * Builds the environment-settings dialog from line edits, check boxes and three code radio buttons
 * in three groups. It is loaded from EnvironmentValues and read back in CP932. The connection
 * details have no widgets here: they live in profile_, are copied in by SetValues, are replaced
 * only when the details dialog returns OK, and are handed out by Values. The check interval is
 * held the same way in accepted_interval_, which CheckInterval refreshes. OK runs the checks in
 * order and stops at the first failure, reported through Reject.
 */
#include "gui/settings/environment_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/prompt.h"
#include "gui/settings/connection_profile_dialog.h"
#include "gui/settings/settings_resources.h"

namespace mirl {
namespace {

QLineEdit* MakeEdit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QCheckBox* MakeCheck(const char* name, const char* text) {
  auto* check = new QCheckBox(QString::fromUtf8(text));
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

void AddRow(QFormLayout* form, const char* label, QWidget* field) {
  auto* text = new QLabel(QString::fromUtf8(label));
  text->setBuddy(field);
  form->addRow(text, field);
}

// An unsigned decimal number, blanks around it allowed. Numbers too large for an int come
// back as INT_MAX so that the range check rejects them.
bool ParseUnsigned(const QString& text, int& value) {
  const QString digits = text.trimmed();
  // Blank text is not a number, so an empty field gets the not-a-number message rather than the
  // range message.
  if (digits.isEmpty()) return false;
  long long number = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return false;
    // Clamping at every digit keeps number at or below INT_MAX, so number * 10 cannot overflow;
    // "99999999999" ends as INT_MAX and fails the range check. A sign, an inner blank or any other
    // non-digit returns false, so "-5" and "1 5" are not numbers.
    number = std::min<long long>(number * 10 + (c.unicode() - u'0'), INT_MAX);
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace

EnvironmentDialog::EnvironmentDialog(Application& app, QWidget* parent)
    : QDialog(parent), app_(app) {
  // With kEnvironmentDialogId 111, the object name is dialog_111.
  setObjectName(QStringLiteral("dialog_%1").arg(kEnvironmentDialogId));
  setWindowTitle(QString::fromUtf8(kEnvironmentDialogTitle));

  server_ = MakeEdit("server");
  user_name_ = MakeEdit("user_name");
  home_dir_ = MakeEdit("home_dir");
  data_base_ = MakeEdit("data_base");
  use_local_ = MakeCheck("use_local", "ﾛｰｶﾙﾃﾞｰﾀを使用");
  mail_adr_ = MakeEdit("mail_adr");
  real_user_name_ = MakeEdit("real_user_name");
  check_interval_ = MakeEdit("check_interval");
  check_interval_->setMaximumWidth(60);
  post_top_ = MakeCheck("post_top", "ﾒｰﾙが来たらﾎﾟｯﾌﾟｱｯﾌﾟ");
  mail_del_ = MakeCheck("mail_del", "ﾎｽﾄのﾒｰﾙは削除する");
  mail_read_ = MakeCheck("mail_read", "既読ﾒｰﾙも読み込む");

  auto* host_group = new QGroupBox(QString::fromUtf8("接続HOSTの設定"));
  auto* host_form = new QFormLayout(host_group);
  AddRow(host_form, "ｻｰﾊﾞｰ(&S):", server_);
  AddRow(host_form, "ﾛｸﾞｲﾝ名(&L):", user_name_);
  AddRow(host_form, "ﾎｰﾑﾃﾞｨﾚｸﾄﾘ(&H):", home_dir_);
  auto* profile_button = new QPushButton(QString::fromUtf8(kConnectionProfileButton));
  profile_button->setObjectName(QStringLiteral("connection_profile_button"));
  // Not an auto-default button, so focusing it does not make Enter open the details dialog instead
  // of accepting.
  profile_button->setAutoDefault(false);
  connect(profile_button, &QPushButton::clicked, this, &EnvironmentDialog::EditConnectionProfile);
  host_form->addRow(QString(), profile_button);

  auto* data_group = new QGroupBox(QString::fromUtf8("ﾃﾞｰﾀﾍﾞｰｽの設定"));
  auto* data_form = new QFormLayout(data_group);
  AddRow(data_form, "ﾃﾞｰﾀﾍﾞｰｽ(&D):", data_base_);
  data_form->addRow(QString(), use_local_);

  auto* code_group = new QGroupBox(QString::fromUtf8("送信ﾒｰﾙの漢字ｺｰﾄﾞ"));
  auto* code_row = new QHBoxLayout(code_group);
  // The radio button index is the stored mail_code, so the order here must stay EUC, JIS, SJIS.
  const char* const code_names[3] = {"code_euc", "code_jis", "code_sjis"};
  const char* const code_texts[3] = {"EUCｺｰﾄﾞ(&U)", "JISｺｰﾄﾞ(&J)", "SJISｺｰﾄﾞ(&I)"};
  for (int i = 0; i < 3; ++i) {
    // The buttons all end up with code_group as parent, so they are mutually exclusive and
    // checking one clears the others.
    code_buttons_[i] = new QRadioButton(QString::fromUtf8(code_texts[i]));
    code_buttons_[i]->setObjectName(QString::fromLatin1(code_names[i]));
    code_row->addWidget(code_buttons_[i]);
  }

  auto* interval_row = new QHBoxLayout;
  interval_row->addWidget(check_interval_);
  interval_row->addWidget(new QLabel(QString::fromUtf8("分毎")));
  interval_row->addStretch(1);

  auto* mail_group = new QGroupBox(QString::fromUtf8("ﾒｰﾙの設定"));
  auto* mail_form = new QFormLayout(mail_group);
  AddRow(mail_form, "ﾒｰﾙｱﾄﾞﾚｽ(&R):", mail_adr_);
  AddRow(mail_form, "本名(&N):", real_user_name_);
  mail_form->addRow(code_group);
  auto* interval_label = new QLabel(QString::fromUtf8("ﾒｰﾙ到着通知(&T):"));
  interval_label->setBuddy(check_interval_);
  mail_form->addRow(interval_label, interval_row);
  mail_form->addRow(post_top_);
  mail_form->addRow(mail_del_);
  mail_form->addRow(mail_read_);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(host_group);
  layout->addWidget(data_group);
  layout->addWidget(mail_group);
  layout->addWidget(buttons);
  setMinimumWidth(420);
}

void EnvironmentDialog::SetValues(const EnvironmentValues& values) {
  server_->setText(FromCp932(values.server));
  user_name_->setText(FromCp932(values.user_name));
  home_dir_->setText(FromCp932(values.home_dir));
  data_base_->setText(FromCp932(values.data_base));
  use_local_->setChecked(values.use_local);
  mail_adr_->setText(FromCp932(values.mail_adr));
  real_user_name_->setText(FromCp932(values.real_user_name));
  // An out-of-range code falls back to 1 (JIS). For example, code 5 checks the JIS button instead
  // of indexing past the array.
  const int code = values.mail_code >= 0 && values.mail_code <= 2 ? values.mail_code : 1;
  code_buttons_[code]->setChecked(true);
  check_interval_->setText(QString::number(values.mail_check_minutes));
  // Values returns this until CheckInterval accepts a new interval, so a dialog cancelled without
  // OK reports the loaded interval.
  accepted_interval_ = values.mail_check_minutes;
  post_top_->setChecked(values.post_top);
  mail_del_->setChecked(values.mail_del);
  mail_read_->setChecked(values.mail_read);
  profile_ = values.profile;
}

EnvironmentValues EnvironmentDialog::Values() const {
  EnvironmentValues values;
  values.server = ToCp932(server_->text());
  values.user_name = ToCp932(user_name_->text());
  values.home_dir = ToCp932(home_dir_->text());
  values.data_base = ToCp932(data_base_->text());
  values.use_local = use_local_->isChecked();
  values.mail_adr = ToCp932(mail_adr_->text());
  values.real_user_name = ToCp932(real_user_name_->text());
  values.mail_code = 1;
  for (int i = 0; i < 3; ++i) {
    // Starts at 1, so JIS is returned if no button is checked; otherwise the index of the checked
    // button wins.
    if (code_buttons_[i]->isChecked()) values.mail_code = i;
  }
  values.mail_check_minutes = accepted_interval_;
  values.post_top = post_top_->isChecked();
  values.mail_del = mail_del_->isChecked();
  values.mail_read = mail_read_->isChecked();
  values.profile = profile_;
  return values;
}

QString EnvironmentDialog::HomeDirText() const { return home_dir_->text(); }

void EnvironmentDialog::accept() {
  // Settings are stored in CP932: text it cannot hold is refused, never stored as 〓.
  const bool valid =
      CheckInterval() && CheckCharacters(home_dir_, "ﾎｰﾑﾃﾞｨﾚｸﾄﾘ") &&
      CheckCharacters(server_, "ｻｰﾊﾞｰ名") && CheckCharacters(real_user_name_, "本名") &&
      CheckCharacters(data_base_, "ﾃﾞｰﾀﾍﾞｰｽ名") && CheckCharacters(user_name_, "ﾛｸﾞｲﾝ名") &&
      CheckCharacters(mail_adr_, "ﾒｰﾙｱﾄﾞﾚｽ") &&
      CheckLength(home_dir_, kMaxHomeDirBytes, kStrHomeDirTooLong) &&
      CheckLength(server_, kMaxServerBytes, kStrServerTooLong) &&
      CheckLength(real_user_name_, kMaxRealUserNameBytes, kStrRealNameTooLong) &&
      CheckLength(data_base_, kMaxDataBaseBytes, kStrDataBaseTooLong) &&
      CheckLength(user_name_, kMaxUserNameBytes, kStrUserNameTooLong) &&
      CheckLength(mail_adr_, kMaxMailAdrBytes, kStrMailAdrTooLong);
  // The && chain stops at the first failure, which has already shown its message and focused its
  // field. Because CheckInterval runs first, accepted_interval_ is updated even when a later check
  // keeps the dialog open. Character checks come before length checks, so unstorable text is
  // reported as such rather than as too long.
  if (valid) QDialog::accept();
}

bool EnvironmentDialog::CheckInterval() {
  int minutes = 0;
  if (!ParseUnsigned(check_interval_->text(), minutes)) {
    Reject(check_interval_, QString::fromUtf8(kStrIntervalNotNumber));
    return false;
  }
  // With limits 3 and 60, "2" and "61" are refused and "60" is accepted.
  if (minutes < kMinMailCheckMinutes || minutes > kMaxMailCheckMinutes) {
    Reject(
        check_interval_,
        QString::fromUtf8(kStrIntervalRange).arg(kMinMailCheckMinutes).arg(kMaxMailCheckMinutes));
    return false;
  }
  // Stored only after both checks pass; Values reads it.
  accepted_interval_ = minutes;
  return true;
}

bool EnvironmentDialog::CheckCharacters(QLineEdit* edit, const char* field) {
  const std::vector<CharOutsideCp932> found = FindCharsOutsideCp932(edit->text());
  if (found.empty()) return true;
  QString characters;
  for (const CharOutsideCp932& one : found) {
    // Each offending character is listed once, in the order it was first found, however often the
    // text repeats it.
    if (!characters.contains(one.character)) characters += one.character;
  }
  Reject(edit,
         QString::fromUtf8(kStrCharactersNotStorable).arg(QString::fromUtf8(field), characters));
  return false;
}

bool EnvironmentDialog::CheckLength(QLineEdit* edit, std::size_t max_bytes, const char* message) {
  // Measured in CP932 bytes of the untrimmed text, so a double-byte character such as a kanji
  // counts as two against the limit.
  if (ToCp932(edit->text()).size() <= max_bytes) return true;
  // %1 is the byte limit, for example 64 for the server name.
  Reject(edit, QString::fromUtf8(message).arg(max_bytes));
  return false;
}

void EnvironmentDialog::EditConnectionProfile() {
  // A fresh details dialog is built each time and loaded from profile_; Cancel there leaves
  // profile_ untouched. Edits kept here are still dropped if the environment dialog itself is not
  // accepted, since its values are then never read.
  ConnectionProfileDialog dialog(app_, this);
  dialog.SetValues(profile_);
  if (app_.prompt().RunDialog(dialog) == QDialog::Accepted) profile_ = dialog.Values();
}

// Common failure path of every check: it shows a warning with an OK button and an exclamation
// icon, then focuses and selects the whole field so that typing replaces the refused text.
void EnvironmentDialog::Reject(QLineEdit* edit, const QString& message) {
  app_.ShowMessage(message, {MessageButtons::kOk, MessageIcon::kExclamation});
  edit->setFocus();
  edit->selectAll();
}

}  // namespace mirl
