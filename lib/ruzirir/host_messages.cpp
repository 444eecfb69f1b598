#include "lib/ruzirir/host_messages.h"

#include "lib/ruvivaz/ruvivaz.h"

namespace ruzirir {
namespace {

// Texts are written here in UTF-8 and handed out in CP932; what the host said is ASCII
// or is passed on as it came.
std::string Text(std::string_view utf8) { return ruvivaz::Utf8ToCp932(utf8); }

std::string WithReply(std::string message, const std::string& reply) {
  if (!reply.empty()) message += Text("\nﾎｽﾄの応答: ") + reply;
  return message;
}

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

std::string ConnectionFailureMessage(HostTask task, const std::string& host, CURLcode code,
                                     const std::string& curl_text, const std::string& reply) {
  std::string why;
  // Before and during the TLS handshake the host's last words are only its greeting.
  bool with_reply = false;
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
