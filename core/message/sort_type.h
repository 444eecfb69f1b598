#pragma once

namespace message {

// The mail list orders; the values are those of the MailSortType setting.
enum class SortType : int {
  kLoadOrder = 0,
  kDateAscending = 1,
  kSenderAscending = 2,
  kSubject = 3,
  kDateDescending = 4,
  kSenderDescending = 5,
};

}  // namespace message
