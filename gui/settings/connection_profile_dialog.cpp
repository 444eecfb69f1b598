/*
 * Builds the connection-details dialog that edits a ConnectionProfileValues: security choice, POP3
 * and SMTP ports, SMTP host and CA file. SetValues fills the widgets from CP932 text, and Values
 * reads them back trimmed and in CP932. Changing the security choice moves ports that are still at
 * the old choice's usual numbers; shown_security_ records which choice that was. OK is refused
 * while either text field is longer in CP932 than its limit.
 */
#include "gui/settings/connection_profile_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/ok_cancel_buttons.h"
#include "gui/app/prompt.h"
#include "gui/settings/settings_resources.h"

namespace mirl {
namespace {

struct Ports {
  int pop3;
  int smtp;
};

// The usual ports of each way of securing the connection.
Ports DefaultPorts(int security) {
  // Only implicit TLS has its own ports, 995 and 465. STARTTLS, plain text and any other value
  // share 110 and 587, so switching between those leaves the ports alone.
  return security == Settings::kImplicitTls ? Ports{995, 465} : Ports{110, 587};
}

QSpinBox* MakePort(const char* name) {
  auto* port = new QSpinBox;
  port->setObjectName(QString::fromLatin1(name));
  port->setRange(1, 65535);
  return port;
}

void AddRow(QFormLayout* form, const char* label, QWidget* field, QWidget* buddy = nullptr) {
  auto* text = new QLabel(QString::fromUtf8(label));
  // A label can name a buddy other than the row's widget. The CA row uses this so its mnemonic
  // focuses the line edit inside the container.
  text->setBuddy(buddy != nullptr ? buddy : field);
  form->addRow(text, field);
}

}  // namespace

ConnectionProfileDialog::ConnectionProfileDialog(Application& app, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("connection_profile"));
  setWindowTitle(QString::fromUtf8(kConnectionProfileTitle));

  pop3_port_ = MakePort("pop3_port");
  smtp_server_ = new QLineEdit;
  smtp_server_->setObjectName(QStringLiteral("smtp_server"));
  smtp_server_->setPlaceholderText(QString::fromUtf8("(受信と同じｻｰﾊﾞｰ)"));
  smtp_port_ = MakePort("smtp_port");
  security_ = new QComboBox;
  security_->setObjectName(QStringLiteral("security"));
  security_->addItem(QString::fromUtf8("STARTTLS (暗号化必須)"), Settings::kStartTls);
  security_->addItem(QString::fromUtf8("SSL/TLS (暗号化必須)"), Settings::kImplicitTls);
  security_->addItem(QString::fromUtf8("なし (平文)"), Settings::kPlainText);
  ca_file_ = new QLineEdit;
  ca_file_->setObjectName(QStringLiteral("ca_file"));
  ca_file_->setPlaceholderText(QString::fromUtf8("(ｼｽﾃﾑの証明書)"));
  auto* browse = new QPushButton(QString::fromUtf8("参照(&B)..."));
  browse->setObjectName(QStringLiteral("browse_ca_file"));
  connect(browse, &QPushButton::clicked, this, &ConnectionProfileDialog::BrowseCaFile);
  connect(security_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SecurityChanged(security_->itemData(index).toInt()); });

  auto* ca_row = new QWidget;
  auto* ca_layout = new QHBoxLayout(ca_row);
  ca_layout->setContentsMargins(0, 0, 0, 0);
  ca_layout->addWidget(ca_file_, 1);
  ca_layout->addWidget(browse);

  auto* form = new QFormLayout;
  AddRow(form, "暗号化(&E):", security_);
  AddRow(form, "POP3ﾎﾟｰﾄ(&P):", pop3_port_);
  AddRow(form, "SMTPｻｰﾊﾞｰ(&M):", smtp_server_);
  AddRow(form, "SMTPﾎﾟｰﾄ(&O):", smtp_port_);
  AddRow(form, "CA証明書(&A):", ca_row, ca_file_);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* note = new QLabel(QString::fromUtf8(kConnectionProfileNote));
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

void ConnectionProfileDialog::SetValues(const ConnectionProfileValues& values) {
  // findData gives -1 for a value not in the list, and that value then selects the first item,
  // STARTTLS.
  const int index = security_->findData(values.security);
  // Recorded before the index changes, so the next SecurityChanged compares against the loaded
  // choice.
  shown_security_ = values.security;
  {
    // Blocks currentIndexChanged while loading, so loading is not handled as a user's change of
    // security.
    const QSignalBlocker quiet(security_);
    security_->setCurrentIndex(index >= 0 ? index : 0);
  }
  pop3_port_->setValue(values.pop3_port);
  smtp_server_->setText(FromCp932(values.smtp_server));
  smtp_port_->setValue(values.smtp_port);
  ca_file_->setText(FromCp932(values.ca_file));
}

ConnectionProfileValues ConnectionProfileDialog::Values() const {
  ConnectionProfileValues values;
  values.pop3_port = pop3_port_->value();
  // Trimmed here as in accept, so the length checked there is the length that gets stored.
  values.smtp_server = ToCp932(smtp_server_->text().trimmed());
  values.smtp_port = smtp_port_->value();
  values.security = security_->currentData().toInt();
  values.ca_file = ToCp932(ca_file_->text().trimmed());
  return values;
}

void ConnectionProfileDialog::SecurityChanged(int security) {
  // Ports still at the usual value of the old choice move to those of the new one.
  const Ports before = DefaultPorts(shown_security_);
  const Ports after = DefaultPorts(security);
  // Example: STARTTLS is shown with ports 110 and 2525, and SSL/TLS is chosen. POP3 110 equals the
  // old default and becomes 995. SMTP 2525 differs from 587 and is kept.
  if (pop3_port_->value() == before.pop3) pop3_port_->setValue(after.pop3);
  if (smtp_port_->value() == before.smtp) smtp_port_->setValue(after.smtp);
  shown_security_ = security;
}

void ConnectionProfileDialog::BrowseCaFile() {
  const QString path =
      app_.prompt().OpenFileName(this, QString::fromUtf8("CA証明書"), ca_file_->text(),
                                 QString::fromUtf8("証明書 (*.crt *.pem);;すべてのﾌｧｲﾙ (*)"));
  // An empty result leaves the field as it was; the picker starts from the current text.
  if (!path.isEmpty()) ca_file_->setText(path);
}

void ConnectionProfileDialog::accept() {
  const struct {
    QLineEdit* edit;
    std::size_t max_bytes;
    const char* message;
  } checks[] = {{smtp_server_, kMaxServerBytes, kStrSmtpServerTooLong},
                {ca_file_, kMaxCaFileBytes, kStrCaFileTooLong}};
  // Fields are checked in order, SMTP host then CA file. The first one that is too long gets the
  // message with its byte limit as %1 and is focused and selected, and OK returns without closing.
  for (const auto& check : checks) {
    if (ToCp932(check.edit->text().trimmed()).size() > check.max_bytes) {
      app_.ShowMessage(QString::fromUtf8(check.message).arg(check.max_bytes),
                       {MessageButtons::kOk, MessageIcon::kExclamation});
      check.edit->setFocus();
      check.edit->selectAll();
      return;
    }
  }
  QDialog::accept();
}

}  // namespace mirl
