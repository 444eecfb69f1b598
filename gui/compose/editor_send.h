// The editor's send command (32858): after the question, the mail goes to the host over a
// session of the editor's own and a copy is kept; the editor closes once the host took it.
// Offline the mail waits in the outbox instead. Text that JIS, Shift_JIS and EUC-JP cannot
// carry may go as UTF-8, with 〓 in its place, or the user goes back to editing.
#pragma once

#include <functional>

namespace mirl {

class Application;
class DestinationEntries;
class MainFrame;
class SendEditor;

// Gives every editor made from now on this send command.
void InstallEditorSend();

// The send command. In destination-list mode it sends the mail to every entry of the list:
// as one mail when the setting asks for it and all addresses fit, else one mail per entry
// under the progress dialog 119, whose "中断(&S)" stops between two mails.
void SendFromEditor(SendEditor& editor);

// The main window's command 112: the editor in destination-list mode (offline: refused).
void RegisterDestinationListSend(Application& app, MainFrame& frame);

// Where the send command finds the destination list; null (or no source): no list.
void SetDestinationListSource(std::function<DestinationEntries*()> source);

}  // namespace mirl
