#include "core/message/mail_date.h"

#include <gtest/gtest.h>

namespace message {
namespace {

TEST(MailDateTest, KeysAndSeconds) {
  struct Case {
    const char* text;
    const char* key;
    const char* seconds;
  };
  const Case cases[] = {
      {"Fri, 13 Dec 1996 09:05:07 +0900", "96/12/13 09:05", "07"},
      {"Fri,  13   Dec 1996   09:05:07", "96/12/13 09:05",
       "07"},  // runs of blanks are one separator
      {"Fri, 13 dec 1996 09:05:07 +0900", "96/13/13 09:05",
       "07"},                                             // month names are case-sensitive
      {"Mon, 3 Feb 97 23:59 GMT", "97/02/03 23:59", ""},  // one-digit day, no seconds
      {"Fri,\t13 Dec 1996 09:05:07", "09:05:07/13/Dec --:--", ""},  // a tab does not separate
      {"", "--/--/-- --:--", ""},
      {"Fri, 13 Dec", "--/12/13 --:--", ""},  // missing parts come from the dashed default
      {"Fri, 13 Dec 1996 09:05:07:99 +0900", "96/12/13 09:05", ""},
  };
  for (const Case& c : cases) {
    const MailDate date = MailDate::Parse(c.text);
    EXPECT_EQ(date.Key(), c.key) << c.text;
    EXPECT_EQ(date.seconds, c.seconds) << c.text;
  }
}

}  // namespace
}  // namespace message
