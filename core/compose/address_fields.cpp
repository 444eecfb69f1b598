/*
 * Reads the first To, Subject and cc fields from a stored message's header, and reduces an address
 * list to its bare addresses minus one.
 */
#include "core/compose/address_fields.h"

#include <optional>

#include "core/message/header_text.h"
#include "core/message/message_reader.h"
#include "core/message/message_texts.h"
#include "core/store/cp932_text.h"
#include "lib/ruzirir/address_list.h"

namespace compose {

bool ReadAddressFields(store::MailFolder& folder, int index, AddressFields& fields) {
  // Reset first, so a failed seek leaves every field empty.
  fields = AddressFields();
  message::MessageReader reader(folder);
  if (!reader.SeekMessage(index)) return false;
  std::optional<std::string> to, cc, subject;
  std::string line;
  while (reader.ReadHeaderLine(line) && line != "\n") {
    const std::string_view field = message::WithoutLineEnd(line);
    std::optional<std::string_view> value;
    // Each field keeps its first match only. A line is tested against To, then Subject, then cc in
    // any case.
    if (!to && (value = message::FieldValue(field, message::kToField))) {
      to = *value;
    } else if (!subject && (value = message::FieldValue(field, message::kSubjectField))) {
      subject = *value;
    } else if (!cc && (value = message::FieldValueAnyCase(field, message::kCcFieldLower))) {
      cc = *value;
    }
  }
  fields.to = to.value_or(std::string());
  fields.cc = cc.value_or(std::string());
  fields.subject = subject.value_or(std::string());
  return true;
}

std::string AddressesExcept(const std::string& list, const std::string& except) {
  std::string kept;
  for (const std::string& item : ruzirir::SplitAddressList(list)) {
    const std::string address = ruzirir::EnvelopeAddress(item);
    if (address.empty() || store::EqualNamesIgnoringCase(address, except)) continue;
    // Commas go only between kept addresses, so dropped items leave no empty entries.
    if (!kept.empty()) kept.push_back(',');
    kept += address;
  }
  return kept;
}

}  // namespace compose
