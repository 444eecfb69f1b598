/*
 * Turns a mail's date text into the parts the mail list shows and sorts by, and builds the sort
 * key from them. Parse splits the text into at most five blank-separated words and fills any
 * missing ones from kDefaultDate. It then turns the month name into a number, cuts a four-digit
 * year to two digits, and splits the time into hh:mm and seconds. Key joins these parts in an
 * order where comparing the strings orders the dates.
 */
#include "core/message/mail_date.h"

#include <array>

#include "core/message/message_texts.h"

namespace message {
namespace {

constexpr size_t kDateParts = 5;  // weekday, day, month, year, time

// Splits at spaces; a run of spaces is one separator (tabs are part of a word).
void SplitWords(std::string_view text, std::array<std::string_view, kDateParts>& parts,
                size_t& count) {
  // `count` is appended to and never reset here. Once five words are taken, the rest of the text
  // is ignored, so "Mon, 3 Mar 2003 10:20:30 +0900" keeps "Mon,", "3", "Mar", "2003" and
  // "10:20:30".
  size_t i = 0;
  while (count < kDateParts) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) return;
    const size_t end = text.find(' ', i);
    parts[count++] =
        text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    if (end == std::string_view::npos) return;
    i = end;
  }
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A name beginning with '-' is the "---" of kDefaultDate, so a missing month shows as "--".
  if (!name.empty() && name.front() == '-') return "--";
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (name == kMonths[i])
      return {static_cast<char>('0' + (i + 1) / 10), static_cast<char>('0' + (i + 1) % 10)};
  }
  return "13";
}

}  // namespace

MailDate MailDate::Parse(std::string_view text) {
  std::array<std::string_view, kDateParts> parts;
  size_t count = 0;
  SplitWords(text, parts, count);
  static const std::array<std::string_view, kDateParts> defaults = [] {
    std::array<std::string_view, kDateParts> words;
    size_t words_count = 0;
    SplitWords(kDefaultDate, words, words_count);
    return words;
  }();
  // Only the missing words are filled: "Mon, 3 Mar" keeps its day and month and takes year "--"
  // and time "--:--".
  for (size_t i = count; i < kDateParts; ++i) parts[i] = defaults[i];

  MailDate date;
  date.day = parts[1];
  date.month = MonthNumber(parts[2]);
  const std::string_view year = parts[3];
  // "2003" becomes "03"; "03" or "2003a" stays as it is.
  date.year = year.size() == 4 && AllDigits(year) ? year.substr(2) : year;
  const std::string_view time = parts[4];
  // "10:20:30" gives seconds "30" and time "10:20"; "10:20" gives no seconds.
  date.seconds = time.size() == 8 ? time.substr(6) : std::string_view();
  date.time = time.substr(0, 5);
  return date;
}

std::string MailDate::Key() const {
  std::string key;
  key.reserve(year.size() + month.size() + day.size() + time.size() + 4);
  key.append(year).append("/").append(month).append("/");
  // A one-byte day is zero-padded, so day "3", month "03", year "03" and time "10:20" give
  // "03/03/03 10:20".
  if (day.size() < 2) key.append(2 - day.size(), '0');
  key.append(day).append(" ").append(time);
  return key;
}

}  // namespace message
