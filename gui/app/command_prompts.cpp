/*
 * Holds a fixed table of command ids with their status-and-tip text and optional default key, and
 * applies it to whichever of those ids the main window's command table has registered.
 */
#include "gui/app/command_prompts.h"

#include <QAction>
#include <QKeySequence>

namespace mirl {
namespace {

// This is one table row; keys is a QKeySequence string, null when the command has no default key.
struct Prompt {
  int id;
  const char* text;  // "status\ntip"
  const char* keys = nullptr;
};

const Prompt kPrompts[] = {
    {103, "ﾎｽﾄへの接続\n接続"},
    {32778, "ﾎｽﾄとの接続を解除\n接続解除"},
    {120, "ﾎｽﾄからﾒｰﾙの読込\nﾒｰﾙ読込", "Ctrl+H"},
    {102, "環境の設定\n環境設定"},
    {105, "Mirl3を終了\n終了"},
    {113, "選択ﾒｰﾙの内容をｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ\nｺﾋﾟｰ", "Ctrl+C"},
    {32878, "選択範囲を引用符付きでｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ\n引用付ｺﾋﾟｰ"},
    {118, "選択ﾒｰﾙの削除\n削除", "Ctrl+D"},
    {133, "選択ﾒｰﾙを指定ﾌｫﾙﾀﾞへ保存\nﾌｫﾙﾀﾞへ保存"},
    {300, "次のﾒｰﾙ\n次のﾒｰﾙ", "Ctrl+N"},
    {301, "前のﾒｰﾙ\n前のﾒｰﾙ", "Ctrl+P"},
    {32783, "ｶｰｿﾙ位置ﾒｰﾙのPageDown", "Ctrl+Space"},
    {32784, "ｶｰｿﾙ位置ﾒｰﾙのPageUp", "Shift+Ctrl+Space"},
    {32796, "ﾌｫﾙﾀﾞから検索\nﾌｫﾙﾀﾞ検索"},
    {32787, "Mirl3のﾍﾙﾌﾟ表示\nﾍﾙﾌﾟ", "F1"},
    {57664, "ﾊﾞｰｼﾞｮﾝ情報の表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {108, "ごみ箱内のﾒｰﾙをｸﾘｱ\nごみ箱のｸﾘｱ"},
    {32775, "新しいﾌｫﾙﾀﾞの作成\n新規ﾌｫﾙﾀﾞ"},
    {32776, "ﾌｫﾙﾀﾞ名の変更\nﾌｫﾙﾀﾞ名変更"},
    {109, "ﾌｫﾙﾀﾞの削除\nﾌｫﾙﾀﾞ削除"},
    {32779, "ﾌｫﾙﾀﾞ内のﾒｰﾙをｸﾘｱ\nﾌｫﾙﾀﾞのｸﾘｱ"},
    {32795, "表示するﾍｯﾀﾞの設定\nﾍｯﾀﾞ表示ﾌｨﾙﾀ"},
    {32802, "ｳｲﾝﾄﾞｳ分割ｽﾀｲﾙの設定\n分割ｽﾀｲﾙ"},
    {32863, "電文表示のﾌｫﾝﾄと色の設定\n電文のﾌｫﾝﾄ"},
    {32801, "ﾌﾞﾗｳｻﾞの登録\nﾌﾞﾗｳｻﾞ登録"},
    {32799, "選択したURLをﾌﾞﾗｳｻﾞで開く\nURLを開く"},
};

}  // namespace

void ApplyCommandPrompts(CommandTable<MainState>& commands) {
  for (const Prompt& prompt : kPrompts) {
    QAction* action = commands.Action(prompt.id);
    // Table ids that are not registered are skipped.
    if (action == nullptr) continue;
    const QString text = QString::fromUtf8(prompt.text);
    const qsizetype split = text.indexOf(u'\n');
    // A text with no line break, such as the PageDown and PageUp rows, serves whole as the status
    // tip.
    action->setStatusTip(split < 0 ? text : text.left(split));
    // The whole text, break included, is kept on the action for whatever reads the tip after the
    // break.
    action->setProperty(kPromptProperty, text);
    // A key already set on the action is kept; the default applies only when there is none.
    if (prompt.keys != nullptr && action->shortcut().isEmpty()) {
      action->setShortcut(QKeySequence(QString::fromLatin1(prompt.keys)));
    }
  }
}

}  // namespace mirl
