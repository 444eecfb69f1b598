/*
 * Registers the environment-settings command and runs its dialog. The current settings are
 * gathered into EnvironmentValues, shown, and written back on OK. While online, the host fields
 * are read from and written to the configured values rather than those in use, and the user is
 * told that a host or database change is deferred. A changed home directory refreshes the folder
 * view only when the state is Offline.
 */
#include "gui/settings/environment_command.h"

#include <QDialog>
#include <QString>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/settings/environment_dialog.h"
#include "gui/settings/settings_resources.h"

namespace mirl {
namespace {

EnvironmentValues CurrentValues(const Settings& settings) {
  // While connected the dialog shows what the user configured, which may not be in use yet.
  const bool online = IsOnline(settings.connection_state());
  EnvironmentValues values;
  values.server = online ? settings.ConfiguredServer() : settings.Server();
  values.user_name = online ? settings.ConfiguredUserName() : settings.UserName();
  values.mail_adr = online ? settings.ConfiguredMailAdr() : settings.MailAdr();
  values.home_dir = online ? settings.ConfiguredHomeDir() : settings.HomeDir();
  values.data_base = settings.DataBase();
  values.use_local = settings.UseLocal() != 0;
  values.real_user_name = settings.RealUserName();
  values.mail_code = settings.MailCode();
  values.mail_check_minutes = settings.MailChkTime();
  values.post_top = settings.PostTop() != 0;
  values.mail_del = settings.MailDel() != 0;
  values.mail_read = settings.MailRead() != 0;
  values.profile.pop3_port = settings.Pop3Port();
  values.profile.smtp_server = settings.SmtpServer();
  values.profile.smtp_port = settings.SmtpPort();
  values.profile.security = settings.Security();
  values.profile.ca_file = settings.CaFile();
  return values;
}

// Compares against the configured values, not those in use, because the configured values are what
// the dialog writes while online.
bool HostIdentityChanged(const Settings& settings, const EnvironmentValues& values) {
  return values.server != settings.ConfiguredServer() ||
         values.user_name != settings.ConfiguredUserName() ||
         values.mail_adr != settings.ConfiguredMailAdr() ||
         values.home_dir != settings.ConfiguredHomeDir();
}

}  // namespace

void RegisterEnvironmentCommands(Application& app, MainFrame& frame) {
  // The lambda holds app and frame by reference, so both must outlive the registered command.
  frame.commands().Register(kCmdEnvironmentSettings, QString::fromUtf8("環境設定(&S)..."),
                            [&app, &frame] { RunEnvironmentSettings(app, frame); });
}

void RunEnvironmentSettings(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  const EnvironmentValues shown = CurrentValues(settings);

  // The same dialog object serves every pass of the loop below, so what the user typed survives a
  // reopening.
  EnvironmentDialog dialog(app, &frame);
  dialog.SetValues(shown);
  int result = QDialog::Rejected;
  // The dialog cannot be left, by OK or by Cancel, while the home directory is empty.
  for (;;) {
    result = app.prompt().RunDialog(dialog);
    // Checked after Cancel too. An empty home directory shows the message and reopens the dialog,
    // so it can only be left with that field filled.
    if (!dialog.HomeDirText().isEmpty()) break;
    app.ShowMessage(QString::fromUtf8(kStrNoHomeDir));
  }
  if (result != QDialog::Accepted) return;

  const EnvironmentValues chosen = dialog.Values();
  if (IsOnline(settings.connection_state())) {
    if (HostIdentityChanged(settings, chosen))
      app.ShowMessage(QString::fromUtf8(kStrHostChangeDeferred));
    settings.SetConfiguredServer(chosen.server);
    settings.SetConfiguredUserName(chosen.user_name);
    settings.SetConfiguredMailAdr(chosen.mail_adr);
    settings.SetConfiguredHomeDir(chosen.home_dir);
  } else {
    settings.SetServer(chosen.server);
    settings.SetUserName(chosen.user_name);
    settings.SetMailAdr(chosen.mail_adr);
    settings.SetHomeDir(chosen.home_dir);
  }

  // Compared before SetDataBase and SetUseLocal below; after them both sides would match and the
  // message could never show. It appears only once directory data is loaded.
  if (app.HasDirectoryData() &&
      (chosen.data_base != settings.DataBase() || chosen.use_local != (settings.UseLocal() != 0))) {
    app.ShowMessage(QString::fromUtf8(kStrDataBaseChangeDeferred));
  }

  settings.SetRealUserName(chosen.real_user_name);
  settings.SetDataBase(chosen.data_base);
  settings.SetMailChkTime(chosen.mail_check_minutes);
  settings.SetPostTop(chosen.post_top ? 1 : 0);
  settings.SetMailCode(chosen.mail_code);
  settings.SetMailDel(chosen.mail_del ? 1 : 0);
  settings.SetMailRead(chosen.mail_read ? 1 : 0);
  settings.SetUseLocal(chosen.use_local ? 1 : 0);
  // Used from the next connection on.
  settings.SetPop3Port(chosen.profile.pop3_port);
  settings.SetSmtpServer(chosen.profile.smtp_server);
  settings.SetSmtpPort(chosen.profile.smtp_port);
  settings.SetSecurity(chosen.profile.security);
  settings.SetCaFile(chosen.profile.ca_file);

  // When offline, shown.home_dir is the value in use, so this runs only when the applied home
  // directory really changed. The state must be exactly Offline.
  if (chosen.home_dir != shown.home_dir &&
      settings.connection_state() == ConnectionState::Offline) {
    frame.ShowHomeDirectoryFolders();
  }
}

}  // namespace mirl
