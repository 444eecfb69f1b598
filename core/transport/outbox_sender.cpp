/*
 * Sends the outbox through a SendSession, one record at a time. Each record becomes a request, and
 * its optional kept copy takes the CP932 header texts. The record is deleted only after the host
 * accepted its mail. Unreadable records and failed sends are counted and explained in the result
 * while the loop goes on; only a failed deletion ends the run early.
 */
#include "core/transport/outbox_sender.h"

#include "core/compose/compose_texts.h"
#include "core/compose/outbox_record.h"
#include "core/compose/prepared_request.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "core/store/store_texts.h"
#include "core/transport/send_session.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace mirl {
namespace {

// Said when a sent mail stays in the outbox:
// ﾒｰﾙは送信しましたが、送信ﾄﾚｲから削除できませんでした。次の送信でもう一度送信されます。
constexpr char kNotRemovedText[] =
    "\xD2\xB0\xD9\x82\xCD\x91\x97\x90\x4D\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81\x41"
    "\x91\x97\x90\x4D\xC4\xDA\xB2\x82\xA9\x82\xE7\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82\xDC"
    "\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\x8E\x9F\x82\xCC\x91\x97\x90\x4D\x82"
    "\xC5\x82\xE0\x82\xA4\x88\xEA\x93\x78\x91\x97\x90\x4D\x82\xB3\x82\xEA\x82\xDC\x82\xB7"
    "\x81\x42";

}  // namespace

void HeaderTextsToUtf8(ruzirir::SendRequest& request) {
  // Each header text is converted in place. The body file named by body_path is left as it is.
  for (std::string* text : {&request.from_address, &request.to, &request.cc, &request.bcc,
                            &request.reply_to, &request.full_name, &request.subject}) {
    *text = ruvivaz::Cp932ToUtf8(*text);
  }
}

OutboxSender::OutboxSender(const std::string& home_dir, const Settings& settings, store::FileIo& io)
    : home_dir_(home_dir),
      settings_(settings),
      io_(io),
      clock_([] { return std::time(nullptr); }) {}

int OutboxSender::Waiting() const {
  store::MailFolder outbox(home_dir_, io_);
  if (!outbox.OpenFolder(std::string(store::kOutboxName))) return -1;
  return outbox.GetCount();
}

OutboxSendResult OutboxSender::SendAll(SendSession& session) {
  OutboxSendResult result;
  store::MailFolder outbox(home_dir_, io_);
  if (!outbox.OpenFolder(std::string(store::kOutboxName))) {
    result.problems.emplace_back(compose::kFileOpenMessage.text);
    return result;
  }
  if (outbox.GetCount() == 0) return result;
  if (!session.Begin()) {
    // Begin failed, so every record stays and all of them count as failed.
    result.failed = outbox.GetCount();
    return result;
  }
  result.begun = true;
  // The index moves on only after a failure. A deleted record shifts the next record into the same
  // index.
  for (int index = 0; index < outbox.GetCount();) {
    compose::PreparedRequest prepared;
    std::string error;
    if (!compose::RecordToRequest(outbox, index, settings_, prepared, &error)) {
      result.problems.push_back(error);
      ++result.failed;
      ++index;
      continue;
    }
    ruzirir::SendRequest& request = prepared.request();
    // The kept copy is written from the record's own (CP932) texts.
    compose::OutboxMail kept;
    kept.subject = request.subject;
    kept.to = request.to;
    kept.cc = request.cc;
    kept.type = request.type;
    kept.mail_code = request.kanji_code;
    // Headers are converted only for UTF-8 mail, and only after the kept copy has taken its
    // fields.
    if (request.kanji_code == ruzirir::kKanjiUtf8) HeaderTextsToUtf8(request);

    const bool sent = session.Send(request);
    // The kept copy is attempted whether or not the send succeeded. A failure to write it is
    // reported but changes neither sent nor failed.
    if (prepared.keep_copy() &&
        !compose::WriteKeptCopy(home_dir_, kept, settings_, request.body_path, clock_(), &error)) {
      result.problems.push_back(error);
    }
    if (!sent) {
      ++result.failed;
      ++index;
      continue;
    }
    ++result.sent;
    // Only now, with the host holding the mail, may the record go.
    if (!outbox.DeleteMessage(index)) {
      result.problems.emplace_back(kNotRemovedText);
      // The later records are not tried. For example, with 5 records and a removal failing at
      // index 1, the 3 records after it count as failed.
      result.failed += outbox.GetCount() - index - 1;
      break;
    }
  }
  // Reached on every path after a successful Begin, including the break.
  session.End();
  return result;
}

}  // namespace mirl
