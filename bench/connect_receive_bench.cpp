// Receiving a large mailbox from the loopback mail host with the whole receive command
// (download file, inbox append, the inbox list built and shown), beside the host library's
// transfer alone on the same session. Run through bench/connect_receive.sh, which fills the
// mailbox of the user "bench" and passes the host's settings in the environment.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "core/settings/settings.h"
#include "core/settings/stored_password.h"
#include "core/transport/host_mailbox.h"
#include "core/transport/host_profile.h"
#include "gui/app/application.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/register_subsystems.h"
#include "gui/transport/transport_commands.h"
#include "lib/platform/config_dir.h"
#include "lib/ruzirir/ruzirir.h"

namespace {

// Confirms every dialog and message: the connect dialog opens with the stored password.
class ConfirmingPrompt : public mirl::Prompt {
 public:
  mirl::MessageAnswer Message(QWidget*, const QString&, const QString& text,
                              mirl::MessageButtons buttons, mirl::MessageIcon) override {
    if (buttons == mirl::MessageButtons::kOk) std::fprintf(stderr, "%s\n", qPrintable(text));
    return buttons == mirl::MessageButtons::kYesNo ? mirl::MessageAnswer::kNo
                                                   : mirl::MessageAnswer::kOk;
  }
  int RunDialog(QDialog& dialog) override {
    dialog.show();
    if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"))) ok->click();
    return dialog.result();
  }
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return {};
  }
  std::optional<QString> InputText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  bool OpenUrl(const QUrl&) override { return false; }
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int Expected() { return std::atoi(Env("BENCH_MAILS").c_str()); }

void StoreSettings(const std::string& home) {
  mirl::Settings settings;
  settings.Load();
  settings.SetServer("127.0.0.1");
  settings.SetUserName("bench");
  settings.SetHomeDir(home);
  settings.SetPop3Port(std::atoi(Env("MIRL_POP3_PORT").c_str()));
  settings.SetCaFile(Env("MIRL_MAILHOST_CA"));
  // Every receive fetches the whole mailbox again and leaves it on the host.
  settings.SetMailDel(0);
  settings.SetMailRead(1);
  settings.Save();
  mirl::StoredPassword().Save("bench-pass");
}

void BM_LibraryTransfer(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string config = dir.path().toStdString();
  platform::SetConfigDir(config);
  StoreSettings(config + "/home");
  mirl::Settings settings;
  settings.Load();
  if (ruzirir::RuziRirStartup(1, 1) != 0) {
    state.SkipWithError("the mail host library did not start");
    return;
  }
  struct Quiet : ruzirir::HostListener {
    void ReportError(const std::string& message) override {
      std::fprintf(stderr, "%s\n", message.c_str());
    }
    bool Progress(Phase, long, long) override { return true; }
  } listener;
  const int session = ruzirir::SessionOpen("bench", "bench-pass", "127.0.0.1",
                                           mirl::MakeHostProfile(settings, config));
  for (auto _ : state) {
    state.PauseTiming();
    sync();  // the previous run's writes do not slow this one
    state.ResumeTiming();
    const int written = ruzirir::MailboxTransfer(session, listener, config + "/hostmail.$$$", false,
                                                 ruzirir::kAlsoRead, nullptr);
    if (written != Expected()) state.SkipWithError("not every mail arrived");
  }
  ruzirir::SessionClose(session);
  ruzirir::RuziRirCleanup();
  platform::SetConfigDir({});
}

void BM_ReceiveCommand(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string config = dir.path().toStdString();
  platform::SetConfigDir(config);
  StoreSettings(config + "/home");
  ConfirmingPrompt prompt;
  mirl::StartOptions options;
  options.single_instance = false;
  options.post_startup_command = false;
  mirl::Application app(prompt, &mirl::RegisterSubsystems);
  app.Start(options);
  mirl::MainFrame& frame = *app.main_frame();
  mirl::TransportCommands& transport = *mirl::TransportCommands::Of(frame);
  transport.Connect();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // An empty inbox each time, in a home directory of its own.
    const std::string home = config + "/home" + std::to_string(run++);
    QDir().mkpath(QString::fromStdString(home));
    app.settings().SetHomeDir(home);
    frame.ShowHomeDirectoryFolders();
    QCoreApplication::processEvents();
    sync();
    state.ResumeTiming();

    transport.Receive(false);
    // Until the inbox list shows every mail with the last one selected.
    QAbstractItemModel* model = frame.mail_list()->model();
    for (int spins = 0; spins < 1000; ++spins) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      if (model->rowCount() == Expected() && frame.CaretRow() == Expected() - 1) break;
    }
    if (model->rowCount() != Expected()) state.SkipWithError("the inbox list is not complete");
  }
  app.Exit();
  platform::SetConfigDir({});
}

BENCHMARK(BM_LibraryTransfer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReceiveCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (Expected() <= 0) {
    std::fprintf(stderr, "run through bench/connect_receive.sh\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
