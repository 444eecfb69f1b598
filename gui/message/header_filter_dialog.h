// Dialog 137: which header fields the body pane shows.
#pragma once

#include <QDialog>
#include <array>

#include "core/settings/header_filter.h"

class QCheckBox;
class QGroupBox;

namespace mirl {

class HeaderFilterDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 137;

  explicit HeaderFilterDialog(QWidget* parent);

  void SetValues(const HeaderFilter& filter);
  // Everything the dialog shows, stored into the filter (on OK).
  void StoreValues(HeaderFilter& filter) const;

 private:
  void UpdateEnabled();

  QCheckBox* hide_all_ = nullptr;
  QGroupBox* group_ = nullptr;
  std::array<QCheckBox*, HeaderFilter::kEntryCount> entries_{};
  QCheckBox* others_ = nullptr;
};

}  // namespace mirl
