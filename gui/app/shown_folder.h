// The folder shown in the main window together with what the panes build from it: the
// mail list (sort table, list lines) and the body display. One per home directory.
#pragma once

#include <string>

#include "core/message/body_display.h"
#include "core/message/mail_list.h"
#include "core/settings/header_filter.h"
#include "core/store/mail_folder.h"

namespace mirl {

class ShownFolder {
 public:
  ShownFolder(std::string home_dir, const HeaderFilter& filter)
      : folder_(std::move(home_dir)), list_(folder_), body_(folder_, filter) {
    body_.set_unicode_text(true);  // the pane shows every character a mail carries
  }
  ShownFolder(const ShownFolder&) = delete;
  ShownFolder& operator=(const ShownFolder&) = delete;

  store::MailFolder& folder() { return folder_; }
  message::MailList& list() { return list_; }
  message::BodyDisplay& body() { return body_; }

 private:
  store::MailFolder folder_;
  message::MailList list_;
  message::BodyDisplay body_;
};

}  // namespace mirl
