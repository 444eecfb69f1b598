// The date of a mail as the mail list orders and shows it: two-digit year, month number,
// day, hh:mm and the seconds apart.
#pragma once

#include <string>
#include <string_view>

namespace message {

struct MailDate {
  std::string year = "--";
  std::string month = "--";  // "01".."12", "13" for an unknown name, "--" when missing
  std::string day = "--";
  std::string time = "--:--";
  std::string seconds;  // "ss", or empty when the time has no seconds

  // Reads "weekday day month year time ...", blank separated. Parts the text does not have
  // are taken from "-- -- --- -- --:--".
  static MailDate Parse(std::string_view text);

  // "YY/MM/DD hh:mm", the day right-aligned in two columns.
  std::string Key() const;
};

}  // namespace message
