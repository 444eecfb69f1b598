/*
 * Builds the editor's modeless find or replace dialog, with the variant fixed by the constructor's
 * flag. The replace variant adds a replacement field and two replace buttons but has no direction
 * group; the find variant has the direction group and none of the replace parts. The editor fills
 * it through SetState, and each action button emits requested with its own Request. The receiver
 * then reads SearchText, ReplaceText, MatchCase and Down, which cope with whichever widgets the
 * variant lacks. Qt deletes the dialog when it closes, so a holder must not use its pointer after
 * that.
 */
#include "gui/compose/editor_find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/compose/editor_resources.h"

namespace mirl {

EditorFindDialog::EditorFindDialog(bool replace, QWidget* parent)
    : QDialog(parent), replace_(replace) {
  // The object name carries the dialog id, for example dialog_1549 for the replace variant, so the
  // two variants can be told apart by name.
  setObjectName(QStringLiteral("dialog_%1").arg(replace ? kReplaceDialogId : kFindDialogId));
  setWindowTitle(QString::fromUtf8(replace ? kReplaceDialogTitle : kFindDialogTitle));
  setModal(false);
  // Qt deletes the dialog on close, and setModal(false) lets it stay open beside the editor while
  // the user keeps typing there.
  setAttribute(Qt::WA_DeleteOnClose);

  auto* fields = new QGridLayout;
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("search_text"));
  auto* search_label = new QLabel(QString::fromUtf8("検索する文字列(&N):"));
  search_label->setBuddy(search_);
  fields->addWidget(search_label, 0, 0);
  fields->addWidget(search_, 0, 1);
  // Only the replace variant creates replacement_; in the find variant it stays null, and
  // ReplaceText and SetState check for that.
  if (replace_) {
    replacement_ = new QLineEdit;
    replacement_->setObjectName(QStringLiteral("replace_text"));
    auto* replace_label = new QLabel(QString::fromUtf8("置換後の文字列(&P):"));
    replace_label->setBuddy(replacement_);
    fields->addWidget(replace_label, 1, 0);
    fields->addWidget(replacement_, 1, 1);
  }
  match_case_ = new QCheckBox(QString::fromUtf8("大文字と小文字を区別する(&C)"));
  match_case_->setObjectName(QStringLiteral("match_case"));

  auto* lower = new QHBoxLayout;
  lower->addWidget(match_case_, 0, Qt::AlignBottom);
  // The direction radios exist only in the find variant, with down preselected; Down() treats a
  // missing group as downward.
  if (!replace_) {
    auto* direction = new QGroupBox(QString::fromUtf8("検索する方向"));
    up_ = new QRadioButton(QString::fromUtf8("上へ(&U)"));
    up_->setObjectName(QStringLiteral("up"));
    down_ = new QRadioButton(QString::fromUtf8("下へ(&D)"));
    down_->setObjectName(QStringLiteral("down"));
    down_->setChecked(true);
    auto* radios = new QHBoxLayout(direction);
    radios->addWidget(up_);
    radios->addWidget(down_);
    lower->addWidget(direction);
  }

  auto* buttons = new QVBoxLayout;
  // Every button made here emits requested with its own Request and joins need_text_, so
  // UpdateButtons disables all of them together; cancel is added separately and stays enabled.
  auto add_button = [&](const char* name, const char* text, Request request) {
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, request] { emit requested(request); });
    need_text_.append(button);
    return button;
  };
  QPushButton* next = add_button("find_next", "次を検索(&F)", Request::kFindNext);
  // Find next is the default button, so Enter in a field asks for the next match.
  next->setDefault(true);
  if (replace_) {
    add_button("replace", "置換して次に(&R)", Request::kReplaceOne);
    add_button("replace_all", "すべて置換(&A)", Request::kReplaceAll);
  }
  auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"));
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  buttons->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(lower);
  left->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // The buttons follow every edit of the search text, and this first call sets them for the empty
  // field the dialog starts with.
  connect(search_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

void EditorFindDialog::SetState(const QString& search, const QString& replacement, bool match_case,
                                bool down) {
  search_->setText(search);
  // The preset search text is selected so that typing replaces it at once.
  search_->selectAll();
  if (replacement_ != nullptr) replacement_->setText(replacement);
  match_case_->setChecked(match_case);
  // In the replace variant down_ is null, so the direction argument is ignored there.
  if (down_ != nullptr) (down ? down_ : up_)->setChecked(true);
}

QString EditorFindDialog::SearchText() const { return search_->text(); }

QString EditorFindDialog::ReplaceText() const {
  return replacement_ != nullptr ? replacement_->text() : QString();
}

bool EditorFindDialog::MatchCase() const { return match_case_->isChecked(); }

// With no direction radios, which is the replace variant, this returns true, so that search always
// runs downward.
bool EditorFindDialog::Down() const { return down_ == nullptr || down_->isChecked(); }

void EditorFindDialog::UpdateButtons() {
  // As the platform's dialog: nothing to search for, nothing to press.
  for (QWidget* button : need_text_) button->setEnabled(!search_->text().isEmpty());
}

}  // namespace mirl
