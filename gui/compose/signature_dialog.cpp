/*
 * Implements the signature dialog, which lists the signature files that compose::ListSignatures
 * returns for the home directory and keeps each entry's raw CP932 file name in the item's data
 * beside its decoded display text. Picking an entry goes through Select, which asks before
 * dropping unsaved text and otherwise shows the file's name and lines through Load. Save writes
 * the text under the typed name plus the signature suffix, then adds or reselects the list entry.
 * Delete removes the file and then its entry. Changes the dialog makes to the list itself run
 * under QSignalBlocker, so they never re-enter Select.
 */
#include "gui/compose/signature_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <vector>

#include "core/compose/compose_texts.h"
#include "core/compose/signature_files.h"
#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/compose/compose_command_resources.h"

namespace mirl {
namespace {

// The raw CP932 file name is stored under this role, so lookups and file calls compare the exact
// bytes rather than the text decoded for display.
constexpr int kFileNameRole = Qt::UserRole;

std::string FileNameOf(const QListWidgetItem* item) {
  return item->data(kFileNameRole).toByteArray().toStdString();
}

// None of these buttons becomes the dialog's default when focused, so pressing Enter in the name
// field does not press Save or Delete.
QPushButton* Button(const char* text, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The home directory is read once here; listing, loading, saving and deleting all use this copy.
SignatureDialog::SignatureDialog(Application& app, QWidget* parent)
    : QDialog(parent), app_(app), home_dir_(app.settings().HomeDir()) {
  setObjectName(QStringLiteral("dialog_%1").arg(kSignatureDialogId));
  setWindowTitle(QString::fromUtf8(kSignatureDialogTitle));

  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("signature_list"));  // 1083
  list_->setFixedWidth(150);
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("signature_text"));  // 1082
  text_->setMinimumSize(360, 160);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* name_label = new QLabel(QString::fromUtf8("ｼｸﾞﾈｰﾁｬ名:"));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("signature_name"));  // 1084
  name_label->setBuddy(name_);
  QPushButton* save = Button("保存(&S)", "save");      // 1080
  QPushButton* remove = Button("削除(&D)", "delete");  // 1005
  QPushButton* close = Button("閉じる", "close");

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(save);
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QGridLayout(this);
  layout->addWidget(list_, 0, 0, 2, 1);
  layout->addWidget(text_, 0, 1, 1, 2);
  layout->addWidget(name_label, 1, 1);
  layout->addWidget(name_, 1, 2);
  layout->addLayout(buttons, 0, 3, 2, 1);

  for (const std::string& file_name : compose::ListSignatures(home_dir_)) {
    auto* item = new QListWidgetItem(FromCp932(file_name), list_);
    item->setData(kFileNameRole, QByteArray::fromStdString(file_name));
  }

  // Connected only after the list is filled, so building the list loads no file.
  connect(list_, &QListWidget::currentItemChanged, this, &SignatureDialog::Select);
  connect(save, &QPushButton::clicked, this, &SignatureDialog::Save);
  connect(remove, &QPushButton::clicked, this, &SignatureDialog::Delete);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// If the user refuses to drop changed text, the previous entry is made current again without
// reloading; for example, after editing A and clicking B with the answer No, A stays selected with
// its edits. A null current entry does nothing.
void SignatureDialog::Select(QListWidgetItem* current, QListWidgetItem* previous) {
  if (current == nullptr) return;
  if (text_->document()->isModified() &&
      app_.ShowMessage(QString::fromUtf8(kStrSignatureChanged),
                       {MessageButtons::kYesNo, MessageIcon::kQuestion}) != MessageAnswer::kYes) {
    // The changed text stays, and so does the entry it belongs to.
    SetCurrentQuietly(previous);
    return;
  }
  Load(FileNameOf(current));
}

// The name field shows the file name without the signature suffix, so saving under the shown name
// rebuilds the same file name; a name without the suffix is shown whole.
void SignatureDialog::Load(const std::string& file_name) {
  std::string name = file_name;
  if (name.size() >= compose::kSignatureSuffix.size() &&
      name.compare(name.size() - compose::kSignatureSuffix.size(), std::string::npos,
                   compose::kSignatureSuffix) == 0) {
    name.resize(name.size() - compose::kSignatureSuffix.size());
  }
  name_->setText(FromCp932(name));
  std::vector<std::string> lines;
  // On a failed read the text is cleared and marked unmodified, so the next Select does not ask
  // about text that belongs to no file; the name field still shows the chosen name.
  if (!compose::ReadSignature(compose::SignaturePath(home_dir_, file_name), lines)) {
    text_->clear();
    text_->document()->setModified(false);
    app_.ShowMessage(FromCp932(compose::kFileOpenMessage.text));
    return;
  }
  QStringList text;
  for (const std::string& line : lines) text << FromCp932(line);
  text_->setPlainText(text.join(u'\n'));
}

void SignatureDialog::Save() {
  const std::string name = ToCp932(name_->text());
  // The limit counts CP932 bytes, not characters, so a double-byte character uses two of the
  // allowed length.
  if (name.size() > compose::kMaxSignatureNameChars) {
    app_.ShowMessage(
        QString::fromUtf8(kStrSignatureNameTooLong).arg(compose::kMaxSignatureNameChars));
    name_->setFocus();
    name_->selectAll();
    return;
  }
  if (name.empty()) {
    app_.ShowMessage(QString::fromUtf8(kStrNoSignatureName));
    name_->setFocus();
    return;
  }
  const std::string file_name = name + std::string(compose::kSignatureSuffix);
  // A name that would reach outside the home directory cannot be opened there.
  if (!compose::IsUsableSignatureName(file_name)) {
    app_.ShowMessage(FromCp932(compose::kFileOpenMessage.text));
    return;
  }
  // An existing entry with the same bytes means overwriting its file, which needs a yes first.
  QListWidgetItem* listed = Find(file_name);
  if (listed != nullptr &&
      app_.ShowMessage(QString::fromUtf8(kStrSignatureExists),
                       {MessageButtons::kYesNo, MessageIcon::kQuestion}) != MessageAnswer::kYes) {
    return;
  }
  if (!compose::WriteSignature(home_dir_, file_name, ToCp932(text_->toPlainText()))) {
    app_.ShowMessage(FromCp932(compose::kFileOpenMessage.text));
    return;
  }
  // Marking the text unmodified after a successful write lets the user switch entries without
  // being asked.
  text_->document()->setModified(false);
  if (listed == nullptr) {
    // A new file's entry is appended at the end of the list and carries its raw name like the ones
    // listed at start.
    listed = new QListWidgetItem(FromCp932(file_name), list_);
    listed->setData(kFileNameRole, QByteArray::fromStdString(file_name));
  }
  // Set quietly so Load does not re-read the file just written and replace the text on screen.
  SetCurrentQuietly(listed);
}

void SignatureDialog::Delete() {
  QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  const std::string file_name = FileNameOf(item);
  QString question = QString::fromUtf8(kStrDeleteSignature);
  // The question text uses a printf-style "%s" placeholder, filled here by plain replacement
  // rather than by arg().
  question.replace(QStringLiteral("%s"), FromCp932(file_name));
  if (app_.ShowMessage(question, {MessageButtons::kYesNo, MessageIcon::kQuestion}) !=
      MessageAnswer::kYes) {
    return;
  }
  // An entry stays listed while its file is still there.
  if (!compose::DeleteSignature(home_dir_, file_name)) return;
  text_->clear();
  text_->document()->setModified(false);
  name_->clear();
  // Deleting the current item would make the list move its current entry to a neighbour, and
  // Select would then load that file into the cleared fields; the blocker prevents it.
  const QSignalBlocker quiet(list_);
  delete item;
  // No entry is left current, which matches the empty name and text fields.
  list_->setCurrentItem(nullptr);
}

void SignatureDialog::SetCurrentQuietly(QListWidgetItem* item) {
  const QSignalBlocker quiet(list_);
  list_->setCurrentItem(item);
}

// Linear scan comparing raw bytes, so the match is exact and case-sensitive.
QListWidgetItem* SignatureDialog::Find(const std::string& file_name) const {
  for (int row = 0; row < list_->count(); ++row) {
    if (FileNameOf(list_->item(row)) == file_name) return list_->item(row);
  }
  return nullptr;
}

}  // namespace mirl
