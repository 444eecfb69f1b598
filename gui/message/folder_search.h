// The folder search: the modeless dialog and the three searches it starts, each one step
// per "find next" that goes on from where the last hit was.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterFolderSearch(Application& app, MainFrame& frame);

}  // namespace mirl
