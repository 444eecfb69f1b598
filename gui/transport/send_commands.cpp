#include "gui/transport/send_commands.h"

#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "core/transport/host_send_session.h"
#include "core/transport/outbox_sender.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/transport/host_call.h"
#include "gui/transport/send_resources.h"
#include "gui/transport/transport_resources.h"

namespace mirl {
namespace {

const std::string kOutbox(store::kOutboxName);

// The outbox shown in the main window is closed while it changes and shown again after.
class OutboxShownAside {
 public:
  OutboxShownAside(Application& app, MainFrame& frame) : frame_(frame) {
    ShownFolder* shown = app.shown_folder();
    shown_ = shown != nullptr && shown->folder().GetName() == kOutbox;
    if (shown_) shown->folder().CloseFolder();
  }
  ~OutboxShownAside() {
    if (!shown_) return;
    frame_.SelectFolderRow(kOutboxFolderRow);
    MessageTable::Post(&frame_, UM_OPEN_FOLDER, kOutboxFolderRow, -1);
  }
  OutboxShownAside(const OutboxShownAside&) = delete;
  OutboxShownAside& operator=(const OutboxShownAside&) = delete;

 private:
  MainFrame& frame_;
  bool shown_ = false;
};

}  // namespace

void SendAll(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  if (settings.connection_state() == ConnectionState::Offline) return;
  if (settings.connection_state() == ConnectionState::Busy) {
    app.ShowMessage(QString::fromUtf8(kStrTransferRunning));
    return;
  }
  OutboxShownAside aside(app, frame);
  OutboxSender sender(settings.HomeDir(), settings);
  if (sender.Waiting() <= 0) {
    app.ShowMessage(QString::fromUtf8(kStrNoMailWaiting));
    return;
  }
  settings.set_connection_state(ConnectionState::Busy);
  frame.RefreshCommandStates();
  OutboxSendResult result;
  {
    HostCall call(app, &frame, QString::fromUtf8(kStatusSending));
    HostSendSession session(app.host_session(), call);
    result = sender.SendAll(session);
  }
  settings.set_connection_state(ConnectionState::Connected);
  frame.RefreshCommandStates();
  // The host's refusals were shown as they came; these are the program's own.
  for (const std::string& problem : result.problems) app.ShowMessage(FromCp932(problem));
}

void RegisterSendCommands(Application& app, MainFrame& frame) {
  frame.commands().Register(
      kCmdSendAll, QString::fromUtf8("送信ﾄﾚｲ内のﾒｰﾙ送信(&S)"),
      [&app, &frame] { SendAll(app, frame); },
      [](const MainState& state) { return state.online(); });
}

}  // namespace mirl
