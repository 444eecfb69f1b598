// Dialog 1541: the reply, forward and new-mail templates, their switches, and the quote
// mark with its sender-name option.
#pragma once

#include <QDialog>

#include "core/compose/message_templates.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace mirl {

class Application;

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  TemplateDialog(Application& app, QWidget* parent);

  void SetTemplates(const compose::MessageTemplates& templates);
  // Every value of the dialog into `templates`; the texts keep CR LF line ends.
  void StoreInto(compose::MessageTemplates& templates) const;

  // OK checks the quote mark's length first (string 250).
  void accept() override;

 private:
  void UpdateEnabled();

  Application& app_;
  QCheckBox* no_reply_ = nullptr;
  QPlainTextEdit* reply_text_ = nullptr;
  QLineEdit* quote_mark_ = nullptr;
  QCheckBox* quote_with_name_ = nullptr;
  QCheckBox* no_forward_ = nullptr;
  QPlainTextEdit* forward_text_ = nullptr;
  QCheckBox* no_generic_ = nullptr;
  QCheckBox* no_generic_on_file_ = nullptr;
  QPlainTextEdit* generic_text_ = nullptr;
};

}  // namespace mirl
