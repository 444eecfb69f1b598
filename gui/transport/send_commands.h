// The main window's sending commands: send all (everything waiting in the outbox) and send
// a file as a binary mail.
#pragma once

namespace mirl {

class Application;
class MainFrame;

// Sends what waits in the outbox over the connected session, as the command 32774 (and
// the "Yes" to the question after connecting) does.
void SendAll(Application& app, MainFrame& frame);

// Sends a whole file as a binary mail (command 111): the file is chosen, made into Base64
// text in the shared body file, and addressed in dialog 116. Offline it waits in the
// outbox; a mail that could not go is kept there too, and the user is told.
void SendFile(Application& app, MainFrame& frame);

// Registers the commands with the main window's command table.
void RegisterSendCommands(Application& app, MainFrame& frame);

}  // namespace mirl
