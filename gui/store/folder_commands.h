// The folder commands of the main window: the folder list and selection box, new,
// rename, delete and clear folders, empty the trash, delete mails into the trash and
// move mails into another folder.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterFolderCommands(Application& app, MainFrame& frame);

}  // namespace mirl
