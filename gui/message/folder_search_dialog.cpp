/*
 * Builds the modeless search dialog: a text field, an up/down pair, a case check, three method
 * buttons, Find and Cancel. The dialog holds no search state. Find emits findNext, and the owner
 * then reads the text, case, direction and method through the getters.
 */
#include "gui/message/folder_search_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/app/app_resources.h"

namespace mirl {

FolderSearchDialog::FolderSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(kFolderSearchDialogId));
  setWindowTitle(QString::fromUtf8(kFolderSearchDialogTitle));
  // Modeless, so the user can keep working in the main window between presses.
  setModal(false);
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(QString::fromUtf8("検索する文字列(&N):"));
  text_ = new QLineEdit;
  text_->setObjectName(QStringLiteral("search_text"));
  text_->setMinimumWidth(220);
  label->setBuddy(text_);

  auto* direction = new QGroupBox(QString::fromUtf8("方向"));
  auto* direction_layout = new QHBoxLayout(direction);
  up_ = new QRadioButton(QString::fromUtf8("上へ(&U)"));
  up_->setObjectName(QStringLiteral("up"));
  down_ = new QRadioButton(QString::fromUtf8("下へ(&D)"));
  down_->setObjectName(QStringLiteral("down"));
  // Down is preselected, so Upward is false until the user picks up.
  down_->setChecked(true);
  direction_layout->addWidget(up_);
  direction_layout->addWidget(down_);

  case_ = new QCheckBox(QString::fromUtf8("大文字と小文字を区別(&C)"));
  case_->setObjectName(QStringLiteral("match_case"));

  auto* method_box = new QGroupBox;
  auto* method_layout = new QVBoxLayout(method_box);
  const char* method_texts[3] = {"該当ﾒｰﾙを含むﾌｫﾙﾀﾞを探す", "表示ﾌｫﾙﾀﾞからﾒｰﾙを探す",
                                 "表示ﾒｰﾙから探す"};
  // The three buttons share one parent box and so exclude each other. Their index is what
  // SearchMethod returns, and it matches the Method values.
  for (int i = 0; i < 3; ++i) {
    methods_[i] = new QRadioButton(QString::fromUtf8(method_texts[i]));
    methods_[i]->setObjectName(QStringLiteral("method_%1").arg(i));
    method_layout->addWidget(methods_[i]);
  }
  methods_[kFolders]->setChecked(true);

  auto* find = new QPushButton(QString::fromUtf8("次を検索(&F)"));
  find->setObjectName(QStringLiteral("find_next"));
  // Find is the default button, so Enter in the text field starts a search.
  find->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"));
  cancel->setObjectName(QStringLiteral("cancel"));

  layout->addWidget(label, 0, 0);
  layout->addWidget(text_, 0, 1);
  layout->addWidget(find, 0, 2);
  layout->addWidget(case_, 1, 0, 1, 1);
  layout->addWidget(direction, 1, 1);
  layout->addWidget(cancel, 1, 2);
  layout->addWidget(method_box, 2, 0, 1, 2);
  connect(find, &QPushButton::clicked, this, [this] {
    // With an empty text field, Find does nothing: no signal is sent and no search message is
    // posted.
    if (!text_->text().isEmpty()) emit findNext();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

QString FolderSearchDialog::Text() const { return text_->text(); }
bool FolderSearchDialog::CaseSensitive() const { return case_->isChecked(); }
bool FolderSearchDialog::Upward() const { return up_->isChecked(); }

int FolderSearchDialog::SearchMethod() const {
  for (int i = 0; i < 3; ++i) {
    if (methods_[i]->isChecked()) return i;
  }
  // Falls back to the folder search when no button is checked.
  return kFolders;
}

}  // namespace mirl
