// Reading mail in the main window: the window messages that open a folder, show a mail
// and set the title, and the commands that sort the list and move through the mails.
#pragma once

namespace mirl {

class Application;
class MainFrame;

void RegisterReadingCommands(Application& app, MainFrame& frame);

// Shows the mail at the caret again, even when it is the one shown (a new header filter).
void RedisplayCaretMail(Application& app, MainFrame& frame);

// Lines the read commands scroll by: body height / list font height - 3, at least 1 (and
// 1 when the quotient is below 4).
int LinesPerPage(int body_height, int font_pixel_height);

}  // namespace mirl
