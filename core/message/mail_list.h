// The mail list of the shown folder: the sort table (one SortRecord per message, in one
// block), its six orders, the list lines and the mapping between rows and message numbers.
// With fewer than two messages there is no table and rows are message numbers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/message/sort_record.h"
#include "core/message/sort_type.h"
#include "core/store/mail_folder.h"

namespace message {

class MailList : public store::MailFolderObserver {
 public:
  // Follows the folder's deletions from now on (as its observer).
  explicit MailList(store::MailFolder& folder);
  ~MailList() override;
  MailList(const MailList&) = delete;
  MailList& operator=(const MailList&) = delete;

  // Frees the old table and reads every message's header into a new one; no table for
  // fewer than two messages or when the memory cannot be had.
  void BuildSortTable();
  // False when there is no table. A type outside the six leaves the table as it is.
  bool SortTable(int type);
  bool SortTable(SortType type) { return SortTable(static_cast<int>(type)); }
  void FreeSortTable();

  // The line of a row, as the mail list shows it; empty for a row that does not exist.
  std::string GetListLine(int row);
  int RowToMessage(int row) const;
  int MessageToRow(int m) const;
  // Message m is gone: its record is dropped and the numbers above it move down.
  void RemoveFromSortTable(int m);

  // A table exists, and it was built for the folder as it is open now (a folder closed,
  // switched or appended to since is listed in load order until the next build).
  bool HasTable() const;
  size_t TableSize() const { return HasTable() ? record_count_ : 0; }
  const SortRecord& Record(size_t row) const { return table_[row]; }

  void OnMessageDeleted(int index) override { RemoveFromSortTable(index); }

 private:
  store::MailFolder& folder_;
  std::unique_ptr<SortRecord[]> table_;
  size_t record_count_ = 0;
  std::string table_folder_;  // the folder the table was built for
};

}  // namespace message
