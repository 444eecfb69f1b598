// The library's own messages to the user, in CP932. The host's reply, where there is
// one, is quoted so the user (or the administrator) can see why the host refused.
#pragma once

#include <curl/curl.h>

#include <string>

namespace ruzirir {

enum class HostTask { kReceive, kSend, kFetch };

// Why a connection or command failed, from curl's result and the host's last reply.
std::string ConnectionFailureMessage(HostTask task, const std::string& host, CURLcode code,
                                     const std::string& curl_text, const std::string& reply);

std::string NoUidlMessage();
std::string MailFileWriteMessage(const std::string& path);
std::string ReadStateWriteMessage(const std::string& path);
std::string ReceiveCancelledMessage();
std::string NothingDeletedNote();  // appended to a failure during receiving
std::string ListingTooLargeMessage(const std::string& host);
std::string OutOfMemoryMessage();
// A mail grew far past the size the host announced (announced > 0), else past the limit.
std::string MailOverrunMessage(long number, long long announced, long long limit);
std::string MailboxChangedMessage();
// Mails left on the host this time; `lines` names each one and why, one a line.
std::string MailsLeftOnHostMessage(const std::string& lines);
std::string MailRefusedLine(long number, const std::string& uid, const std::string& reply);
std::string MailTooLargeLine(long number, const std::string& uid, long long size, long long limit);
std::string MailboxChangedNote();
// Why a command failed, in a line: the host's refusal, else curl's description.
std::string FailureDetail(CURLcode code, const std::string& curl_text, const std::string& reply);
// The mails were received but could not be deleted on the host: they stay there.
// `remembered` when they will not be received again, else they are kept in the file.
std::string DeleteFailedMessage(bool remembered, const std::string& detail);
// The goodbye that makes the deletions happen got no answer: they may or may not have
// happened. `kept_in_file` when the mails are kept in the message file for that reason.
std::string QuitUnansweredMessage(const std::string& detail, bool kept_in_file);
std::string HeaderLineBreakMessage(const std::string& field);
std::string FileReadMessage(const std::string& path);
std::string NoRecipientMessage();
std::string RecipientRefusedMessage(const std::string& reply);
std::string SendCancelledMessage();
std::string FetchWriteMessage(const std::string& path);
std::string UnknownSessionMessage();
std::string SessionBusyMessage();
std::string SendNotBegunMessage();

}  // namespace ruzirir
