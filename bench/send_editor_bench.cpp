// The send editor on a 60,000-byte text (a quoted reply): opening it from the shared body
// file until the window is shown and drawn, and one key typed into that text with the
// window's handling and the repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <memory>
#include <string>

#include "core/settings/settings.h"
#include "gui/app/application.h"
#include "gui/app/cp932_text.h"
#include "gui/app/widget_prompt.h"
#include "gui/compose/editor_text.h"
#include "gui/compose/send_editor.h"
#include "gui/register_subsystems.h"
#include "lib/platform/config_dir.h"
#include "lib/platform/file_name.h"

namespace {

// A reply's text: quoted Japanese lines up to 60,000 bytes with CR LF.
std::string ReplyText() {
  const std::string line = mirl::ToCp932(
      QString::fromUtf8("> 来週の打ち合わせの件、資料を添付いたします。ご確認ください。abc"));
  // Only whole lines are added while the line plus CR LF still fits, so the text ends in CR LF and
  // is at most 60000 bytes.
  std::string text;
  while (text.size() + line.size() + 2 <= 60000) text += line + "\r\n";
  return text;
}

// One running application on a temporary config and home directory, created anew for each
// benchmark.
class Session {
 public:
  Session() {
    platform::SetConfigDir(config_.path().toStdString());
    {
      mirl::Settings settings;
      settings.Load();
      settings.SetHomeDir(config_.path().toStdString());
      settings.Save();
    }
    app_ = std::make_unique<mirl::Application>(prompt_, &mirl::RegisterSubsystems);
    mirl::StartOptions options;
    options.single_instance = false;
    options.post_startup_command = false;
    started_ = app_->Start(options);
    QApplication::processEvents();
  }
  ~Session() {
    // Exits before destruction, then handles the pending events, then unsets the config directory.
    // config_ is declared first, so it is destroyed last and removes the directory after
    // everything else.
    app_->Exit();
    app_.reset();
    QApplication::processEvents();
    platform::SetConfigDir({});
  }
  bool started() const { return started_; }
  mirl::Application& app() { return *app_; }

  // The editor takes its text from this shared body file when it opens, so the file must be
  // written before Open.
  bool WriteBody(const std::string& text) {
    return mirl::WriteFileBytes(platform::NativePath(app_->shared_body_path()), text);
  }
  mirl::SendEditor* Open() {
    mirl::EditorPresets presets;
    presets.to = "yamada@example.jp";
    presets.subject = "Re: meeting";
    mirl::SendEditor* editor = mirl::OpenSendEditor(*app_, presets);
    // A synchronous repaint, so the first draw counts in the opening time.
    if (editor != nullptr) editor->repaint();
    return editor;
  }

 private:
  QTemporaryDir config_;
  mirl::WidgetPrompt prompt_;
  std::unique_ptr<mirl::Application> app_;
  bool started_ = false;
};

void CloseEditor(mirl::SendEditor* editor) {
  // Set first, so close() does not ask about the unsaved text.
  editor->SetCloseWithoutAsking(true);
  editor->close();
  QApplication::processEvents();
}

void BM_OpenEditorOnReply(benchmark::State& state) {
  Session session;
  if (!session.started()) {
    state.SkipWithError("start-up failed");
    return;
  }
  const std::string text = ReplyText();
  for (auto _ : state) {
    // Only the opening is timed; writing the body and closing the editor are paused out.
    state.PauseTiming();
    session.WriteBody(text);
    state.ResumeTiming();
    mirl::SendEditor* editor = session.Open();
    if (editor == nullptr) {
      state.SkipWithError("no editor");
      break;
    }
    state.PauseTiming();
    CloseEditor(editor);
    state.ResumeTiming();
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_OpenEditorOnReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_KeyPressIn60000ByteText(benchmark::State& state) {
  Session session;
  if (!session.started() || !session.WriteBody(ReplyText())) {
    state.SkipWithError("start-up failed");
    return;
  }
  mirl::SendEditor* editor = session.Open();
  if (editor == nullptr) {
    state.SkipWithError("no editor");
    return;
  }
  QPlainTextEdit* text = editor->text_edit();
  // The cursor starts at the middle block, so each key edits inside the text and not at either
  // end.
  QTextCursor middle(text->document()->findBlockByNumber(text->document()->blockCount() / 2));
  text->setTextCursor(middle);
  text->setFocus();
  // sendEvent delivers the press and release at once, and repaint() draws the viewport
  // synchronously, so both fall inside the timing. Each key adds one 'a', so the text grows by one
  // character per iteration.
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(text, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(text, &release);
    text->viewport()->repaint();
  }
  CloseEditor(editor);
}
BENCHMARK(BM_KeyPressIn60000ByteText)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is constructed, since that is when the platform is chosen, so no
  // display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt_app(argc, argv);
  // Closing the editor leaves no window open, and without this the application would quit at that
  // point.
  QApplication::setQuitOnLastWindowClosed(false);
  // QApplication takes argc by reference and may remove Qt's own options before the benchmark
  // library parses the rest.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
