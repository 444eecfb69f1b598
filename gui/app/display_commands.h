// The main window's look: list fonts, toolbar size and split style.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterDisplayCommands(Application& app, MainFrame& frame);

}  // namespace mirl
