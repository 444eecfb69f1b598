// Which mails of one account have been received, by their unique ids (UIDL), kept in a
// small file of the state directory so that "unread only" survives restarts.
#pragma once

#include <set>
#include <string>

namespace ruzirir {

class ReadState {
 public:
  // The state file of login at host under state_dir (native path; empty: $HOME). The port
  // is not part of it: switching to TLS on another port reaches the same mailbox.
  ReadState(const std::string& state_dir, const std::string& login, const std::string& host);

  // A missing file is an empty state; false only when the file exists and cannot be read.
  bool Load();
  bool Contains(const std::string& uid) const { return uids_.count(uid) != 0; }
  void Add(const std::string& uid) { uids_.insert(uid); }
  // Forgets ids the host no longer has, so the file does not grow forever.
  void KeepOnly(const std::set<std::string>& on_host);
  // Writes the file atomically: a temporary file, synced, renamed over the old one. Any id
  // the host may use reads back as it was written.
  bool Save() const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::set<std::string> uids_;
};

}  // namespace ruzirir
