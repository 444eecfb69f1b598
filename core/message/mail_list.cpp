#include "core/message/mail_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/message/header_text.h"
#include "core/message/list_fields.h"
#include "core/message/message_reader.h"
#include "lib/platform/vector_state.h"

namespace message {
namespace {

// Text fields are zero-terminated and zero-filled to their end, so comparing whole fields
// bytewise orders them exactly as comparing the texts would (a shorter text sorts first).
int CompareField(const SortRecord& x, const SortRecord& y, size_t offset, size_t size) {
  return std::memcmp(x.bytes + offset, y.bytes + offset, size);
}

int CompareDates(const SortRecord& x, const SortRecord& y) {
  return CompareField(x, y, SortRecord::kDateKeyOffset, SortRecord::kDateKeySize);
}

int CompareSeconds(const SortRecord& x, const SortRecord& y) {
  return CompareField(x, y, SortRecord::kSecondsOffset, SortRecord::kSecondsSize);
}

int CompareSenders(const SortRecord& x, const SortRecord& y) {
  return CompareField(x, y, SortRecord::kSenderOffset, SortRecord::kSenderSize);
}

// strcmp compares as unsigned bytes; the subject field always holds its terminator.
int CompareText(const unsigned char* a, const unsigned char* b) {
  return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}

// The removed prefixes: the first a_size and b_size bytes of the two subjects.
int ComparePrefixes(const unsigned char* a, size_t a_size, const unsigned char* b, size_t b_size) {
  const int order = std::memcmp(a, b, std::min(a_size, b_size));
  if (order != 0) return order;
  return a_size < b_size ? -1 : a_size > b_size ? 1 : 0;
}

// How the records of one order compare; the message number breaks the remaining ties so
// that a sort gives the same rows every time.
class RecordOrder {
 public:
  RecordOrder(SortType type, const SortRecord* table,
              const std::vector<unsigned char>& prefix_sizes)
      : type_(type), table_(table), prefix_sizes_(prefix_sizes) {}

  bool operator()(uint32_t a, uint32_t b) const {
    const int order = CompareRecords(a, b);
    if (order != 0) return order < 0;
    return table_[a].MessageNumber() < table_[b].MessageNumber();
  }

 private:
  int CompareRecords(uint32_t a, uint32_t b) const {
    const SortRecord& x = table_[a];
    const SortRecord& y = table_[b];
    int order = 0;
    switch (type_) {
      case SortType::kLoadOrder:
        return 0;
      case SortType::kDateAscending:
        order = CompareDates(x, y);
        return order != 0 ? order : CompareSeconds(x, y);
      case SortType::kDateDescending:
        order = CompareDates(y, x);
        return order != 0 ? order : CompareSeconds(y, x);
      case SortType::kSenderAscending:
        order = CompareSenders(x, y);
        return order != 0 ? order : CompareDates(x, y);
      case SortType::kSenderDescending:
        order = CompareSenders(y, x);
        return order != 0 ? order : CompareDates(x, y);
      case SortType::kSubject: {
        const unsigned char* subject_x = x.bytes + SortRecord::kSubjectOffset;
        const unsigned char* subject_y = y.bytes + SortRecord::kSubjectOffset;
        order = CompareText(subject_x + prefix_sizes_[a], subject_y + prefix_sizes_[b]);
        if (order != 0) return order;
        order = ComparePrefixes(subject_x, prefix_sizes_[a], subject_y, prefix_sizes_[b]);
        return order != 0 ? order : CompareDates(x, y);
      }
    }
    return 0;
  }

  SortType type_;
  const SortRecord* table_;
  const std::vector<unsigned char>& prefix_sizes_;
};

// What a record is sorted on first, beside its row: the message number, or the first 16
// bytes of a zero-filled text field as two big-endian numbers, which compare as memcmp
// over those bytes does. Only records with equal keys need comparing themselves.
struct SortKey {
  uint64_t high = 0;
  uint64_t low = 0;
  uint32_t row = 0;
};

SortKey KeyOf(const unsigned char* field, size_t size, uint32_t row) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, field, std::min(size, sizeof bytes));
  SortKey key;
  for (size_t i = 0; i < 8; ++i) {
    key.high = key.high << 8 | bytes[i];
    key.low = key.low << 8 | bytes[8 + i];
  }
  key.row = row;
  return key;
}

// Orders by the keys (reversed for a descending order) and only where they are equal by
// the records themselves, which gives exactly the order of `records`.
class KeyOrder {
 public:
  KeyOrder(bool descending, const RecordOrder& records)
      : descending_(descending), records_(records) {}

  bool operator()(const SortKey& a, const SortKey& b) const {
    if (a.high != b.high) return descending_ ? a.high > b.high : a.high < b.high;
    if (a.low != b.low) return descending_ ? a.low > b.low : a.low < b.low;
    return records_(a.row, b.row);
  }

 private:
  bool descending_;
  const RecordOrder& records_;
};

// Moves the records so that row r holds what row order[r] held, one record at a time.
void ApplyOrder(SortRecord* table, std::vector<uint32_t>& order) {
  for (uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    const SortRecord held = table[start];
    uint32_t row = start;
    while (order[row] != start) {
      const uint32_t from = order[row];
      table[row] = table[from];
      order[row] = row;
      row = from;
    }
    table[row] = held;
    order[row] = row;
  }
}

}  // namespace

MailList::MailList(store::MailFolder& folder) : folder_(folder) { folder_.set_observer(this); }

MailList::~MailList() { folder_.set_observer(nullptr); }

void MailList::FreeSortTable() {
  table_.reset();
  record_count_ = 0;
  table_folder_.clear();
}

bool MailList::HasTable() const {
  return table_ != nullptr && !table_folder_.empty() && folder_.GetName() == table_folder_ &&
         static_cast<size_t>(folder_.GetCount()) == record_count_;
}

void MailList::BuildSortTable() {
  FreeSortTable();
  const int count = folder_.GetCount();
  if (folder_.GetName().empty() || count < 2) return;
  table_.reset(new (std::nothrow) SortRecord[static_cast<size_t>(count)]);
  if (!table_) return;
  std::memset(table_.get(), 0, sizeof(SortRecord) * static_cast<size_t>(count));
  record_count_ = static_cast<size_t>(count);
  table_folder_ = folder_.GetName();

  platform::ClearUpperVectorState();
  MessageReader reader(folder_);
  // One read of the whole index instead of one per message; without it, one per message.
  std::vector<store::IndexEntry> entries;
  if (folder_.ReadEntries(entries) && entries.size() == static_cast<size_t>(count))
    reader.UseEntries(&entries);
  for (int m = 0; m < count; ++m) {
    const ListFields fields = ListFields::Read(reader, m);
    SortRecord& record = table_[static_cast<size_t>(m)];
    record.SetMessageNumber(static_cast<uint32_t>(m));
    record.SetDateKey(fields.date.Key());
    record.SetSeconds(fields.date.seconds);
    record.SetSender(fields.sender);
    record.SetSubject(fields.mark, fields.subject);
  }
}

bool MailList::SortTable(int type) {
  if (!HasTable()) return false;
  if (type < static_cast<int>(SortType::kLoadOrder) ||
      type > static_cast<int>(SortType::kSenderDescending)) {
    return true;
  }
  const auto sort_type = static_cast<SortType>(type);
  std::vector<unsigned char> prefix_sizes;
  if (sort_type == SortType::kSubject) {
    // The normalised subject is always a tail of the subject field: keep only the size
    // of the removed prefix, once per record instead of once per comparison.
    prefix_sizes.resize(record_count_);
    for (size_t row = 0; row < record_count_; ++row) {
      const std::string_view subject = table_[row].Subject();
      prefix_sizes[row] =
          static_cast<unsigned char>(subject.size() - NormalizeSubject(subject).size());
    }
  }
  // Sorting small keys beside the row numbers keeps most comparisons away from the
  // records scattered over the table.
  std::vector<SortKey> keys(record_count_);
  for (size_t row = 0; row < record_count_; ++row) {
    const unsigned char* bytes = table_[row].bytes;
    const auto index = static_cast<uint32_t>(row);
    switch (sort_type) {
      case SortType::kLoadOrder:
        keys[row].high = table_[row].MessageNumber();
        keys[row].row = index;
        break;
      case SortType::kDateAscending:
      case SortType::kDateDescending:
        keys[row] = KeyOf(bytes + SortRecord::kDateKeyOffset, SortRecord::kDateKeySize, index);
        break;
      case SortType::kSenderAscending:
      case SortType::kSenderDescending:
        keys[row] = KeyOf(bytes + SortRecord::kSenderOffset, SortRecord::kSenderSize, index);
        break;
      case SortType::kSubject:  // the subject without its prefix
        keys[row] = KeyOf(bytes + SortRecord::kSubjectOffset + prefix_sizes[row],
                          SortRecord::kSubjectSize - prefix_sizes[row], index);
        break;
    }
  }
  const bool descending =
      sort_type == SortType::kDateDescending || sort_type == SortType::kSenderDescending;
  const RecordOrder records(sort_type, table_.get(), prefix_sizes);
  std::sort(keys.begin(), keys.end(), KeyOrder(descending, records));
  std::vector<uint32_t> order(record_count_);
  for (size_t row = 0; row < record_count_; ++row) order[row] = keys[row].row;
  ApplyOrder(table_.get(), order);
  return true;
}

std::string MailList::GetListLine(int row) {
  if (row < 0 || row >= folder_.GetCount()) return {};
  if (HasTable()) {
    const SortRecord& record = table_[static_cast<size_t>(row)];
    const int m = static_cast<int>(record.MessageNumber());
    return FormatListLine(folder_.GetMarkBits(m), record.DateKey(), record.Sender(),
                          record.Subject());
  }
  MessageReader reader(folder_);
  const ListFields fields = ListFields::Read(reader, row);
  std::string subject_field(fields.mark);
  subject_field.append(fields.subject);
  return FormatListLine(folder_.GetMarkBits(row), fields.date.Key(), fields.sender, subject_field);
}

int MailList::RowToMessage(int row) const {
  if (!HasTable() || row < 0 || static_cast<size_t>(row) >= record_count_) return row;
  return static_cast<int>(table_[static_cast<size_t>(row)].MessageNumber());
}

int MailList::MessageToRow(int m) const {
  if (!HasTable()) return m;
  for (size_t row = 0; row < record_count_; ++row) {
    if (table_[row].MessageNumber() == static_cast<uint32_t>(m)) return static_cast<int>(row);
  }
  return static_cast<int>(record_count_);
}

void MailList::RemoveFromSortTable(int m) {
  // The folder's count may already be one less here: do not ask HasTable().
  if (!table_ || m < 0) return;
  size_t found = record_count_;
  for (size_t row = 0; row < record_count_; ++row) {
    const uint32_t number = table_[row].MessageNumber();
    if (number == static_cast<uint32_t>(m)) {
      if (found == record_count_) found = row;
    } else if (number > static_cast<uint32_t>(m)) {
      table_[row].SetMessageNumber(number - 1);
    }
  }
  if (found == record_count_) return;
  std::memmove(&table_[found], &table_[found + 1],
               sizeof(SortRecord) * (record_count_ - found - 1));
  --record_count_;
  if (record_count_ < 2) FreeSortTable();
}

}  // namespace message
