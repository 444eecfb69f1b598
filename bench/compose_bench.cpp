// Preparing a reply and a forward of a 60,000-byte mail, what the editor waits for before it
// opens: template, quote prefix and quoted text, for a JIS mail whose lines are its text and
// for a Base64 UTF-8 one that is decoded first. Also quoting a 60,000-byte selection.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/compose/message_templates.h"
#include "core/compose/prepared_mail.h"
#include "core/compose/template_expansion.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace {

constexpr size_t kMailBytes = 60000;

// 日本語の文章です。 and an ASCII tail: one line of a Japanese mail.
const std::string kLine =
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD\x82\xC5\x82\xB7\x81\x42 reply bench text";

std::string Body() {
  std::string sjis;
  while (sjis.size() < kMailBytes) sjis += kLine + "\r\n";
  return sjis;
}

std::string Base64Lines(const std::string& data) {
  const std::string encoded = ruvivaz::Base64Encode(data);
  std::string lines;
  for (size_t i = 0; i < encoded.size(); i += 76) lines += encoded.substr(i, 76) + "\r\n";
  return lines;
}

const std::string& Home() {
  // Never destroyed: the exit handler that removes the directory still needs the name.
  static const std::string& home = *new std::string([] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "compose-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directories(pattern + "/FORDER");
    std::atexit([] { std::filesystem::remove_all(Home()); });
    const std::string header =
        "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
        "To: taro@example.jp, hanako@example.jp\r\n"
        "Subject: bench\r\n"
        "Message-ID: <1@example.jp>\r\n"
        "Date: Fri, 11 Dec 2026 10:00:00 +0900\r\n";
    std::ofstream out(pattern + "/FORDER/bench", std::ios::binary);
    out << header << "\r\n" << ruvivaz::SjisToJis(Body()) << ".\r\n";
    out << header
        << "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n"
        << Base64Lines(ruvivaz::Cp932ToUtf8(Body())) << ".\r\n";
    return pattern;
  }());
  return home;
}

void Reply(benchmark::State& state) {
  store::MailFolder folder(Home());
  if (!folder.OpenFolder("bench")) std::abort();
  const compose::MessageTemplates templates;
  mirl::Settings settings;
  const int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const compose::PrepareResult result =
        compose::PrepareReply(folder, index, true, templates, settings, std::time(nullptr));
    if (!result.ok() || result.mail.text.size() < kMailBytes) std::abort();
    benchmark::DoNotOptimize(result.mail.text.data());
  }
}
BENCHMARK(Reply)->Arg(0)->Arg(1)->ArgName("utf8_base64")->Unit(benchmark::kMillisecond);

void Forward(benchmark::State& state) {
  store::MailFolder folder(Home());
  if (!folder.OpenFolder("bench")) std::abort();
  const compose::MessageTemplates templates;
  mirl::Settings settings;
  const int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const compose::PrepareResult result =
        compose::PrepareForward(folder, index, templates, settings, std::time(nullptr));
    if (!result.ok()) std::abort();
    benchmark::DoNotOptimize(result.mail.text.data());
  }
}
BENCHMARK(Forward)->Arg(0)->Arg(1)->ArgName("utf8_base64")->Unit(benchmark::kMillisecond);

void QuoteSelection(benchmark::State& state) {
  const std::string selection = Body();
  for (auto _ : state) benchmark::DoNotOptimize(compose::QuoteLines(selection, "> ").data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * selection.size()));
}
BENCHMARK(QuoteSelection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
