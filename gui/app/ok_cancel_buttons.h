// The OK / ｷｬﾝｾﾙ row that every dialog of the program ends with.
#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace mirl {

// Creates the row for `dialog`: OK is the default button, the buttons are named "ok" and
// "cancel" (tests find them by these names), and they accept and reject the dialog.
// `ok` receives the OK button when the caller needs it.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, QPushButton** ok = nullptr);

}  // namespace mirl
