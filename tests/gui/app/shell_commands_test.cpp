// The shell's own commands: help, version, and the list fonts with the Windows face name.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

#include "gui/app/app_resources.h"
#include "support/gui_test.h"

namespace mirl::testing {
namespace {

using ShellCommandsTest = GuiTest;

// Both help commands open a URL. The first one has to be a local file written under XDG_CACHE_HOME
// whose page contains the program's help title.
TEST_F(ShellCommandsTest, HelpOpensTheProgramsOwnPage) {
  StartApp();
  for (const int id : {kCmdHelp, kCmdHelpIndex}) {
    frame().commands().Action(id)->trigger();
  }
  // Only the open-URL calls the prompt recorded are kept, in order, one per command.
  const auto opened = prompt_.Calls(PromptCall::Kind::kOpenUrl);
  ASSERT_EQ(opened.size(), 2u);
  const QUrl url(opened[0].text);
  ASSERT_TRUE(url.isLocalFile());
  EXPECT_TRUE(url.toLocalFile().startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
  QFile page(url.toLocalFile());
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(QString::fromUtf8("Mirl3のﾍﾙﾌﾟ")));
}

TEST_F(ShellCommandsTest, VersionDialogShowsProductAndVersion) {
  StartApp();
  QStringList lines;
  // The step reads both labels before clicking OK, because the dialog is gone once it closes.
  prompt_.QueueDialogStep([&lines](QDialog& dialog) {
    for (const char* name : {"product", "version"}) {
      lines << dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    Click(dialog, "ok");
  });
  frame().commands().Action(kCmdAbout)->trigger();

  const auto dialogs = prompt_.Calls(PromptCall::Kind::kDialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].caption, QString::fromUtf8("Mirl3のﾊﾞｰｼﾞｮﾝ情報"));
  // The call's text is the dialog's object name, dialog_100.
  EXPECT_EQ(dialogs[0].text, QStringLiteral("dialog_100"));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Mirl3 for Windows 32Bit"),
                                QStringLiteral("Version 2.21")}));
}

// Windows face names, in full-width and ASCII spellings, have to resolve to one of the listed
// Japanese families.
TEST_F(ShellCommandsTest, WindowsFaceNamesResolveToInstalledJapaneseFonts) {
  StartApp();
  const QStringList japanese_faces = {QStringLiteral("IPAGothic"),
                                      QStringLiteral("IPAPGothic"),
                                      QStringLiteral("IPAMincho"),
                                      QStringLiteral("IPAPMincho"),
                                      QStringLiteral("Noto Sans Mono CJK JP"),
                                      QStringLiteral("Noto Sans CJK JP"),
                                      QStringLiteral("Noto Serif CJK JP")};
  EXPECT_EQ(app->small_list_font().pixel_height, 12);
  EXPECT_EQ(app->large_list_font().pixel_height, 14);
  // QFontInfo gives the pixel size actually obtained, which must equal the requested 12.
  EXPECT_EQ(QFontInfo(app->small_list_font().font).pixelSize(), 12);

  for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "MS Gothic"}) {
    SCOPED_TRACE(face);
    const QFont font(QString::fromUtf8(face));
    EXPECT_TRUE(japanese_faces.contains(QFontInfo(font).family()))
        << QFontInfo(font).family().toStdString();
    const QFontMetrics metrics(font);
    // Kanji, full-width kana and the half-width kana of the program's texts.
    for (const char32_t c : {U'漢', U'レ', U'ﾚ', U'ﾃ', U'ﾞ'}) EXPECT_TRUE(metrics.inFontUcs4(c));
  }
}

}  // namespace
}  // namespace mirl::testing
