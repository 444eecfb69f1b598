/*
 * Builds the user-facing error and notice texts for receiving, sending and fetching mail. Each
 * text is written as a UTF-8 literal and converted to CP932 by Text before it is returned. Host
 * names, paths, numbers, uids and the host's replies are appended unconverted between the
 * converted pieces. ConnectionFailureMessage maps a libcurl result to a task line plus a reason
 * line, and WithReply adds the host's last reply only where that reply can explain the failure.
 * FailureDetail and the per-mail line builders produce fragments that callers embed in the larger
 * messages.
 */
#include "lib/ruzirir/host_messages.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace ruzirir {
namespace {

// Texts are written here in UTF-8 and handed out in CP932; what the host said is ASCII
// or is passed on as it came.
std::string Text(std::string_view utf8) { return ruvivaz::Utf8ToCp932(utf8); }

// An empty reply leaves the message unchanged, so a caller passes an empty string to leave the
// reply out.
std::string WithReply(std::string message, const std::string& reply) {
  if (!reply.empty()) message += Text("\nﾎｽﾄの応答: ") + reply;
  return message;
}

// Gives the first line of a connection failure; a value outside the three enumerators yields an
// empty line.
std::string TaskText(HostTask task) {
  switch (task) {
    case HostTask::kReceive:
      return Text("ﾒｰﾙを受信できませんでした。");
    case HostTask::kSend:
      return Text("ﾒｰﾙを送信できませんでした。");
    case HostTask::kFetch:
      return Text("ﾌｧｲﾙを取得できませんでした。");
  }
  return {};
}

}  // namespace

// The result is the task line, a newline, the reason, and for login, broken-transfer and unlisted
// failures also the host's reply.
std::string ConnectionFailureMessage(HostTask task, const std::string& host, CURLcode code,
                                     const std::string& curl_text, const std::string& reply) {
  std::string why;
  // Before and during the TLS handshake the host's last words are only its greeting.
  bool with_reply = false;
  // Resolve, connect, timeout, certificate and TLS failures name the host and keep with_reply
  // false.
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      why = Text("ﾎｽﾄ ") + host + Text(" が見つかりません。ｻｰﾊﾞｰ名を確認してください。");
      break;
    case CURLE_COULDNT_CONNECT:
      why = Text("ﾎｽﾄ ") + host + Text(" に接続できません。ｻｰﾊﾞｰ名とﾎﾟｰﾄ番号を確認してください。");
      break;
    case CURLE_OPERATION_TIMEDOUT:
      why = Text("ﾎｽﾄ ") + host + Text(" が応答しません(時間切れ)。");
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
#if LIBCURL_VERSION_NUM < 0x073e00
    // Only for older libcurl: from that version on this name has the same value as
    // CURLE_PEER_FAILED_VERIFICATION, and a second case label with it would not compile.
    case CURLE_SSL_CACERT:
#endif
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      why = Text("ﾎｽﾄ ") + host +
            Text(
                " の証明書を確認できないため、接続を中止しました。証明書が正しいか、認証局(CA)"
                "の設定を確認してください。");
      break;
    case CURLE_SSL_CONNECT_ERROR:
      why = Text("ﾎｽﾄ ") + host + Text(" との暗号化(TLS)接続を確立できませんでした。");
      break;
    case CURLE_USE_SSL_FAILED:
      why = Text("ﾎｽﾄ ") + host +
            Text(
                " は暗号化(TLS)"
                "に対応していないため、接続を中止しました。暗号化なしで接続するには接続設定で明示的"
                "に指定してください。");
      break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      why = Text("ﾎｽﾄにﾛｸﾞｲﾝできませんでした。ﾛｸﾞｲﾝ名とﾊﾟｽﾜｰﾄﾞを確認してください。");
      with_reply = true;
      break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      why = Text("ﾎｽﾄとの接続が途中で切れました。");
      with_reply = true;
      break;
    // Any other code shows libcurl's own description in parentheses, followed by the host's reply
    // when there is one.
    default:
      why = Text("ﾎｽﾄとの通信でｴﾗｰが発生しました(") + curl_text + ")";
      with_reply = true;
      break;
  }
  return WithReply(TaskText(task) + "\n" + why, with_reply ? reply : std::string());
}

std::string NoUidlMessage() {
  return Text(
      "このﾎｽﾄはﾒｰﾙの識別(UIDL)に対応していないため、ﾒｰﾙをﾎｽﾄに残したままの受信はできません。"
      "受信したﾒｰﾙをﾎｽﾄから削除する設定で受信してください。");
}

std::string MailFileWriteMessage(const std::string& path) {
  return Text("受信ﾌｧｲﾙ ") + path + Text(" に書き込めませんでした。ﾎｽﾄのﾒｰﾙは削除していません。");
}

std::string ReadStateWriteMessage(const std::string& path) {
  return Text("既読ﾒｰﾙの記録 ") + path +
         Text(" を書き込めませんでした。ﾎｽﾄのﾒｰﾙは削除していません。");
}

std::string ReceiveCancelledMessage() {
  return Text("ﾒｰﾙの受信を中止しました。ﾎｽﾄのﾒｰﾙは削除していません。");
}

std::string NothingDeletedNote() { return Text("\nﾎｽﾄのﾒｰﾙは削除していません。"); }

std::string ListingTooLargeMessage(const std::string& host) {
  return Text("ﾒｰﾙを受信できませんでした。\nﾎｽﾄ ") + host +
         Text(" から届いたﾒｰﾙの一覧が大きすぎるか、壊れています。ﾎｽﾄのﾒｰﾙは削除していません。");
}

std::string OutOfMemoryMessage() {
  return Text("ﾒﾓﾘが足りないため、処理を中止しました。ﾎｽﾄのﾒｰﾙは削除していません。");
}

// A positive announced size is cited when the mail outgrew it; otherwise the message cites the
// configured limit. The receiver passes 0 when it capped the transfer by that limit.
std::string MailOverrunMessage(long number, long long announced, long long limit) {
  std::string text = Text("ﾒｰﾙを受信できませんでした。\nﾒｰﾙ ") + std::to_string(number);
  if (announced > 0) {
    text += Text(" がﾎｽﾄの示した大きさ(") + std::to_string(announced) +
            Text(" ﾊﾞｲﾄ)を大きく超えたため");
  } else {
    text += Text(" が上限の ") + std::to_string(limit) + Text(" ﾊﾞｲﾄを超えたため");
  }
  return text + Text("、受信を中止しました。ﾎｽﾄのﾒｰﾙは削除していません。");
}

std::string MailboxChangedMessage() {
  return Text(
      "ﾒｰﾙを受信できませんでした。\n受信中にﾎｽﾄのﾒｰﾙﾎﾞｯｸｽが変わりました。ﾎｽﾄのﾒｰﾙは削除して"
      "いません。もう一度受信してください。");
}

std::string MailsLeftOnHostMessage(const std::string& lines) {
  return Text("次のﾒｰﾙは受信できなかったため、ﾎｽﾄに残しました。次回の受信で再度受信します。\n") +
         lines;
}

// The uid appears in parentheses only when non-empty, since a host without UIDL gives none. The
// trailing newline lets these lines be concatenated into the list for MailsLeftOnHostMessage.
std::string MailRefusedLine(long number, const std::string& uid, const std::string& reply) {
  std::string line = Text("ﾒｰﾙ ") + std::to_string(number);
  if (!uid.empty()) line += " (" + uid + ")";
  line += Text(": ﾎｽﾄが渡しませんでした");
  if (!reply.empty()) line += " (" + reply + ")";
  return line + "\n";
}

std::string MailTooLargeLine(long number, const std::string& uid, long long size, long long limit) {
  std::string line = Text("ﾒｰﾙ ") + std::to_string(number);
  if (!uid.empty()) line += " (" + uid + ")";
  return line + Text(": 大きさ ") + std::to_string(size) + Text(" ﾊﾞｲﾄが上限の ") +
         std::to_string(limit) + Text(" ﾊﾞｲﾄを超えています\n");
}

std::string MailboxChangedNote() { return Text("受信中にﾎｽﾄのﾒｰﾙﾎﾞｯｸｽが変わりました。"); }

// For CURLE_WEIRD_SERVER_REPLY with a reply, the reply alone explains the refusal and curl's
// generic text is dropped. Otherwise curl's text comes first and any reply follows on its own
// line.
std::string FailureDetail(CURLcode code, const std::string& curl_text, const std::string& reply) {
  if (code == CURLE_WEIRD_SERVER_REPLY && !reply.empty()) return Text("ﾎｽﾄの応答: ") + reply;
  return WithReply(Text("ｴﾗｰ: ") + curl_text, reply);
}

// `remembered` chooses between two sentences saying whether the mail will come again; `detail`
// follows on its own line.
std::string DeleteFailedMessage(bool remembered, const std::string& detail) {
  std::string text = Text("受信したﾒｰﾙをﾎｽﾄから削除できませんでした。ﾒｰﾙはﾎｽﾄに残っています。");
  text += remembered ? Text("受信済みとして記録したため、再度受信することはありません。")
                     : Text("受信したﾒｰﾙは受信ﾌｧｲﾙに残しました。");
  return text + "\n" + detail;
}

// `kept_in_file` is tested with its sentences in the opposite order to DeleteFailedMessage's flag:
// true means the mails stay in the receive file.
std::string QuitUnansweredMessage(const std::string& detail, bool kept_in_file) {
  std::string text = Text(
      "ﾎｽﾄが接続の終了に応答しなかったため、受信したﾒｰﾙがﾎｽﾄから削除されたかどうか分かりません。");
  text += kept_in_file ? Text("受信したﾒｰﾙは受信ﾌｧｲﾙに残しました。")
                       : Text("受信済みとして記録したため、再度受信することはありません。");
  return text + "\n" + detail;
}

std::string HeaderLineBreakMessage(const std::string& field) {
  return Text("ﾍｯﾀﾞ ") + field + Text(" に改行が含まれているため、送信できません。");
}

std::string FileReadMessage(const std::string& path) {
  return Text("ﾌｧｲﾙ ") + path + Text(" を読み込めないため、送信できません。");
}

std::string NoRecipientMessage() { return Text("宛先がないため、送信できません。"); }

std::string RecipientRefusedMessage(const std::string& reply) {
  return WithReply(Text("ﾒｰﾙを送信できませんでした。\n宛先がﾎｽﾄに拒否されました。"), reply);
}

std::string SendCancelledMessage() { return Text("ﾒｰﾙの送信を中止しました。"); }

std::string FetchWriteMessage(const std::string& path) {
  return Text("ﾌｧｲﾙ ") + path + Text(" に書き込めませんでした。");
}

std::string UnknownSessionMessage() { return Text("ﾎｽﾄとの接続がありません。"); }

std::string SessionBusyMessage() {
  return Text("ﾎｽﾄとの通信中です。しばらく待ってから再度実行して下さい。");
}

std::string SendNotBegunMessage() { return Text("送信の準備ができていません。"); }

}  // namespace ruzirir
