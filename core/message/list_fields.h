// What the mail list shows of one message, read from its header fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/message/mail_date.h"

namespace message {

class MessageReader;

struct ListFields {
  std::string sender;     // decoded From
  std::string subject;    // decoded Subject
  MailDate date;          // of the first Received field, else of Date
  std::string_view mark;  // "", "[B] " or "[M] "

  // Reads the header of message m (the reader is left somewhere inside it). A message
  // that cannot be read gives the empty fields and the dashed date.
  static ListFields Read(MessageReader& reader, int m);
};

// The list line: read and replied columns, the date key, the sender cut to 20 bytes in
// brackets, the subject field (mark included); at most 511 bytes.
std::string FormatListLine(uint32_t mark_bits, std::string_view date_key, std::string_view sender,
                           std::string_view subject_field);

}  // namespace message
