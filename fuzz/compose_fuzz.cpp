// Whatever the user typed, an outbox record is one message whose fields read back as they
// were written: no field text can end the message, start a field of its own or change the
// body. The input is cut at NUL bytes into the fields, the body, the signature and a
// template; the record is stored as a folder file and read with the outbox readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/compose/address_fields.h"
#include "core/compose/outbox_folder.h"
#include "core/compose/outbox_record.h"
#include "core/compose/prepared_mail.h"
#include "core/compose/template_expansion.h"
#include "core/settings/settings.h"
#include "core/store/index_entry.h"
#include "core/store/mail_folder.h"

namespace {

const std::string& Home() {
  // Never destroyed: the exit handler that removes the directory still needs the name.
  static const std::string& home = *new std::string([] {
    std::string pattern = (std::filesystem::temp_directory_path() / "compose-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directories(pattern + "/FORDER");
    std::filesystem::create_directories(pattern + "/IDX");
    std::atexit([] { std::filesystem::remove_all(Home()); });
    return pattern;
  }());
  return home;
}

// Stores the message text ("\n" lines, ended by its "." line) as the whole folder, with CR
// LF on disk and an index entry for each end line. Returns the number of end lines.
int WriteFolder(std::string_view message) {
  std::string disk;
  std::string index;
  size_t start = 0;
  int count = 0;
  for (size_t line = 0; line < message.size();) {
    size_t end = message.find('\n', line);
    end = end == std::string_view::npos ? message.size() : end + 1;
    const std::string_view content = message.substr(line, end - line);
    if (content == ".\n") {
      unsigned char bytes[4];
      store::EncodeIndexEntry(static_cast<uint32_t>(start), bytes);
      index.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
      ++count;
    }
    disk.append(content.substr(0, content.size() - (content.ends_with('\n') ? 1 : 0)));
    if (content.ends_with('\n')) disk.append("\r\n");
    if (content == ".\n") start = disk.size();
    line = end;
  }
  // Made afresh rather than truncated: rewriting a truncated file makes the file system
  // flush it at close, which would slow every run down to the disk's pace.
  for (const auto& [path, content] :
       {std::pair{Home() + "/FORDER/fuzz", &disk}, std::pair{Home() + "/IDX/fuzz.IDX", &index}}) {
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << *content;
  }
  return count;
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

std::string WithoutCr(std::string_view text) {
  std::string out(text);
  std::erase(out, '\r');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  parts.resize(std::max<std::size_t>(parts.size(), 10));

  compose::OutboxMail mail;
  mail.subject = parts[0];
  mail.to = parts[1];
  mail.cc = parts[2];
  mail.bcc = parts[3];
  mail.reply_to = parts[4];
  mail.type = parts[5].empty() ? 0 : static_cast<unsigned char>(parts[5][0]) % 3;
  mail.mail_code = parts[5].size() < 2 ? 2 : static_cast<unsigned char>(parts[5][1]) % 5;
  for (std::size_t i = 10; i < parts.size() && i < 14; ++i) mail.attachments.push_back(parts[i]);
  const std::string& body = parts[6];
  const std::optional<std::string> signature =
      parts[7].empty() ? std::nullopt : std::optional<std::string>(parts[7]);

  mirl::Settings settings;
  settings.SetMailAdr("taro@example.jp");
  settings.SetRealUserName(parts[9]);
  const std::string record = compose::BuildOutboxRecord(mail, settings, body, signature, 0);
  if (WriteFolder(record) != 1) std::abort();

  store::MailFolder folder(Home());
  if (!folder.OpenFolder("fuzz") || folder.GetCount() != 1) std::abort();
  compose::OutboxHeader header;
  compose::AddressFields fields;
  if (!compose::ReadOutboxHeader(folder, 0, header) ||
      !compose::ReadAddressFields(folder, 0, fields))
    std::abort();
  if (header.bcc != OneLine(mail.bcc) || header.reply_to != OneLine(mail.reply_to)) std::abort();
  if (header.type != mail.type) std::abort();
  if (fields.to != OneLine(mail.to) || fields.cc != OneLine(mail.cc)) std::abort();
  if (mail.type != compose::kTypeBinary && fields.subject != OneLine(mail.subject)) std::abort();
  if (mail.type == compose::kTypeWithAttachments) {
    std::vector<std::string> expected;
    for (const std::string& path : mail.attachments) {
      if (!path.empty()) expected.push_back(OneLine(path));
    }
    if (header.attachments != expected) std::abort();
  }
  if (!signature) {
    std::string read_back;
    folder.WriteBodyTo(
        0,
        [&read_back](std::string_view line) {
          read_back.append(line);
          return true;
        },
        true);
    std::string expected = WithoutCr(body);
    if (!expected.empty() && expected.back() != '\n') expected.push_back('\n');
    if (WithoutCr(read_back) != expected) std::abort();
  }
  if (WriteFolder(compose::BuildKeptCopy(mail, settings, body, signature, 0)) != 1) std::abort();

  compose::TemplateValues values;
  values.from = parts[0];
  values.subject = parts[1];
  const std::string expanded = compose::ExpandTemplateText(parts[8], values);
  if (expanded.find('\r') != std::string::npos) std::abort();
  compose::QuoteLines(parts[8], parts[0]);
  return 0;
}
