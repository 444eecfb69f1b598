// The main window's look: list fonts, toolbar size, split style, body font and colours,
// and the header display filter.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterDisplayCommands(Application& app, MainFrame& frame);

}  // namespace mirl
