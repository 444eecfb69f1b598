// Where the editor meets the composition core: the outbox record of the editor's mail and
// the general template put before a file read into the editor.
#pragma once

#include <string>

namespace mirl {

class Application;
class SendEditor;

// Stores the editor's mail, whose text is in the file `body_path` (CP932 path), as an
// outbox record; false (the reason shown) when nothing was stored.
bool StoreInOutbox(Application& app, const SendEditor& editor, const std::string& body_path);

// The new-mail template expanded, as it leads a file read into the editor; empty when the
// templates say no template for files.
std::string GeneralTemplateForFile(Application& app);

}  // namespace mirl
