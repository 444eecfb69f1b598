// How the body pane shows a mail: its font and colours, and the header display filter.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterBodyDisplayCommands(Application& app, MainFrame& frame);

}  // namespace mirl
