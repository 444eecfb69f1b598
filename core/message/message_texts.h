// The fixed texts, field names and limits of the message model, in one place.
#pragma once

#include <cstddef>
#include <string_view>

namespace message {

// Header field names as they are matched: the colon and one space are part of the name.
inline constexpr std::string_view kFromField = "From: ";
inline constexpr std::string_view kEnvelopeFromField = "From ";
inline constexpr std::string_view kSubjectField = "Subject: ";
inline constexpr std::string_view kDateField = "Date: ";
inline constexpr std::string_view kReceivedField = "Received: ";
inline constexpr std::string_view kContentTypeField = "Content-Type: ";
inline constexpr std::string_view kTransferEncodingField = "Content-Transfer-Encoding: ";
inline constexpr std::string_view kToField = "To: ";
inline constexpr std::string_view kReplyToField = "Reply-To: ";
inline constexpr std::string_view kReturnPathField = "Return-Path: ";
// These two are matched in any letter case: compared with the lowered line.
inline constexpr std::string_view kCcFieldLower = "cc: ";
inline constexpr std::string_view kMessageIdFieldLower = "message-id: ";

// Date text used for whatever a mail's date leaves out.
inline constexpr std::string_view kDefaultDate = "-- -- --- -- --:--";

// List line pieces.
inline constexpr std::string_view kBinaryMark = "[B] ";
inline constexpr std::string_view kMultipartMark = "[M] ";
inline constexpr size_t kListSenderBytes = 20;
inline constexpr size_t kListLineBuffer = 512;  // a line is at most 511 bytes

// Body display.
inline constexpr std::string_view kAttachmentMarker =
    "//----- Attachment File Data -----//\r\n\r\n\r\n";
inline constexpr std::string_view kNoMemoryText =
    "\r\n--- \x83\x81\x83\x82\x83\x8A\x82\xAA\x8A\x6D\x95\xDB\x82\xC5\x82\xAB\x82\xC8\x82\xA2"
    "\x82\xBD\x82\xDF\x95\x5C\x8E\xA6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1 ---\r\n";
inline constexpr std::string_view kTooLargeText =
    "\r\n--- \x83\x54\x83\x43\x83\x59\x82\xAA\x91\xE5\x82\xAB\x82\xA2\x82\xBD\x82\xDF\x82\xB1"
    "\x82\xEA\x88\xC8\x8F\xE3\x82\xCC\x83\x66\x81\x5B\x83\x5E\x82\xCD\x95\x5C\x8E\xA6\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1 ---\r\n";
inline constexpr size_t kDisplayBufferBytes = 60512;
inline constexpr size_t kDisplayReserveBytes = 512;  // kept free for the closing message
inline constexpr size_t kDisplayShrinkBytes = 5120;  // per retry when the pane refuses the text

// Shown-message numbers that mean "nothing shown".
inline constexpr int kNoMessage = -1;
inline constexpr int kNothingShown = -2;

}  // namespace message
