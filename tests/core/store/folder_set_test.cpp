/*
 * Exercises FolderSet, which lists the folder files under a home directory and creates the four
 * system folders. It also checks new names, creates, renames and deletes folders, and moves or
 * trashes messages of an open MailFolder. Each test seeds folder and index files through the
 * store_test helpers, drives FolderSet, then inspects the files directly. Names reach FolderSet as
 * CP932, while the files on disk carry UTF-8 names, which is why the checks wrap names in Cp932
 * and Cp932ToUtf8.
 */
#include "core/store/folder_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/store/store_texts.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "store_fixture.h"

namespace {

using Code = store::FolderResult::Code;
using store::FolderSet;
using store::MailFolder;
using store_test::StoredMail;
using store_test::StoredMessage;
using store_test::TempHome;

// Lets the expected texts be written readably as UTF-8 literals and compared against the CP932
// bytes that the store constants hold.
std::string Cp932(std::string_view utf8) { return ruvivaz::Utf8ToCp932(utf8); }

TEST(FolderSetTest, TextsAreTheProgramsCp932Texts) {
  EXPECT_EQ(store::kInboxName, Cp932("受信ﾄﾚｲ"));
  EXPECT_EQ(store::kTrashName, Cp932("ごみ箱"));
  EXPECT_EQ(store::kKeepTrayName, Cp932("保管ﾄﾚｲ"));
  EXPECT_EQ(store::kOutboxName, Cp932("送信ﾄﾚｲ"));
  // The %s and %d placeholders belong to the stored texts themselves; the NewNameChecks cases show
  // them after formatting, with the folder name or 128 filled in.
  EXPECT_EQ(store::kFolderExistsText, Cp932("指定されたﾌｫﾙﾀﾞ(%s)は既に存在します。"));
  EXPECT_EQ(store::kTargetNameTooLongText, Cp932("ﾌｫﾙﾀﾞ名は %d 文字以内で入力してください。"));
  EXPECT_EQ(store::kSaveFailedText, Cp932("ﾒｰﾙの保存に失敗しました。"));
}

TEST(FolderSetTest, ListPutsSystemFoldersFirstAndCreatesThem) {
  TempHome home;
  // With the FORDER directory removed, BuildFolderList still produces every system folder's folder
  // file and index file.
  std::filesystem::remove_all(home.path() + "/FORDER");
  FolderSet set(home.path());
  std::vector<std::string> expected = {
      std::string(store::kInboxName), std::string(store::kTrashName),
      std::string(store::kKeepTrayName), std::string(store::kOutboxName)};
  EXPECT_EQ(set.BuildFolderList(), expected);
  for (const std::string& name : expected) {
    EXPECT_TRUE(store_test::Exists(home.FolderFile(ruvivaz::Cp932ToUtf8(name))));
    EXPECT_TRUE(store_test::Exists(home.IndexFile(ruvivaz::Cp932ToUtf8(name))));
  }

  // User folders sort below row 3 whatever their names, letter case ignored; directories
  // are no folders.
  for (const char* name : {"b", "A", "0first", "C"}) {
    store_test::WriteWhole(home.FolderFile(name), "");
  }
  // A directory among the folder files is skipped, so only the four plain files are added as user
  // rows.
  std::filesystem::create_directories(home.FolderFile("adir"));
  // Ordering ignores letter case: '0first' sorts before 'A', and 'b' sorts before 'C'.
  for (const char* name : {"0first", "A", "b", "C"}) expected.emplace_back(name);
  EXPECT_EQ(set.BuildFolderList(), expected);

  // SelectionNames drops the trash and the outbox, leaving six of the eight listed names.
  const std::vector<std::string> selection = set.SelectionNames();
  EXPECT_EQ(std::count(selection.begin(), selection.end(), std::string(store::kTrashName)), 0);
  EXPECT_EQ(std::count(selection.begin(), selection.end(), std::string(store::kOutboxName)), 0);
  EXPECT_EQ(selection.size(), 6u);
}

TEST(FolderSetTest, NewNameChecks) {
  TempHome home;
  store_test::WriteWhole(home.FolderFile("Work"), "");
  FolderSet set(home.path());
  struct Case {
    std::string name;
    Code code;
    std::string message;
  };
  // The first limit is 128 characters. The second is 251 bytes of the UTF-8 file name, at three
  // bytes per half-width kana, so 83 kana (249 bytes) pass and 128 kana (384 bytes) fail. 'wORK'
  // clashes with the existing 'Work' because the comparison ignores letter case.
  const Case cases[] = {
      {"", Code::kEmptyName, std::string(store::kNoFolderNameText)},
      {std::string(129, 'x'), Code::kNameTooLong,
       Cp932("ﾌｫﾙﾀﾞ名は 128 文字以内で入力してください。")},
      {"wORK", Code::kExists, Cp932("指定されたﾌｫﾙﾀﾞ(wORK)は既に存在します。")},
      {"a/b", Code::kUnusableName, std::string(store::kUnusableFolderNameText)},
      {"..", Code::kUnusableName, std::string(store::kUnusableFolderNameText)},
      {std::string(128, 'x'), Code::kOk, ""},
      // 128 half-width kana pass the length rule but are 384 bytes as a file name.
      {std::string(128, '\xB1'), Code::kNameTooLong,
       Cp932("ﾌｫﾙﾀﾞ名が長すぎてﾃﾞｨｽｸに作成できません。\nﾃﾞｨｽｸ上の名前は 251 ﾊﾞｲﾄまでです "
             "(かなと漢字は1文字3ﾊﾞｲﾄ)。")},
      {std::string(83, '\xB1'), Code::kOk, ""},
  };
  for (const Case& c : cases) {
    const store::FolderResult result = set.CheckNewName(c.name);
    EXPECT_EQ(result.code, c.code) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
  }
  // CreateFolder takes the CP932 name but writes both files under its UTF-8 form, as the Exists
  // checks with the UTF-8 literal show.
  ASSERT_TRUE(set.CreateFolder(Cp932("新規")).ok());
  EXPECT_TRUE(store_test::Exists(home.FolderFile("新規")));
  EXPECT_TRUE(store_test::Exists(home.IndexFile("新規")));
}

// Files whose names have no CP932 form are left out and named, never shown as "caf〓" (which
// would open a new, empty folder in their place).
TEST(FolderSetTest, FilesWithoutAFolderNameAreLeftOut) {
  TempHome home;
  store_test::WriteWhole(home.FolderFile("caf\xC3\xA9"), "");
  store_test::WriteWhole(home.FolderFile("\x82\xA0sjis"), "");  // raw Shift-JIS bytes
  store_test::WriteWhole(home.FolderFile("Work"), "");
  FolderSet set(home.path());
  const std::vector<std::string> rows = set.BuildFolderList();
  // Four system rows plus 'Work', so neither of the other two files got a row; both are reported
  // by unlisted() instead.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4], "Work");
  std::vector<std::string> unlisted = set.unlisted();
  std::sort(unlisted.begin(), unlisted.end());
  EXPECT_EQ(unlisted, (std::vector<std::string>{"caf\xC3\xA9", "\x82\xA0sjis"}));
}

TEST(FolderSetTest, RenameAndDeleteHandleBothFiles) {
  TempHome home;
  store_test::WriteFolder(home, "old", {{StoredMessage("a"), store::kReadMark}});
  store_test::WriteFolder(home, "other", {});
  FolderSet set(home.path());
  set.BuildFolderList();

  const std::string inbox(store::kInboxName);
  // System folders refuse renaming, and 'OTHER' clashes with 'other' because the comparison
  // ignores letter case.
  EXPECT_EQ(set.RenameFolder(inbox, "x").code, Code::kSystemFolder);
  EXPECT_EQ(set.RenameFolder("old", "OTHER").code, Code::kExists);
  // Renaming to the same name in other letter case reports success, yet the file stays as 'old'.
  EXPECT_TRUE(set.RenameFolder("old", "OLD").ok());
  EXPECT_TRUE(store_test::Exists(home.FolderFile("old")));
  ASSERT_TRUE(set.RenameFolder("old", "new").ok());
  EXPECT_FALSE(store_test::Exists(home.FolderFile("old")));
  EXPECT_FALSE(store_test::Exists(home.IndexFile("old")));
  // Reading 'new' back with its read mark shows that the index file moved together with the folder
  // file.
  const auto stored = store_test::ReadConsistentFolder(home, "new");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].marks, store::kReadMark);

  const store::FolderResult refused = set.DeleteFolder(inbox);
  EXPECT_EQ(refused.code, Code::kSystemFolder);
  // The refusal text names the folder it refused, here the inbox.
  EXPECT_EQ(refused.message, Cp932("ｼｽﾃﾑ定義のﾌｫﾙﾀﾞ(受信ﾄﾚｲ)は削除できません。"));
  ASSERT_TRUE(set.DeleteFolder("new").ok());
  EXPECT_FALSE(store_test::Exists(home.FolderFile("new")));
  EXPECT_FALSE(store_test::Exists(home.IndexFile("new")));
}

TEST(FolderSetTest, DeleteMessageGoesToTrashWithMarksUnlessShownFolderIsTrash) {
  TempHome home;
  const std::string trash = ruvivaz::Cp932ToUtf8(store::kTrashName);
  FolderSet set(home.path());
  set.BuildFolderList();
  // The work folder is written after BuildFolderList, so the trash already exists when the delete
  // runs.
  store_test::WriteFolder(home, "work",
                          {{StoredMessage("keep"), 0},
                           {StoredMessage("gone"), store::kReadMark | store::kRepliedMark}});
  MailFolder shown(home.path());
  ASSERT_TRUE(shown.OpenFolder("work"));
  // From an ordinary folder, the message is appended to the trash with its read and replied marks,
  // then removed from the shown folder.
  ASSERT_TRUE(set.DeleteMessageToTrash(shown, 1).ok());
  EXPECT_EQ(shown.GetCount(), 1);
  auto in_trash = store_test::ReadConsistentFolder(home, trash);
  ASSERT_EQ(in_trash.size(), 1u);
  EXPECT_EQ(in_trash[0].text, StoredMessage("gone"));
  EXPECT_EQ(in_trash[0].marks, store::kReadMark | store::kRepliedMark);

  // The shown folder is opened by its CP932 name, while ReadConsistentFolder below needs the UTF-8
  // one.
  ASSERT_TRUE(shown.OpenFolder(std::string(store::kTrashName)));
  // When the shown folder is the trash itself, the message is removed outright and the trash ends
  // up empty.
  ASSERT_TRUE(set.DeleteMessageToTrash(shown, 0).ok());
  EXPECT_TRUE(store_test::ReadConsistentFolder(home, trash).empty());
}

TEST(FolderSetTest, MoveRefusalsAndMoveIntoNewOrExistingFolder) {
  TempHome home;
  FolderSet set(home.path());
  set.BuildFolderList();
  store_test::WriteFolder(home, "work", {{StoredMessage("one"), 0}, {StoredMessage("two"), 0}});
  store_test::WriteFolder(home, "Keep", {});
  MailFolder shown(home.path());
  ASSERT_TRUE(shown.OpenFolder("work"));

  struct Case {
    std::string target;
    Code code;
    std::string_view message;
  };
  const std::string too_long(129, 'x');
  // 'WORK' names the shown folder 'work' when letter case is ignored. The empty message for the
  // too-long case skips the text check in the loop; that text is formatted and is checked
  // separately below.
  const Case refusals[] = {
      {"", Code::kNoTarget, store::kNoTargetFolderText},
      {too_long, Code::kTargetTooLong, ""},
      {std::string(store::kOutboxName), Code::kTargetIsOutbox, store::kTargetIsOutboxText},
      {"WORK", Code::kTargetIsShown, store::kTargetIsShownText},
  };
  for (const Case& c : refusals) {
    const store::FolderResult result = set.MoveMessage(shown, 0, c.target);
    EXPECT_EQ(result.code, c.code) << c.target;
    if (!c.message.empty()) {
      EXPECT_EQ(result.message, c.message);
    }
  }
  EXPECT_EQ(set.MoveMessage(shown, 0, too_long).message,
            Cp932("ﾌｫﾙﾀﾞ名は 128 文字以内で入力してください。"));
  // Every refusal happens before any change, so both messages are still there.
  EXPECT_EQ(shown.GetCount(), 2);

  // Moving into a name with no folder creates that folder, and the new folder then appears in the
  // list.
  ASSERT_TRUE(set.MoveMessage(shown, 0, "fresh").ok());
  const std::vector<std::string> rows = set.BuildFolderList();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "fresh"), rows.end());
  ASSERT_TRUE(set.MoveMessage(shown, 0, "keep").ok());  // the existing "Keep"
  // A target that matches the existing 'Keep' when case is ignored goes into that folder, and no
  // 'keep' file is created.
  EXPECT_FALSE(store_test::Exists(home.FolderFile("keep")));
  EXPECT_EQ(store_test::ReadConsistentFolder(home, "Keep").size(), 1u);
  EXPECT_EQ(store_test::ReadConsistentFolder(home, "fresh").size(), 1u);
  EXPECT_EQ(shown.GetCount(), 0);
  // The shown folder is now empty, so index 0 no longer exists and the move reports kSaveFailed.
  EXPECT_EQ(set.MoveMessage(shown, 0, "fresh").code, Code::kSaveFailed);
}

}  // namespace
