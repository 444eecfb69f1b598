// One mail of the sort table: a fixed 199-byte record, so the whole table is one block
// of count x 199 bytes that sorting moves around without any allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace message {

struct SortRecord {
  // Byte layout; every text field is zero-terminated inside its own bytes.
  static constexpr size_t kNumberOffset = 0;   // 4 bytes, little-endian message number
  static constexpr size_t kDateKeyOffset = 4;  // 16 bytes: "YY/MM/DD hh:mm"
  static constexpr size_t kDateKeySize = 16;
  static constexpr size_t kSecondsOffset = 20;  // 3 bytes: "ss" or empty
  static constexpr size_t kSecondsSize = 3;
  static constexpr size_t kSenderOffset = 23;  // 64 bytes: decoded From
  static constexpr size_t kSenderSize = 64;
  static constexpr size_t kSubjectOffset = 87;  // 112 bytes: "[B] "/"[M] " + decoded Subject
  static constexpr size_t kSubjectSize = 112;
  static constexpr size_t kSize = 199;

  unsigned char bytes[kSize];

  uint32_t MessageNumber() const;
  void SetMessageNumber(uint32_t number);

  std::string_view DateKey() const { return Text(kDateKeyOffset, kDateKeySize); }
  std::string_view Seconds() const { return Text(kSecondsOffset, kSecondsSize); }
  std::string_view Sender() const { return Text(kSenderOffset, kSenderSize); }
  std::string_view Subject() const { return Text(kSubjectOffset, kSubjectSize); }

  // Each setter cuts the text to its field (never inside a double-byte character) and
  // zero-fills the rest of the field.
  void SetDateKey(std::string_view text) { SetText(kDateKeyOffset, kDateKeySize, text); }
  void SetSeconds(std::string_view text) { SetText(kSecondsOffset, kSecondsSize, text); }
  void SetSender(std::string_view text) { SetText(kSenderOffset, kSenderSize, text); }
  // mark is "", "[B] " or "[M] "; the subject fills what the mark leaves.
  void SetSubject(std::string_view mark, std::string_view subject);

 private:
  std::string_view Text(size_t offset, size_t size) const;
  void SetText(size_t offset, size_t size, std::string_view text);
};

static_assert(sizeof(SortRecord) == SortRecord::kSize);
static_assert(alignof(SortRecord) == 1);

}  // namespace message
