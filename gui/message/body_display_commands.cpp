/*
 * Registers the two body-pane display commands. Each one runs a modal dialog preset from the
 * stored values and writes back only when the dialog is accepted. The font command stores into
 * Settings and then has the frame reapply the body look. The header filter command edits the
 * application's filter in place and shows the caret mail again.
 */
#include "gui/message/body_display_commands.h"

#include <QDialog>

#include "core/settings/settings.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_font_dialog.h"
#include "gui/app/cp932_text.h"
#include "gui/app/display_color.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/message/header_filter_dialog.h"
#include "gui/message/reading_commands.h"

namespace mirl {
namespace {

void ChooseBodyFont(Application& app, MainFrame& frame) {
  Settings& settings = app.settings();
  BodyFontDialog dialog(app, &frame);
  // The stored colours are BGR values: false selects the text colour and true the background, as
  // the writes below confirm.
  dialog.SetColors(ColorFromBgr(settings.DisplayColor(false)),
                   ColorFromBgr(settings.DisplayColor(true)));
  dialog.SetFont(FromCp932(settings.DispFontName()), settings.DispFontSize());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  settings.SetDisplayColor(false, BgrFromColor(dialog.TextColor()));
  settings.SetDisplayColor(true, BgrFromColor(dialog.BackgroundColor()));
  settings.SetDispFontName(ToCp932(dialog.Face()));
  settings.SetDispFontSize(dialog.SizeTenths());
  // The pane's look is reapplied only after all four values are stored.
  frame.ApplyBodyLook();
}

void EditHeaderFilter(Application& app, MainFrame& frame) {
  HeaderFilterDialog dialog(&frame);
  dialog.SetValues(app.header_filter());
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  dialog.StoreValues(app.header_filter());
  // The caret mail is shown again so the changed filter applies to the mail already on screen.
  RedisplayCaretMail(app, frame);
}

}  // namespace

void RegisterBodyDisplayCommands(Application& app, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();
  commands.Register(kCmdBodyFont, QString::fromUtf8("電文のﾌｫﾝﾄ(&F)..."),
                    [&app, &frame] { ChooseBodyFont(app, frame); });
  commands.Register(kCmdHeaderFilter, QString::fromUtf8("ﾒｰﾙﾍｯﾀﾞ表示ﾌｨﾙﾀ設定(&H)..."),
                    [&app, &frame] { EditHeaderFilter(app, frame); });
}

}  // namespace mirl
