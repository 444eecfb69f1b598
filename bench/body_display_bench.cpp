// Mail as today's senders write it: showing a 60,000-byte UTF-8 quoted-printable mail in
// the body pane (Unicode text), and extracting a large Base64 attachment
// (MIRL_BENCH_ATTACHMENT_MB megabytes, default 100) to a file, beside `base64 -d` on the
// same data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/message/body_display.h"
#include "core/message/message_texts.h"
#include "core/message/modern_mail.h"
#include "core/settings/header_filter.h"
#include "core/store/mail_folder.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace {

namespace fs = std::filesystem;

size_t AttachmentBytes() {
  const char* text = std::getenv("MIRL_BENCH_ATTACHMENT_MB");
  return static_cast<size_t>(text != nullptr ? std::atoi(text) : 100) << 20;
}

std::string QuotedPrintable(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\r\n";
      column = 0;
      continue;
    }
    const bool plain = byte >= 33 && byte <= 126 && byte != '=';
    const size_t width = plain ? 1 : 3;
    if (column + width > 75) {
      out += "=\r\n";
      column = 0;
    }
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('=');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
    column += width;
  }
  return out;
}

// The folder "bench": message 0 a UTF-8 QP text mail of 60,000 bytes, message 1 a mail
// with one Base64 attachment; the home directory is removed at exit.
const std::string& Home() {
  // Never destroyed: the exit handler that removes the directory still needs the name.
  static const std::string& home = *new std::string([] {
    std::string pattern = (fs::temp_directory_path() / "body-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::create_directories(pattern + "/FORDER");
    std::atexit([] { fs::remove_all(Home()); });
    std::ofstream out(pattern + "/FORDER/bench", std::ios::binary);

    const std::string line =
        "お世話になっております。Meeting notes – café, 한국어, 😀 and plain ASCII.\n";
    std::string body;
    while (body.size() < 60000) body += QuotedPrintable(line);
    out << "From: sender@example.jp\r\nSubject: =?UTF-8?B?5Lya6K2w?=\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        << body << ".\r\n";

    out << "From: sender@example.jp\r\nSubject: data\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
           "Content-Type: text/plain\r\n\r\nsee attached\r\n--b\r\n"
           "Content-Type: application/pdf; name=\"big.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n";
    std::mt19937 random(5);
    // The same lines go to attachment.b64 for `base64 -d`.
    std::ofstream lines(pattern + "/attachment.b64", std::ios::binary);
    std::string chunk(57 * 1024, '\0');
    for (size_t written = 0; written < AttachmentBytes(); written += chunk.size()) {
      for (char& c : chunk) c = static_cast<char>(random());
      const std::string encoded = ruvivaz::Base64Encode(chunk);
      for (size_t at = 0; at < encoded.size(); at += 76) {
        out << encoded.substr(at, 76) << "\r\n";
        lines << encoded.substr(at, 76) << "\r\n";
      }
    }
    out << "--b--\r\n.\r\n";
    return pattern;
  }());
  return home;
}

void BM_ShowUtf8QuotedPrintableMail(benchmark::State& state) {
  store::MailFolder folder(Home());
  if (!folder.OpenFolder("bench")) std::abort();
  mirl::HeaderFilter filter;
  message::BodyDisplay display(folder, filter);
  display.set_unicode_text(true);
  size_t shown = 0;
  for (auto _ : state) {
    folder.set_shown_message(message::kNothingShown);
    shown = display.DisplayMail(0).value_or(std::string()).size();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["shown_bytes"] = static_cast<double>(shown);
}
BENCHMARK(BM_ShowUtf8QuotedPrintableMail)->Unit(benchmark::kMillisecond);

void BM_ExtractBase64Attachment(benchmark::State& state) {
  store::MailFolder folder(Home());
  if (!folder.OpenFolder("bench")) std::abort();
  message::ModernMail mail;
  if (!mail.Read(folder, 1, mirl::HeaderFilter()) || mail.attachments().size() != 1) std::abort();
  const std::string out = Home() + "/extracted.pdf";
  for (auto _ : state) {
    if (!mail.Extract(0, out)) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(AttachmentBytes()));
}
BENCHMARK(BM_ExtractBase64Attachment)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yardstick: coreutils decoding the same lines into a file and syncing it.
void BM_Base64CommandOnSameData(benchmark::State& state) {
  const std::string command = "base64 -di '" + Home() + "/attachment.b64' > '" + Home() +
                              "/command.pdf' && sync '" + Home() + "/command.pdf'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(AttachmentBytes()));
}
BENCHMARK(BM_Base64CommandOnSameData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
