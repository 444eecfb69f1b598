/*
 * Edits a HeaderFilter through check boxes. One master check hides every header, one check per
 * filter entry sits in a grid, and one more check stands for all other headers. SetValues copies
 * the filter into the boxes and StoreValues copies them back. UpdateEnabled greys out the entry
 * group whenever the master check is on.
 */
#include "gui/message/header_filter_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "gui/app/ok_cancel_buttons.h"

namespace mirl {
namespace {

// The check box texts: the entry's header name without the blank after it.
QString EntryLabel(int i) {
  const std::string_view name = HeaderFilter::EntryName(i);
  // Entry names are read as Latin-1 and trimmed, so the blank after a name does not show in its
  // label.
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())).trimmed();
}

}  // namespace

HeaderFilterDialog::HeaderFilterDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dialog_%1").arg(kDialogId));
  setWindowTitle(QString::fromUtf8("ﾒｰﾙﾍｯﾀﾞﾌｨﾙﾀ設定"));
  auto* layout = new QVBoxLayout(this);
  hide_all_ = new QCheckBox(QString::fromUtf8("ﾍｯﾀﾞは全て表示しない"));
  hide_all_->setObjectName(QStringLiteral("hide_all"));
  layout->addWidget(hide_all_);

  group_ = new QGroupBox(QString::fromUtf8("表示ﾍｯﾀﾞ"));
  group_->setObjectName(QStringLiteral("shown_headers"));
  auto* grid = new QGridLayout(group_);
  // Entries fill column 0 from top to bottom, then the next column. With 8 entries, kRows is 4 and
  // entry 5 lands at row 1, column 1.
  constexpr int kRows = HeaderFilter::kEntryCount / 2;
  for (int i = 0; i < HeaderFilter::kEntryCount; ++i) {
    entries_[static_cast<size_t>(i)] = new QCheckBox(EntryLabel(i));
    entries_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("entry_%1").arg(i));
    grid->addWidget(entries_[static_cast<size_t>(i)], i % kRows, i / kRows);
  }
  others_ = new QCheckBox(QString::fromUtf8("その他のﾍｯﾀﾞ"));
  others_->setObjectName(QStringLiteral("others"));
  // The others check goes in the row after the entries and spans two columns.
  grid->addWidget(others_, kRows, 0, 1, 2);
  layout->addWidget(group_);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(buttons);
  // Toggling the master check re-runs UpdateEnabled at once.
  connect(hide_all_, &QCheckBox::toggled, this, &HeaderFilterDialog::UpdateEnabled);
}

void HeaderFilterDialog::SetValues(const HeaderFilter& filter) {
  hide_all_->setChecked(filter.hide_all());
  for (int i = 0; i < HeaderFilter::kEntryCount; ++i)
    entries_[static_cast<size_t>(i)]->setChecked(filter.show_entry(i));
  others_->setChecked(filter.show_others());
  // Called directly because setChecked emits toggled only on a change. A filter that leaves the
  // box unchecked would never run it otherwise.
  UpdateEnabled();
}

void HeaderFilterDialog::StoreValues(HeaderFilter& filter) const {
  filter.set_hide_all(hide_all_->isChecked());
  for (int i = 0; i < HeaderFilter::kEntryCount; ++i)
    filter.set_show_entry(i, entries_[static_cast<size_t>(i)]->isChecked());
  filter.set_show_others(others_->isChecked());
}

void HeaderFilterDialog::UpdateEnabled() {
  // The group and every check in it are off while nothing is shown anyway.
  const bool enabled = !hide_all_->isChecked();
  group_->setEnabled(enabled);
  for (QCheckBox* entry : entries_) entry->setEnabled(enabled);
  others_->setEnabled(enabled);
}

}  // namespace mirl
