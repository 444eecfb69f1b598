// The header values that replying, forwarding, templates and the address book take from a
// stored message.
#pragma once

#include <string>
#include <string_view>

#include "core/message/message_reader.h"
#include "core/store/mail_folder.h"

namespace message {

class HeaderExtractor {
 public:
  explicit HeaderExtractor(store::MailFolder& folder) : reader_(folder) {}

  std::string GetDate(int m);         // first Date, raw
  std::string GetSubject(int m);      // first Subject, decoded
  std::string GetFrom(int m);         // last From:, else last envelope "From ", decoded
  std::string GetFromAddress(int m);  // the bare address of GetFrom
  // The address to reply to: Reply-To, Return-Path, From: and "From ", the first that
  // is not empty.
  std::string GetReplyAddress(int m);
  // The To (Cc) addresses without those containing `own`, joined with ",".
  std::string GetTo(int m, std::string_view own);
  std::string GetCc(int m, std::string_view own);
  std::string GetMessageId(int m);  // first Message-ID in any letter case, raw

 private:
  struct Fields;
  bool ReadFields(int m, Fields& fields);

  MessageReader reader_;
};

}  // namespace message
