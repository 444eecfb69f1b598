// Stored mail is whatever arrived: the header and MIME readers must take any bytes without
// crashing, never read outside their message and always come back. The input becomes a
// folder file (an end line is added) beside a second, well-formed message, and every
// reader runs over it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/message/attachment_annotation.h"
#include "core/message/body_display.h"
#include "core/message/charset_text.h"
#include "core/message/header_extractor.h"
#include "core/message/mail_list.h"
#include "core/message/mime_reader.h"
#include "core/message/modern_mail.h"
#include "core/settings/header_filter.h"
#include "core/store/index_entry.h"
#include "core/store/mail_folder.h"

namespace {

const std::string& Home() {
  // Never destroyed: the exit handler that removes the directory still needs the name.
  static const std::string& home = *new std::string([] {
    std::string pattern = (std::filesystem::temp_directory_path() / "message-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directories(pattern + "/FORDER");
    std::filesystem::create_directories(pattern + "/IDX");
    std::atexit([] { std::filesystem::remove_all(Home()); });
    return pattern;
  }());
  return home;
}

// Where attachments are decoded to: memory when there is a tmpfs, as the extraction's
// fsync would otherwise dominate the run.
const std::string& ExtractPath() {
  // Never destroyed, like Home().
  static const std::string& path = *new std::string([] {
    const std::string shm = "/dev/shm/mirl-message-fuzz-" + std::to_string(getpid());
    if (std::ofstream(shm)) {
      std::atexit([] { std::filesystem::remove(ExtractPath()); });
      return shm;
    }
    return Home() + "/extracted";
  }());
  return path;
}

// Writes the folder file and its index (one entry per end line), so opening the folder
// does not have to rebuild the index.
void WriteFolder(const std::string& text) {
  std::ofstream(Home() + "/FORDER/fuzz", std::ios::binary | std::ios::trunc) << text;
  std::string index;
  size_t start = 0;
  size_t line = 0;
  while (line < text.size()) {
    size_t end = text.find('\n', line);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view content = std::string_view(text).substr(line, end - line);
    if (content == ".\r\n" || content == ".\n") {
      unsigned char bytes[4];
      store::EncodeIndexEntry(static_cast<uint32_t>(start), bytes);
      index.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
      start = end;
    }
    line = end;
  }
  std::ofstream(Home() + "/IDX/fuzz.IDX", std::ios::binary | std::ios::trunc) << index;
}

// The Unicode text: UTF-8 throughout, within its bound, its annotations readable.
void CheckUnicodeText(store::MailFolder& folder, int m) {
  const mirl::HeaderFilter filter;
  message::BodyDisplay unicode(folder, filter);
  unicode.set_unicode_text(true);
  folder.set_shown_message(-2);
  const std::string unicode_text = unicode.DisplayMail(m).value_or(std::string());
  if (unicode_text.size() > message::kDisplayBufferBytes / 2 * 3 + 512) std::abort();
  if (!message::IsUtf8(unicode_text)) std::abort();
  // One per attachment, but for a single-part file, which counts without one.
  const size_t annotated =
      message::AttachmentAnnotation::ParseAll(folder.attachment_annotations()).size();
  const auto attachment_count = static_cast<size_t>(folder.attachment_count());
  if (annotated != attachment_count && !(annotated == 0 && attachment_count == 1)) std::abort();
}

// The mail read as modern MIME: offsets in order, names in UTF-8, every attachment decodes.
void CheckModernMail(store::MailFolder& folder, int m) {
  const mirl::HeaderFilter filter;
  message::ModernMail mail;
  if (!mail.Read(folder, m, filter)) std::abort();
  if (!message::IsUtf8(mail.text())) std::abort();
  for (size_t i = 0; i < mail.attachments().size(); ++i) {
    const message::MailAttachment& attachment = mail.attachments()[i];
    if (attachment.start > attachment.pos || attachment.pos > attachment.end) std::abort();
    if (!message::IsUtf8(attachment.name)) std::abort();
    if (!mail.Extract(i, ExtractPath())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int inputs = 0;
  const int input_number = inputs++;
  std::string text(reinterpret_cast<const char*>(data), size);
  text += "\r\n.\r\nFrom: b@x\r\nSubject: second\r\n\r\nbody\r\n.\r\n";
  WriteFolder(text);

  store::MailFolder folder(Home());
  if (!folder.OpenFolder("fuzz")) std::abort();
  const int count = folder.GetCount();

  message::MailList list(folder);
  list.BuildSortTable();
  for (int type = 0; type <= 5; ++type) {
    list.SortTable(type);
    for (int row = 0; row < count; ++row) {
      if (list.GetListLine(row).size() > 511) std::abort();
      if (list.MessageToRow(list.RowToMessage(row)) != row) std::abort();
    }
  }

  const auto sink = [](std::string_view) { return true; };
  message::HeaderExtractor headers(folder);
  message::MimeReader mime(folder);
  mirl::HeaderFilter filter;
  for (int m = 0; m < count; ++m) {
    headers.GetDate(m);
    headers.GetFromAddress(m);
    headers.GetSubject(m);
    headers.GetReplyAddress(m);
    headers.GetTo(m, "me@x");
    headers.GetCc(m, "me@x");
    headers.GetMessageId(m);
    mime.GetAttachmentName(m);
    std::string name;
    mime.FindFirstAttachment(m, name);
    mime.WriteFirstAttachmentData(m, sink);
    mime.WriteTextPartQuoted(m, sink);

    for (bool hide_all : {false, true}) {
      filter.set_hide_all(hide_all);
      message::BodyDisplay display(folder, filter);
      folder.set_shown_message(-2);
      const std::string shown = display.DisplayMail(m).value_or(std::string());
      if (shown.size() > message::kDisplayBufferBytes) std::abort();
      // What the folder keeps must read back as the annotations found.
      const auto annotations =
          message::AttachmentAnnotation::ParseAll(folder.attachment_annotations());
      if (annotations.size() != display.annotations().size()) std::abort();
      std::vector<int64_t> starts;
      for (const message::AttachmentAnnotation& annotation : annotations) {
        if (!mime.WritePartData(m, annotation.pos, sink)) std::abort();
        starts.push_back(annotation.start);
      }
      mime.WriteWithoutParts(m, starts, sink);
    }

    // The second message is always the same: the MIME reading runs on the fuzzed one. It
    // costs far more than the rest, so after the first inputs (the seeds) every
    // fourth input gets one of its two checks, to keep the sanitizer run short.
    if (m > 0) continue;
    const bool early = input_number < 16;
    if (early || input_number % 8 == 0) CheckUnicodeText(folder, m);
    if (early || input_number % 8 == 4) CheckModernMail(folder, m);
  }
  return 0;
}