// The main window's sending commands: send all (everything waiting in the outbox).
#pragma once

namespace mirl {

class Application;
class MainFrame;

// Sends what waits in the outbox over the connected session, as the command 32774 (and
// the "Yes" to the question after connecting) does.
void SendAll(Application& app, MainFrame& frame);

// Registers the commands with the main window's command table.
void RegisterSendCommands(Application& app, MainFrame& frame);

}  // namespace mirl
