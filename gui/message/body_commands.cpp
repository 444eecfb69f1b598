/*
 * Registers the body pane's text commands on the window's command table. Copy, open link and send
 * mail use the selection, which Selection reads with the pane's paragraph separators turned into
 * CR LF. ClassifyLink and MailToAddress turn that text into a browser launch or a mail address.
 * The browser's program path lives in one registry value: RegisterBrowser writes it, and OpenLink
 * reads it again on every run.
 */
#include "gui/message/body_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include "core/settings/registry_key.h"
#include "gui/app/app_resources.h"
#include "gui/app/application.h"
#include "gui/app/body_edit.h"
#include "gui/app/cp932_text.h"
#include "gui/app/main_frame.h"
#include "gui/app/prompt.h"
#include "gui/message/browser_dialog.h"

namespace mirl {
namespace {

QString Selection(MainFrame& frame) {
  // The pane's paragraph separators are line breaks to everyone else.
  QString text = frame.body()->textCursor().selectedText();
  // Example: a selection over two lines, "ab" U+2029 "cd", comes back as "ab\r\ncd".
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return text;
}

void Copy(MainFrame& frame) {
  // With no mails in the pane there is nothing to copy, so the command returns before it touches
  // the clipboard.
  if (!frame.CurrentState().mails()) return;
  BodyEdit& body = *frame.body();
  QApplication::clipboard()->setText(Selection(frame));
  // After copying, the selection is dropped but the caret stays where the cursor ended, and the
  // view follows it.
  QTextCursor cursor = body.textCursor();
  cursor.clearSelection();
  body.setTextCursor(cursor);
  body.ensureCursorVisible();
}

std::string BrowserPath() {
  RegistryKey key;
  // A key that cannot be opened reads as no browser registered, and that empty string makes
  // OpenLink show its message.
  if (!key.Open(kRegistryRootPath)) return {};
  return key.ReadString(kBrowserSubKey, kBrowserPathValue);
}

// A new mail in our editor; without one, the desktop's mail program.
void StartMail(Application& app, MainFrame& frame, const QString& address) {
  if (frame.StartNewMail(ToCp932(address))) return;
  app.prompt().OpenUrl(QUrl(QStringLiteral("mailto:") + address));
}

void OpenLink(Application& app, MainFrame& frame) {
  const QString selection = Selection(frame);
  // Only kBrowser falls through to the launch below. kNone does nothing, and kMail goes to
  // StartMail with just the address.
  const LinkTarget target = ClassifyLink(selection);
  switch (target.kind) {
    case LinkTarget::Kind::kNone:
      return;
    case LinkTarget::Kind::kMail:
      StartMail(app, frame, target.text);
      return;
    case LinkTarget::Kind::kBrowser:
      break;
  }
  const std::string browser = BrowserPath();
  if (browser.empty()) {
    app.ShowMessage(QString::fromUtf8(kStrNoBrowser));
    return;
  }
  // The link is one argument of its own: nothing in it can reach a shell.
  if (!QProcess::startDetached(FromCp932(browser), {target.text})) {
    app.ShowMessage(QString::fromUtf8(kStrBrowserStartFailed),
                    {MessageButtons::kOk, MessageIcon::kStop});
  }
}

void MailToSelection(Application& app, MainFrame& frame) {
  const QString address = MailToAddress(Selection(frame));
  if (!address.isEmpty()) StartMail(app, frame, address);
}

void RegisterBrowser(Application& app, MainFrame& frame) {
  RegistryKey key;
  // If the registry key cannot be opened, the dialog is never shown. The current path is preset,
  // and it is written back only on OK, in CP932 as it was read.
  if (!key.Open(kRegistryRootPath)) return;
  BrowserDialog dialog(app, &frame);
  dialog.SetPath(FromCp932(key.ReadString(kBrowserSubKey, kBrowserPathValue)));
  if (app.prompt().RunDialog(dialog) != QDialog::Accepted) return;
  key.WriteString(kBrowserSubKey, kBrowserPathValue, ToCp932(dialog.Path()));
}

}  // namespace

LinkTarget ClassifyLink(const QString& selection) {
  const qsizetype colon = selection.indexOf(u':');
  if (colon < 0) return {};
  const QString scheme = selection.left(colon).toLower();
  if (scheme == QStringLiteral("http") || scheme == QStringLiteral("ftp") ||
      scheme == QStringLiteral("gopher")) {
    return {LinkTarget::Kind::kBrowser, selection};
  }
  if (scheme == QStringLiteral("mailto"))
    return {LinkTarget::Kind::kMail, selection.mid(colon + 1)};
  return {};
}

QString MailToAddress(const QString& selection) {
  const qsizetype colon = selection.indexOf(u':');
  if (colon < 0) return selection;
  if (selection.left(colon).toLower() != QStringLiteral("mailto")) return {};
  return selection.mid(colon + 1);
}

void RegisterBodyCommands(Application& app, MainFrame& frame) {
  CommandTable<MainState>& commands = frame.commands();
  // Copy, open link and send mail are enabled only while MainState reports a body selection, and
  // the browser registration gets no such test. Every lambda captures app and frame by reference,
  // so both must outlive the command table.
  const auto body_selection = [](const MainState& state) { return state.body_selection; };
  commands.Register(
      kCmdCopy, QString::fromUtf8("ｺﾋﾟｰ(&C)"), [&frame] { Copy(frame); }, body_selection);
  commands.Register(
      kCmdOpenLink, QString::fromUtf8("URLを開く(&B)"), [&app, &frame] { OpenLink(app, frame); },
      body_selection);
  commands.Register(
      kCmdMailToSelection, QString::fromUtf8("ﾒｰﾙを送信(&M)"),
      [&app, &frame] { MailToSelection(app, frame); }, body_selection);
  commands.Register(kCmdBrowser, QString::fromUtf8("ﾌﾞﾗｳｻﾞの登録設定(&B)..."),
                    [&app, &frame] { RegisterBrowser(app, frame); });
}

}  // namespace mirl
