// The first To, Cc and Subject fields of a stored message as they stand: address lists
// whole, with every name and address in them (the list extractors keep one address only).
#pragma once

#include <string>

#include "core/store/mail_folder.h"

namespace compose {

struct AddressFields {
  std::string to;       // first "To: "
  std::string cc;       // first "cc: " in any letter case
  std::string subject;  // first "Subject: "
};

// False when the folder has no message `index`.
bool ReadAddressFields(store::MailFolder& folder, int index, AddressFields& fields);

// The bare addresses of an address list joined with ",", without those equal to `except`
// (letter case aside).
std::string AddressesExcept(const std::string& list, const std::string& except);

}  // namespace compose
