/*
 * Registers five main-window commands: small or large list font, small or large toolbars, and the
 * split-style dialog. The font and toolbar commands store their choice in the settings as 0 or 1
 * and apply it to the frame at once, while the split style is only stored for the next start. The
 * font and toolbar pairs are always enabled and take their check marks from MainState, so exactly
 * one entry of each pair is checked.
 */
#include "gui/app/display_commands.h"

#include <QDialog>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/split_style_dialog.h"

namespace mirl {
namespace {

void UseListFont(Application& app, MainFrame& frame, bool large) {
  app.settings().SetReaderDispFont(large ? 1 : 0);
  frame.SetListFont(large ? app.large_list_font() : app.small_list_font());
}

void UseToolBars(Application& app, MainFrame& frame, bool large) {
  // When the frame cannot rebuild the bars, neither the setting nor the window changes.
  if (!frame.RebuildToolBars(large)) return;
  app.settings().SetToolBarType(large ? 1 : 0);
  frame.update();
  // A nudge of the size lets the layout take the new bar heights.
  const QSize size = frame.size();
  frame.resize(size - QSize(1, 1));
  frame.resize(size);
}

void ChooseSplitStyle(Application& app, MainFrame& frame) {
  SplitStyleDialog dialog(&frame);
  // The dialog opens on the style stored for the next start, not the one the window uses now.
  dialog.SetFrameType(app.settings().NextFrameType());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  // Stored for the next start; the running window keeps its layout.
  app.settings().SetNextFrameType(dialog.FrameType());
  app.ShowMessage(QString::fromUtf8(kStrSplitStyleNextStart));
}

}  // namespace

void RegisterDisplayCommands(Application& app, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();
  commands.Register(
      kCmdSmallListFont, QString::fromUtf8("小さいﾌｫﾝﾄ(&S)"),
      [&app, &frame] { UseListFont(app, frame, false); }, nullptr,
      [](const MainState& state) { return !state.large_list_font; });
  commands.Register(
      kCmdLargeListFont, QString::fromUtf8("大きいﾌｫﾝﾄ(&L)"),
      [&app, &frame] { UseListFont(app, frame, true); }, nullptr,
      [](const MainState& state) { return state.large_list_font; });
  commands.Register(
      kCmdSmallToolBar, QString::fromUtf8("小さいﾂｰﾙﾊﾞｰ(&T)"),
      [&app, &frame] { UseToolBars(app, frame, false); }, nullptr,
      [](const MainState& state) { return !state.large_toolbar; });
  commands.Register(
      kCmdLargeToolBar, QString::fromUtf8("大きいﾂｰﾙﾊﾞｰ(&B)"),
      [&app, &frame] { UseToolBars(app, frame, true); }, nullptr,
      [](const MainState& state) { return state.large_toolbar; });
  // With no rules, this command is always enabled and not checkable.
  commands.Register(kCmdSplitStyle, QString::fromUtf8("ｳｲﾝﾄﾞｳ分割ｽﾀｲﾙ設定(&S)..."),
                    [&app, &frame] { ChooseSplitStyle(app, frame); });
}

}  // namespace mirl
