#include "gui/app/main_commands.h"

#include <QMetaObject>
#include <QString>

#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/display_commands.h"
#include "gui/app/main_frame.h"
#include "gui/message/body_commands.h"
#include "gui/message/reading_commands.h"
#include "gui/settings/environment_command.h"
#include "gui/store/folder_commands.h"
#include "gui/transport/transport_commands.h"

namespace mirl {

void RegisterMainCommands(Application& app, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();

  // Connecting belongs to the transport windows, which give the command its handler; the
  // id is known from the start because start-up posts it.
  commands.Register(kCmdConnect, QString::fromUtf8("接続(&C)..."), nullptr,
                    [](const MainState& state) { return !state.online(); });
  commands.Register(kCmdExit, QString::fromUtf8("Mirl3の終了(&X)"), [&frame] {
    // A close request, queued: the close path then asks and saves as for any close.
    QMetaObject::invokeMethod(&frame, &QWidget::close, Qt::QueuedConnection);
  });
  commands.Register(kCmdHelp, QString::fromUtf8("Mirl3のﾍﾙﾌﾟ(&P)"), [&app] { app.OpenHelp(); });
  commands.Register(kCmdHelpIndex, QString(), [&app] { app.OpenHelp(); });
  commands.Register(kCmdAbout, QString::fromUtf8("Mirl3のﾊﾞｰｼﾞｮﾝ情報(&A)..."),
                    [&app] { app.ShowVersion(); });

  RegisterEnvironmentCommands(app, frame);
  RegisterTransportCommands(app, frame);
  RegisterReadingCommands(app, frame);
  RegisterBodyCommands(app, frame);
  RegisterDisplayCommands(app, frame);
  RegisterFolderCommands(app, frame);

  // Last: the menus and toolbars show what the subsystems registered above.
  frame.BuildBars();
}

}  // namespace mirl
