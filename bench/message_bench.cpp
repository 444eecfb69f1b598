// The mail list of a large folder: reading every header into the sort table, each of the
// six orders, and the list lines of all rows. The folder "bench" is taken from the home
// directory $MIRL_BENCH_HOME when set (bench/message_bench.sh passes the folder it times
// grep and Python on), else MIRL_BENCH_MAILS mails (default 100000) are generated below
// $TMPDIR once and removed at exit.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/message/mail_list.h"
#include "core/message/sort_record.h"
#include "core/store/mail_folder.h"
#include "lib/ruvivaz/ruvivaz.h"

namespace {

// An unset variable gives 100000. A value atoi cannot read, such as "abc", gives 0, and then no
// mail is written.
int MailCount() {
  const char* text = std::getenv("MIRL_BENCH_MAILS");
  return text != nullptr ? std::atoi(text) : 100000;
}

// Builds `characters` random two-byte Shift-JIS characters, each taken whole at an offset 2*k from
// the table below, and returns them converted to JIS, so the mail bytes are ISO-2022-JP text.
std::string JisWord(std::mt19937& random, int characters) {
  static const std::string kana =
      "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x8e\x52\x93\x63\x89\xef\x8b\x63";
  std::string sjis;
  for (int i = 0; i < characters; ++i) sjis += kana.substr(2 * (random() % (kana.size() / 2)), 2);
  return ruvivaz::SjisToJis(sjis);
}

// An RFC 2047 encoded word with B (Base64) encoding around the JIS bytes.
std::string EncodedWord(std::mt19937& random, int characters) {
  return "=?ISO-2022-JP?B?" + ruvivaz::Base64Encode(JisWord(random, characters)) + "?=";
}

// A home directory holding the folder "bench", with its index already built.
const std::string& Home() {
  // Never destroyed: the exit handler that removes the directory still needs the name.
  static const std::string& home = *new std::string([] {
    // With MIRL_BENCH_HOME set, nothing is generated or removed, so that home must already hold
    // the folder "bench".
    if (const char* given = std::getenv("MIRL_BENCH_HOME")) return std::string(given);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "message-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern then holds the created
    // directory's name.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::filesystem::create_directories(pattern + "/FORDER");
    // Registered before any mail is written, so a partly generated directory is also removed on
    // normal exit. By then Home() returns the stored name.
    std::atexit([] { std::filesystem::remove_all(Home()); });
    // A fixed seed gives the same folder for the same MIRL_BENCH_MAILS on each run of a build, so
    // timings compare.
    std::mt19937 random(11);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const prefixes[] = {"", "Re: ", "Re: Re: ", "FW: "};
    std::ofstream out(pattern + "/FORDER/bench", std::ios::binary);
    const int mails = MailCount();
    for (int i = 0; i < mails; ++i) {
      char date[64];
      std::snprintf(date, sizeof date, "Mon, %u %s %u %02u:%02u:%02u +0900", 1 + random() % 28,
                    months[random() % 12], 1995 + random() % 5, random() % 24, random() % 60,
                    random() % 60);
      // About 6 in 10 senders get an encoded name of 2 to 4 characters; the rest get "User N" with
      // N below 500.
      const std::string name = random() % 10 < 6
                                   ? EncodedWord(random, 2 + static_cast<int>(random() % 3))
                                   : "User " + std::to_string(random() % 500);
      // One of four prefixes, then about 7 in 10 times an encoded word of 4 to 15 characters, else
      // "report N".
      const std::string subject =
          std::string(prefixes[random() % 4]) +
          (random() % 10 < 7 ? EncodedWord(random, 4 + static_cast<int>(random() % 12))
                             : "report " + std::to_string(random() % 10000));
      // Header lines end in CR LF. The first Received field folds onto tab-led continuation lines,
      // and an empty line closes the header.
      out << "Return-Path: <user" << i << "@example.jp>\r\n"
          << "Received: from mx.example.jp (mx.example.jp [192.0.2.1])\r\n\tby mail.example.jp "
             "with ESMTP id A"
          << i << ";\r\n\t" << date << "\r\n"
          << "Received: from client.example.jp by mx.example.jp; " << date << "\r\n"
          << "Date: " << date << "\r\nFrom: " << name << " <user" << random() % 500
          << "@example.jp>\r\n"
          << "To: taro@example.jp\r\nSubject: " << subject << "\r\nMessage-Id: <" << i
          << ".bench@example.jp>\r\n"
          << "Mime-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\n\r\n";
      // Each mail gets 5 to 29 body lines of 10 to 34 JIS characters, then the line ".\r\n" closes
      // it.
      const int lines = 5 + static_cast<int>(random() % 25);
      for (int l = 0; l < lines; ++l)
        out << JisWord(random, 10 + static_cast<int>(random() % 25)) << "\r\n";
      out << ".\r\n";
    }
    out.close();
    store::MailFolder folder(pattern);
    if (!folder.OpenFolder("bench")) std::abort();  // builds the index once
    return pattern;
  }());
  return home;
}

// Opens the folder once and caches its count, or 0 when it cannot be opened. Its first call also
// runs Home() and so any generation.
int FolderMails() {
  static const int count = [] {
    store::MailFolder folder(Home());
    return folder.OpenFolder("bench") ? folder.GetCount() : 0;
  }();
  return count;
}

// Each iteration times a fresh open, which reads the index built during generation, plus building
// the sort table.
void BM_OpenAndBuildSortTable(benchmark::State& state) {
  FolderMails();  // the folder is generated and its index built outside the timing
  for (auto _ : state) {
    store::MailFolder folder(Home());
    folder.OpenFolder("bench");
    message::MailList list(folder);
    list.BuildSortTable();
    benchmark::DoNotOptimize(list.TableSize());
    // Table bytes per mail: 100000 records of 32 bytes over 100000 mails give 32.
    state.counters["table_bytes_per_mail"] =
        static_cast<double>(list.TableSize() * sizeof(message::SortRecord)) / folder.GetCount();
  }
  state.SetItemsProcessed(state.iterations() * FolderMails());
}

void BM_SortTable(benchmark::State& state) {
  store::MailFolder folder(Home());
  folder.OpenFolder("bench");
  message::MailList list(folder);
  list.BuildSortTable();
  for (auto _ : state) {
    // Each timed sort starts from load order, set untimed, not from the previous iteration's
    // sorted table.
    state.PauseTiming();
    list.SortTable(message::SortType::kLoadOrder);
    state.ResumeTiming();
    // range(0) runs from 0 to 5 from DenseRange and is passed as the sort type, giving one
    // benchmark per order.
    list.SortTable(static_cast<int>(state.range(0)));
  }
  state.SetItemsProcessed(state.iterations() * FolderMails());
}

void BM_ListLinesOfAllRows(benchmark::State& state) {
  store::MailFolder folder(Home());
  folder.OpenFolder("bench");
  message::MailList list(folder);
  list.BuildSortTable();
  list.SortTable(message::SortType::kDateDescending);
  for (auto _ : state) {
    size_t bytes = 0;
    // Summing the line sizes and passing the sum to DoNotOptimize keeps the calls from being
    // dropped.
    for (int row = 0; row < folder.GetCount(); ++row) bytes += list.GetListLine(row).size();
    benchmark::DoNotOptimize(bytes);
  }
  // Items are mails, so the rate is rows listed per second.
  state.SetItemsProcessed(state.iterations() * FolderMails());
}

BENCHMARK(BM_OpenAndBuildSortTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTable)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLinesOfAllRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
