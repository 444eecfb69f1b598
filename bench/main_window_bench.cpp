// The main window on a large folder: opening it until its last mail is selected and
// shown, and scrolling its whole mail list page by page with every page drawn.
// MIRL_BENCH_HOME names a home directory whose FORDER holds the folder MIRL_BENCH_FOLDER
// (default "bench"); bench/main_window.sh makes one and runs this beside `mirlutil list`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/message/mail_list.h"
#include "core/message/sort_record.h"
#include "core/settings/settings.h"
#include "core/store/mail_folder.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/main_frame.h"
#include "gui/app/shown_folder.h"
#include "gui/app/widget_prompt.h"
#include "gui/register_subsystems.h"
#include "lib/platform/config_dir.h"

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Resident memory of the process in bytes.
double ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// One running program with the bench home as its home directory.
class Session {
 public:
  Session() {
    platform::SetConfigDir(config_.path().toStdString());
    {
      mirl::Settings settings;
      settings.Load();
      settings.SetHomeDir(Env("MIRL_BENCH_HOME", ""));
      settings.SetWindowSizeX(800);
      settings.SetWindowSizeY(600);
      settings.Save();
    }
    app_ = std::make_unique<mirl::Application>(prompt_, &mirl::RegisterSubsystems);
    mirl::StartOptions options;
    options.single_instance = false;
    options.post_startup_command = false;
    started_ = app_->Start(options);
    QApplication::processEvents();
    store::MailFolder folder(Env("MIRL_BENCH_HOME", ""));
    count_ = folder.OpenFolder(Env("MIRL_BENCH_FOLDER", "bench")) ? folder.GetCount() : -1;
  }
  ~Session() {
    app_->Exit();
    app_.reset();
    platform::SetConfigDir({});
  }
  bool started() const { return started_; }
  mirl::MainFrame& frame() { return *app_->main_frame(); }
  mirl::Application& app() { return *app_; }

  // Opens the folder as a click on its row does and waits for its last mail to show.
  bool OpenBenchFolder() {
    mirl::MainFrame& window = frame();
    const int row = window.FolderRow(Env("MIRL_BENCH_FOLDER", "bench"));
    if (row < 0) return false;
    window.folder_list()->setCurrentRow(row);
    for (int round = 0; round < 1000; ++round) {
      QApplication::processEvents();
      if (window.CaretRow() == count_ - 1 && !window.body()->toPlainText().isEmpty()) {
        window.mail_list()->viewport()->repaint();
        return true;
      }
    }
    return false;
  }

 private:
  QTemporaryDir config_;
  mirl::WidgetPrompt prompt_;
  std::unique_ptr<mirl::Application> app_;
  bool started_ = false;
  int count_ = -1;  // mails of the bench folder
};

void BM_OpenLargeFolder(benchmark::State& state) {
  double resident_growth = 0;
  double table_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<Session>();
    if (!session->started()) {
      state.SkipWithError("start-up failed");
      break;
    }
    const double before = ResidentBytes();
    state.ResumeTiming();
    if (!session->OpenBenchFolder()) {
      state.SkipWithError("the folder did not open");
      break;
    }
    state.PauseTiming();
    // The first run shows the growth: later runs reuse what the earlier ones freed.
    resident_growth = std::max(resident_growth, ResidentBytes() - before);
    table_bytes = static_cast<double>(session->app().shown_folder()->folder().GetCount()) *
                  message::SortRecord::kSize;
    session.reset();
    state.ResumeTiming();
  }
  state.counters["resident_growth_MB"] = resident_growth / 1e6;
  state.counters["sort_table_MB"] = table_bytes / 1e6;
}
BENCHMARK(BM_OpenLargeFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The core's part of opening, in this same process: the folder opened, its sort table
// built and sorted. What BM_OpenLargeFolder needs beyond this is the window's.
void BM_CoreSortTable(benchmark::State& state) {
  for (auto _ : state) {
    store::MailFolder folder(Env("MIRL_BENCH_HOME", ""));
    if (!folder.OpenFolder(Env("MIRL_BENCH_FOLDER", "bench"))) {
      state.SkipWithError("no folder");
      break;
    }
    message::MailList list(folder);
    list.BuildSortTable();
    list.SortTable(0);
    benchmark::DoNotOptimize(list.TableSize());
  }
}
BENCHMARK(BM_CoreSortTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScrollWholeList(benchmark::State& state) {
  Session session;
  if (!session.started() || !session.OpenBenchFolder()) {
    state.SkipWithError("the folder did not open");
    return;
  }
  QListView& list = *session.frame().mail_list();
  QScrollBar& bar = *list.verticalScrollBar();
  int pages = 0;
  for (auto _ : state) {
    pages = 0;
    for (int value = 0; value <= bar.maximum(); value += std::max(1, bar.pageStep())) {
      bar.setValue(value);
      list.viewport()->repaint();
      ++pages;
    }
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = list.model()->rowCount();
}
BENCHMARK(BM_ScrollWholeList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
