#include "gui/app/display_commands.h"

#include <QDialog>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_font_dialog.h"
#include "gui/app/cp932_text.h"
#include "gui/app/display_color.h"
#include "gui/app/folder_search.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/app/split_style_dialog.h"
#include "gui/message/reading_commands.h"
#include "gui/settings/header_filter_dialog.h"

namespace mirl {
namespace {

void UseListFont(Application& app, MainFrame& frame, bool large) {
  app.settings().SetReaderDispFont(large ? 1 : 0);
  frame.SetListFont(large ? app.large_list_font() : app.small_list_font());
}

void UseToolBars(Application& app, MainFrame& frame, bool large) {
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
  dialog.SetFrameType(app.settings().NextFrameType());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  // Stored for the next start; the running window keeps its layout.
  app.settings().SetNextFrameType(dialog.FrameType());
  app.ShowMessage(QString::fromUtf8(kStrSplitStyleNextStart));
}

void ChooseBodyFont(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  BodyFontDialog dialog(app, &frame);
  dialog.SetColors(ColorFromBgr(settings.DisplayColor(false)),
                   ColorFromBgr(settings.DisplayColor(true)));
  dialog.SetFont(FromCp932(settings.DispFontName()), settings.DispFontSize());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  settings.SetDisplayColor(false, BgrFromColor(dialog.TextColor()));
  settings.SetDisplayColor(true, BgrFromColor(dialog.BackgroundColor()));
  settings.SetDispFontName(ToCp932(dialog.Face()));
  settings.SetDispFontSize(dialog.SizeTenths());
  frame.ApplyBodyLook();
}

void EditHeaderFilter(Application& app, MainFrame& frame) {
  HeaderFilterDialog dialog(&frame);
  dialog.SetValues(app.header_filter());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  dialog.StoreValues(app.header_filter());
  RedisplayCaretMail(app, frame);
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
  commands.Register(kCmdSplitStyle, QString::fromUtf8("ｳｲﾝﾄﾞｳ分割ｽﾀｲﾙ設定(&S)..."),
                    [&app, &frame] { ChooseSplitStyle(app, frame); });
  commands.Register(kCmdBodyFont, QString::fromUtf8("電文のﾌｫﾝﾄ(&F)..."),
                    [&app, &frame] { ChooseBodyFont(app, frame); });
  commands.Register(kCmdHeaderFilter, QString::fromUtf8("ﾒｰﾙﾍｯﾀﾞ表示ﾌｨﾙﾀ設定(&H)..."),
                    [&app, &frame] { EditHeaderFilter(app, frame); });
  RegisterFolderSearch(app, frame);
}

}  // namespace mirl
