#include "core/store/mail_folder.h"

namespace store {

MailFolder::MailFolder(std::string home_dir, FileIo& io)
    : home_dir_(std::move(home_dir)), io_(io), reader_(io) {}
MailFolder::~MailFolder() { CloseFolder(); }
bool MailFolder::OpenFolder(const std::string&) { return false; }
bool MailFolder::CloseFolder() { return true; }
int MailFolder::SeekMessage(int) { return -1; }
uint32_t MailFolder::GetOffset(int) { return 0; }
uint32_t MailFolder::GetMarkBits(int) { return 0; }
void MailFolder::SeekToBody(int) {}
bool MailFolder::SetMark(int, int) { return false; }
bool MailFolder::AppendFile(const std::string&) { return false; }
bool MailFolder::CopyMessageTo(int, const std::string&) { return false; }
bool MailFolder::DeleteMessage(int) { return false; }
bool MailFolder::Clear() { return false; }
bool MailFolder::WriteBodyTo(int, const LineSink&, bool, const QuotePrefixSource&) { return false; }
int MailFolder::FindText(int, std::string_view, bool) { return -1; }
bool MailFolder::ReadEntry(int, IndexEntry&) { return false; }
void MailFolder::ResetShown() {}
void MailFolder::RefreshCount() {}

}  // namespace store
