// The environment settings command of the main window.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterEnvironmentCommands(Application& app, MainFrame& frame);

// Runs the dialog and takes over what the user chose. While connected, a new host
// identity or home directory waits for the disconnect; the directory database settings
// wait for the next start once its data is loaded.
void RunEnvironmentSettings(Application& app, MainFrame& frame);

}  // namespace mirl
