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
