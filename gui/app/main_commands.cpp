#include "gui/app/main_commands.h"

#include <QMetaObject>
#include <QString>

#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/display_commands.h"
#include "gui/app/main_frame.h"

namespace mirl {

void RegisterMainCommands(Application& app, MainFrame& frame, SubsystemRegistrar registrar) {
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

  RegisterDisplayCommands(app, frame);
  if (registrar != nullptr) registrar(app, frame);

  // Last: the menus and toolbars show what the subsystems registered above.
  frame.BuildBars();
}

}  // namespace mirl
