// The composition's fixed texts, field names and limits, as CP932 bytes (each with its text
// in a comment).
#pragma once

#include <cstddef>
#include <string_view>

namespace compose {

// Pseudo-header fields of an outbox record, matched exactly, ": " included. The reply-to
// field is spelled "Replay-To" in every record ever written.
inline constexpr std::string_view kBccField = "Bcc: ";
inline constexpr std::string_view kReplyToRecordField = "Replay-To: ";
inline constexpr std::string_view kMailCodeField = "MailCode: ";
inline constexpr std::string_view kTypeField = "Type: ";
inline constexpr std::string_view kAddFileField = "AddFile: ";
inline constexpr std::string_view kOutBoxSaveField = "OutBoxSave: ";

// Message string numbers with their texts.
struct MessageText {
  int id;
  std::string_view text;
};

// ﾒﾓﾘ不足のため実行できません。
inline constexpr MessageText kNoMemoryMessage{
    173,
    "\xD2\xD3\xD8\x95\x73\x91\xAB\x82\xCC\x82\xBD\x82\xDF\x8E\xC0\x8D\x73\x82\xC5\x82\xAB"
    "\x82\xDC\x82\xB9\x82\xF1\x81\x42"};
// ﾃﾝﾎﾟﾗﾘﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。
inline constexpr MessageText kTempFileMessage{
    190,
    "\xC3\xDD\xCE\xDF\xD7\xD8\xCC\xA7\xB2\xD9\x82\xCC\xB5\xB0\xCC\xDF\xDD\x82\xC9\x8E\xB8"
    "\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"};
// 送信ﾄﾚｲのﾒｰﾙは転送できません。
inline constexpr MessageText kNoForwardFromOutbox{
    194,
    "\x91\x97\x90\x4D\xC4\xDA\xB2\x82\xCC\xD2\xB0\xD9\x82\xCD\x93\x5D\x91\x97\x82\xC5\x82"
    "\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"};
// ﾊﾞｲﾅﾘﾒｰﾙのため実行できません。
inline constexpr MessageText kBinaryMailMessage{
    195,
    "\xCA\xDE\xB2\xC5\xD8\xD2\xB0\xD9\x82\xCC\x82\xBD\x82\xDF\x8E\xC0\x8D\x73\x82\xC5\x82"
    "\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"};
// 送信ﾄﾚｲのﾒｰﾙには返信できません。
inline constexpr MessageText kNoReplyFromOutbox{
    196,
    "\x91\x97\x90\x4D\xC4\xDA\xB2\x82\xCC\xD2\xB0\xD9\x82\xC9\x82\xCD\x95\xD4\x90\x4D\x82"
    "\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"};
// ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。
inline constexpr MessageText kFileOpenMessage{
    201,
    "\xCC\xA7\xB2\xD9\x82\xCC\xB5\xB0\xCC\xDF\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD\x81\x42"};

// The forward markers.
inline constexpr std::string_view kForwardBegin = "--- Forwarded Message ----------\n\n";
inline constexpr std::string_view kForwardEnd = "\n--- End of Forwarded Message ----------\n";

inline constexpr std::string_view kReplyPrefix = "Re: ";
inline constexpr std::string_view kForwardPrefix = "FW: ";
// The fixed quote prefix of a multipart mail's text part.
inline constexpr std::string_view kPartQuotePrefix = "> ";

// Signature files: "*.sig" in the home directory; a name of at most 8 characters.
inline constexpr std::string_view kSignatureSuffix = ".sig";
inline constexpr std::string_view kDefaultSignature = "default.sig";
inline constexpr size_t kMaxSignatureNameChars = 8;
// The quote mark is at most 2 characters.
inline constexpr size_t kMaxQuoteMarkChars = 2;

}  // namespace compose
