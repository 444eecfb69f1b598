/*
 * Wires every GUI subsystem into the main window. It calls each subsystem's registration function
 * once, passing the same application and frame to each. InstallEditorSend is the only call that
 * takes neither of them.
 */
#include "gui/register_subsystems.h"

#include "gui/compose/compose_commands.h"
#include "gui/compose/editor_send.h"
#include "gui/message/body_commands.h"
#include "gui/message/body_display_commands.h"
#include "gui/message/folder_search.h"
#include "gui/message/reading_commands.h"
#include "gui/settings/environment_command.h"
#include "gui/store/folder_commands.h"
#include "gui/transport/send_commands.h"
#include "gui/transport/transport_commands.h"

namespace mirl {

void RegisterSubsystems(Application& app, MainFrame& frame) {
  RegisterEnvironmentCommands(app, frame);
  RegisterTransportCommands(app, frame);
  RegisterSendCommands(app, frame);
  InstallEditorSend();
  RegisterDestinationListSend(app, frame);
  RegisterReadingCommands(app, frame);
  RegisterBodyCommands(app, frame);
  RegisterBodyDisplayCommands(app, frame);
  RegisterFolderSearch(app, frame);
  RegisterFolderCommands(app, frame);
  RegisterComposeCommands(app, frame);
}

}  // namespace mirl
