/*
 * Tests MailFolder, which keeps messages in one folder file, each ended by a '.' line, beside an
 * index file holding an offset and mark bits per message. A folder is opened by name under a home
 * directory. Its reader then serves header lines with folded continuations joined, body lines
 * ending in LF, dot-unstuffed bodies and text searches. Deleting, copying, appending, marking and
 * clearing change the folder file, the index file or both. Each test seeds files with WriteFolder,
 * drives one MailFolder, and checks the result with ReadConsistentFolder and an empty SideFiles.
 */
#include "core/store/mail_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/store/store_texts.h"
#include "store_fixture.h"

namespace {

using store::FolderError;
using store::kReadMark;
using store::kRepliedMark;
using store::MailFolder;
using store_test::ReadConsistentFolder;
using store_test::ReadWhole;
using store_test::StoredMail;
using store_test::StoredMessage;
using store_test::TempHome;
using store_test::WriteFolder;
using store_test::WriteWhole;

const std::string kName = "work";

// Three messages with distinct mark combinations; message one's body starts with a stuffed dot,
// which later tests rely on.
std::vector<StoredMail> ThreeMails() {
  return {{StoredMessage("zero", "first body\r\nsecond line"), kReadMark},
          {StoredMessage("one", "..dotted\r\nplain"), kRepliedMark},
          {StoredMessage("two", "x"), kReadMark | kRepliedMark}};
}

TEST(MailFolderTest, MissingIndexIsRebuiltFromEndLinesWithoutMarks) {
  TempHome home;
  const std::vector<StoredMail> mails = ThreeMails();
  WriteFolder(home, kName, mails);
  std::filesystem::remove(home.IndexFile(kName));
  // A last message without its end line belongs to no message.
  WriteWhole(home.FolderFile(kName),
             ReadWhole(home.FolderFile(kName)) + "Subject: cut\r\n\r\nno end\r\n");

  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  ASSERT_EQ(folder.GetCount(), 3);
  // Rebuilt offsets are cumulative: message 0 starts at 0, and each later message starts where the
  // text of the one before it ends.
  uint32_t offset = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(folder.GetOffset(i), offset);
    EXPECT_EQ(folder.GetMarkBits(i), 0u);
    offset += static_cast<uint32_t>(mails[static_cast<size_t>(i)].text.size());
  }
  // A rebuilt index holds four bytes per message, 12 for three, with every mark bit zero.
  EXPECT_EQ(ReadWhole(home.IndexFile(kName)).size(), 12u);
  // The appended text has no end line, so it belongs to no message and the search finds nothing.
  EXPECT_EQ(folder.FindText(0, "no end", true), -1);
  EXPECT_TRUE(home.SideFiles().empty());
}

TEST(MailFolderTest, OpenCreatesMissingFilesAndSameNameIsNotReread) {
  TempHome home;
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  EXPECT_TRUE(store_test::Exists(home.FolderFile(kName)));
  EXPECT_TRUE(store_test::Exists(home.IndexFile(kName)));
  EXPECT_EQ(folder.GetCount(), 0);

  WriteFolder(home, kName, ThreeMails());
  // Opening the name that is already open keeps the cached count of 0 even though the files
  // changed; only after CloseFolder does a reopen read three.
  ASSERT_TRUE(folder.OpenFolder(kName));
  EXPECT_EQ(folder.GetCount(), 0);
  folder.CloseFolder();
  ASSERT_TRUE(folder.OpenFolder(kName));
  EXPECT_EQ(folder.GetCount(), 3);
  // The index of a folder file that is gone (deleted or renamed away) is not taken over.
  WriteFolder(home, "gone", ThreeMails());
  std::filesystem::remove(home.FolderFile("gone"));
  // With the folder file gone, opening creates an empty one and empties the leftover index instead
  // of trusting its entries.
  ASSERT_TRUE(folder.OpenFolder("gone"));
  EXPECT_EQ(folder.GetCount(), 0);
  EXPECT_EQ(ReadWhole(home.IndexFile("gone")), "");
}

TEST(MailFolderTest, RefusesNamesOutsideTheFolderDirectoryAndWorkOnAClosedFolder) {
  TempHome home;
  MailFolder folder(home.path());
  // Empty names, dot names and names with a slash are refused with kBadArgument, and nothing is
  // created outside the home directory.
  for (const std::string name : {"", ".", "..", "../escape", "a/b"}) {
    EXPECT_FALSE(folder.OpenFolder(name)) << name;
  }
  EXPECT_EQ(folder.last_error(), FolderError::kBadArgument);
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/escape"));
  std::string line;
  // No folder has opened, so each operation fails and records kNotOpen; SeekMessage and FindText
  // return -1.
  EXPECT_FALSE(folder.DeleteMessage(0));
  EXPECT_FALSE(folder.Clear());
  EXPECT_EQ(folder.SeekMessage(0), -1);
  EXPECT_EQ(folder.FindText(0, "x", true), -1);
  EXPECT_EQ(folder.last_error(), FolderError::kNotOpen);
}

TEST(MailFolderTest, LineReaders) {
  TempHome home;
  const std::string long_line(300, 'L');
  WriteFolder(home, kName,
              {{"Subject: a\r\n  b\r\n\tc\r\nTo: x\r\n\r\n" + long_line + "\r\nlf only\nlast", 0}});
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  // Seek(0) places the reader at the start of message 0 before the line reads.
  folder.reader().Seek(0);
  std::string line;
  ASSERT_TRUE(folder.ReadHeaderLine(line));
  // Continuation lines beginning with spaces or a tab are joined with their leading whitespace
  // dropped: 'a', '  b' and '\tc' become 'abc'.
  EXPECT_EQ(line, "Subject: abc\n");
  ASSERT_TRUE(folder.ReadHeaderLine(line));
  EXPECT_EQ(line, "To: x\n");
  ASSERT_TRUE(folder.ReadHeaderLine(line));
  // The blank line separating header and body comes back as a lone LF.
  EXPECT_EQ(line, "\n");
  ASSERT_TRUE(folder.ReadLine(line));
  // A 300-byte line is returned whole. CRLF and bare LF both come back as LF, and a final line
  // without a line end still gets one.
  EXPECT_EQ(line, long_line + "\n");
  ASSERT_TRUE(folder.ReadLine(line));
  EXPECT_EQ(line, "lf only\n");
  ASSERT_TRUE(folder.ReadLine(line));
  EXPECT_EQ(line, "last\n");
  // Once the text is exhausted, ReadLine returns false.
  EXPECT_FALSE(folder.ReadLine(line));
}

TEST(MailFolderTest, SeekToBodyAndWriteBodyToUnstuffDotsAndQuote) {
  TempHome home;
  WriteFolder(home, kName, ThreeMails());
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  // SeekToBody moves past message 1's header and blank line.
  folder.SeekToBody(1);
  std::string line;
  ASSERT_TRUE(folder.ReadLine(line));
  EXPECT_EQ(line, "..dotted\n");  // read as stored

  std::string written;
  auto sink = [&written](std::string_view text) {
    written.append(text);
    return true;
  };
  // With the flag false, each line starts with the callback's prefix, built here from the int it
  // receives (1 for both lines). With the flag true, no prefix is written. Either way the stuffed
  // leading dot is removed.
  ASSERT_TRUE(folder.WriteBodyTo(1, sink, false, [](int i) { return "> " + std::to_string(i); }));
  EXPECT_EQ(written, "> 1.dotted\n> 1plain\n");
  written.clear();
  ASSERT_TRUE(folder.WriteBodyTo(1, sink, true, [](int) { return std::string("> "); }));
  EXPECT_EQ(written, ".dotted\nplain\n");
  // A sink that returns false makes WriteBodyTo fail.
  EXPECT_FALSE(folder.WriteBodyTo(
      0, [](std::string_view) { return false; }, true));
}

// A message without a blank line is all body; the next message's blank line is not taken
// for its own.
TEST(MailFolderTest, WriteBodyToOfAMessageWithoutBlankLineStaysInIt) {
  TempHome home;
  WriteFolder(home, kName,
              {{"Subject: one\r\nno blank line\r\n.\r\n", 0},
               {"Subject: two\r\n\r\nbody two\r\n.\r\n", 0}});
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  std::string written;
  ASSERT_TRUE(folder.WriteBodyTo(
      0,
      [&written](std::string_view text) {
        written.append(text);
        return true;
      },
      true));
  // Message 0 has no blank line, so all of it up to its end line is written and nothing of message
  // 1.
  EXPECT_EQ(written, "Subject: one\nno blank line\n");
}

TEST(MailFolderTest, DeleteMessageKeepsOthersWithTheirMarks) {
  struct Case {
    std::vector<StoredMail> mails;
    int deleted;
  };
  const std::vector<StoredMail> three = ThreeMails();
  // Covers deleting the first, middle and last of three messages, and the only message.
  const Case cases[] = {{three, 0}, {three, 1}, {three, 2}, {{three[0]}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mails.size() << " mails, deleting " << c.deleted);
    TempHome home;
    WriteFolder(home, kName, c.mails);
    struct Recorder : store::MailFolderObserver {
      std::vector<int> deleted;
      void OnMessageDeleted(int index) override { deleted.push_back(index); }
    } recorder;
    MailFolder folder(home.path());
    folder.set_observer(&recorder);
    ASSERT_TRUE(folder.OpenFolder(kName));
    folder.set_shown_message(c.deleted);
    ASSERT_TRUE(folder.DeleteMessage(c.deleted));
    // Deleting the shown message leaves shown_message at -2, and the observer is told the deleted
    // index exactly once.
    EXPECT_EQ(folder.shown_message(), -2);
    EXPECT_EQ(recorder.deleted, std::vector<int>{c.deleted});

    std::vector<StoredMail> expected = c.mails;
    expected.erase(expected.begin() + c.deleted);
    EXPECT_EQ(folder.GetCount(), static_cast<int>(expected.size()));
    const std::vector<StoredMail> stored = ReadConsistentFolder(home, kName);
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < stored.size(); ++i) {
      EXPECT_EQ(stored[i].text, expected[i].text);
      EXPECT_EQ(stored[i].marks, expected[i].marks);
    }
    EXPECT_TRUE(home.SideFiles().empty());
  }
}

TEST(MailFolderTest, CopyMessageToTargetsWithAndWithoutFiles) {
  const std::vector<StoredMail> three = ThreeMails();
  TempHome home;
  WriteFolder(home, kName, three);
  WriteFolder(home, "indexed", {three[0]});
  WriteFolder(home, "unindexed", {three[0]});
  std::filesystem::remove(home.IndexFile("unindexed"));
  // The IDX directory has to exist before the stale index for 'missing' can be written into it.
  std::filesystem::create_directories(home.path() + "/IDX");
  WriteWhole(home.IndexFile("missing"), std::string(8, '\x7F'));  // stale, replaced

  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  // 'missing' has only a stale index, 'indexed' has both files, and 'unindexed' has a folder file
  // only.
  for (const std::string target : {"missing", "indexed", "unindexed"}) {
    ASSERT_TRUE(folder.CopyMessageTo(2, target)) << target;
  }
  // Copying into the open folder itself fails, and so does copying index 3, which is past the last
  // message.
  EXPECT_FALSE(folder.CopyMessageTo(2, kName));
  EXPECT_FALSE(folder.CopyMessageTo(3, "indexed"));

  auto stored = ReadConsistentFolder(home, "missing");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].text, three[2].text);
  EXPECT_EQ(stored[0].marks, kReadMark | kRepliedMark);
  stored = ReadConsistentFolder(home, "indexed");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].text, three[2].text);
  EXPECT_EQ(stored[1].marks, kReadMark | kRepliedMark);
  // A target without an index is not given one by the copy. Reopening rebuilds the index, so the
  // copy is counted but its marks are lost.
  EXPECT_FALSE(store_test::Exists(home.IndexFile("unindexed")));
  MailFolder target(home.path());
  ASSERT_TRUE(target.OpenFolder("unindexed"));
  EXPECT_EQ(target.GetCount(), 2);
  EXPECT_EQ(target.GetMarkBits(1), 0u);
  // The source is unchanged.
  EXPECT_EQ(ReadConsistentFolder(home, kName).size(), 3u);
  EXPECT_TRUE(home.SideFiles().empty());
}

TEST(MailFolderTest, AppendFileTakesEachEndedMessageInCrLf) {
  TempHome home;
  WriteFolder(home, kName, {ThreeMails()[0]});
  const std::string source = home.path() + "/hostmail.$$$";
  WriteWhole(source,
             "Subject: lf\n\nbody\n.\nSubject: crlf\r\n\r\n..x\r\n.\r\nSubject: cut\n\nrest");

  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  ASSERT_TRUE(folder.AppendFile(source));
  // The two ended messages are appended, giving 3 in all; the cut message at the end is dropped.
  EXPECT_EQ(folder.GetCount(), 3);
  const auto stored = ReadConsistentFolder(home, kName);
  ASSERT_EQ(stored.size(), 3u);
  // LF-only lines are stored as CRLF, while stuffed dots stay as they came.
  EXPECT_EQ(stored[1].text, "Subject: lf\r\n\r\nbody\r\n.\r\n");
  EXPECT_EQ(stored[2].text, "Subject: crlf\r\n\r\n..x\r\n.\r\n");
  EXPECT_EQ(stored[1].marks | stored[2].marks, 0u);
  EXPECT_FALSE(folder.AppendFile(home.path() + "/absent"));
  // An absent source file fails with kIo.
  EXPECT_EQ(folder.last_error(), FolderError::kIo);

  // A last end line without its line end is ended before anything is appended after it.
  WriteWhole(home.FolderFile("unended"), "Subject: u\r\n\r\nx\r\n.");
  MailFolder unended(home.path());
  ASSERT_TRUE(unended.OpenFolder("unended"));
  ASSERT_EQ(unended.GetCount(), 1);
  ASSERT_TRUE(unended.AppendFile(source));
  ASSERT_TRUE(folder.CopyMessageTo(0, "unended"));
  const auto joined = ReadConsistentFolder(home, "unended");
  // The unended message, the two appended messages and the copied one make 4; the final '.' line
  // received its CRLF before anything was appended.
  ASSERT_EQ(joined.size(), 4u);
  EXPECT_EQ(joined[0].text, "Subject: u\r\n\r\nx\r\n.\r\n");
  EXPECT_EQ(joined[3].text, stored[0].text);
}

TEST(MailFolderTest, ReadEntriesGivesEveryOffsetAndMarkAtOnce) {
  TempHome home;
  WriteFolder(home, kName, ThreeMails());
  MailFolder folder(home.path());
  // The vector starts non-empty to show that a failed read clears it.
  std::vector<store::IndexEntry> entries{1, 2};
  EXPECT_FALSE(folder.ReadEntries(entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(folder.last_error(), FolderError::kNotOpen);

  ASSERT_TRUE(folder.OpenFolder(kName));
  // SetMark adds to the bits message 0 already had, so read plus replied results.
  ASSERT_TRUE(folder.SetMark(0, store::kMarkKindReplied));
  ASSERT_TRUE(folder.ReadEntries(entries));
  ASSERT_EQ(entries.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store::EntryOffset(entries[i]), folder.GetOffset(i)) << i;
    EXPECT_EQ(store::EntryMarks(entries[i]), folder.GetMarkBits(i)) << i;
  }
  EXPECT_EQ(store::EntryMarks(entries[0]), kReadMark | kRepliedMark);
  EXPECT_GT(store::EntryOffset(entries[2]), store::EntryOffset(entries[1]));

  ASSERT_TRUE(folder.Clear());
  ASSERT_TRUE(folder.ReadEntries(entries));
  EXPECT_TRUE(entries.empty());
}

TEST(MailFolderTest, SetMarkAndClear) {
  TempHome home;
  WriteFolder(home, kName, {{StoredMessage("a"), 0}, {StoredMessage("b"), 0}});
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  ASSERT_TRUE(folder.SetMark(1, store::kMarkKindReplied));
  ASSERT_TRUE(folder.SetMark(1, store::kMarkKindRead));
  EXPECT_EQ(folder.SeekMessage(1), 3);
  EXPECT_EQ(folder.GetMarkBits(0), 0u);
  // Index -1 is out of range and reads as zero bits rather than failing.
  EXPECT_EQ(folder.GetMarkBits(-1), 0u);
  EXPECT_EQ(ReadConsistentFolder(home, kName)[1].marks, kReadMark | kRepliedMark);

  ASSERT_TRUE(folder.Clear());
  EXPECT_EQ(folder.GetCount(), 0);
  // Clear empties both the folder file and the index file.
  EXPECT_EQ(ReadWhole(home.FolderFile(kName)), "");
  EXPECT_EQ(ReadWhole(home.IndexFile(kName)), "");
}

TEST(MailFolderTest, FindText) {
  TempHome home;
  // "ア" is 0x83 0x41: its trail byte reads as "A" but is no letter.
  WriteFolder(home, kName,
              {{StoredMessage("Hello", "\x83\x41"), 0},
               {StoredMessage("none", "..lead dot"), 0},
               {StoredMessage("third", "HELLO again"), 0}});
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  struct Case {
    int from;
    std::string text;
    bool case_sensitive;
    int expected;
  };
  // A search starts at message 'from' and returns the first matching index, or -1. The lowercase
  // 'hello' matches message 0 only when case is ignored, and starting at 3 is past the last
  // message.
  const Case cases[] = {
      {0, "hello", false, 0},   {1, "hello", false, 2}, {0, "hello", true, -1},
      {0, "HELLO", true, 2},    {0, "a", false, 0},     {0, "O a", true, 2},
      {0, "\x83\x41", true, 0}, {0, "..lead", true, 1}, {3, "Hello", true, -1},
      {0, "absent", false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder.FindText(c.from, c.text, c.case_sensitive), c.expected)
        << c.from << " '" << c.text << "' " << c.case_sensitive;
  }
  // "a" must not match inside "ア" when "a" occurs nowhere else in message 0.
  // Neither the end line nor text after the last end line belongs to a message.
  WriteFolder(home, "kana", {{"X: \x83\x41\r\n\r\n.\r\n", 0}});
  WriteWhole(home.FolderFile("kana"), ReadWhole(home.FolderFile("kana")) + "junk\r\n");
  MailFolder kana(home.path());
  ASSERT_TRUE(kana.OpenFolder("kana"));
  EXPECT_EQ(kana.FindText(0, "a", false), -1);
  EXPECT_EQ(kana.FindText(0, "A", true), -1);
  EXPECT_EQ(kana.FindText(0, ".", true), -1);
  EXPECT_EQ(kana.FindText(0, "junk", true), -1);
  // Lines are searched with LF endings, so the kana plus '\n' matches at its line end while the
  // lone 'a' or 'A' never matches its trail byte.
  EXPECT_EQ(kana.FindText(0, "\x83\x41\n", true), 0);
}

TEST(MailFolderTest, FindTextAcrossBlocksAndVeryLongLines) {
  TempHome home;
  std::vector<StoredMail> mails;
  const std::string filler(5000, 'f');
  for (int i = 0; i < 400; ++i) mails.push_back({StoredMessage(std::to_string(i), filler), 0});
  mails[250] = {StoredMessage("250", filler + " Needle"), 0};
  // One body line of 3 << 20 = 3,145,728 bytes puts 'needle' far past the start of message 390.
  mails[390] = {StoredMessage("390", std::string(3 << 20, 'g') + "needle"), 0};
  WriteFolder(home, kName, mails);
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder(kName));
  EXPECT_EQ(folder.FindText(0, "Needle", true), 250);
  EXPECT_EQ(folder.FindText(0, "needle", true), 390);
  // Starting at 251 skips message 250, so the case-insensitive search reaches 390.
  EXPECT_EQ(folder.FindText(251, "NEEDLE", false), 390);
  EXPECT_EQ(folder.FindText(391, "needle", false), -1);
}

TEST(MailFolderTest, AppendAndCopyStopAtTheAddressableSize) {
  TempHome home;
  MailFolder folder(home.path());
  ASSERT_TRUE(folder.OpenFolder("big"));
  folder.CloseFolder();
  // A sparse folder file just below the limit, with no messages indexed.
  std::filesystem::resize_file(home.FolderFile("big"), store::kMaxFolderBytes - 10);
  const std::string source = home.path() + "/source";
  WriteWhole(source, StoredMessage("over"));
  WriteFolder(home, kName, {{StoredMessage("over"), 0}});

  ASSERT_TRUE(folder.OpenFolder("big"));
  // The append would push the file past kMaxFolderBytes, so it fails with kTooLarge and leaves the
  // file size and the empty index untouched.
  EXPECT_FALSE(folder.AppendFile(source));
  EXPECT_EQ(folder.last_error(), FolderError::kTooLarge);
  EXPECT_EQ(std::filesystem::file_size(home.FolderFile("big")), store::kMaxFolderBytes - 10);
  EXPECT_EQ(ReadWhole(home.IndexFile("big")), "");
  folder.CloseFolder();

  ASSERT_TRUE(folder.OpenFolder(kName));
  // Copying into the same folder is refused in the same way, and no side files are left behind.
  EXPECT_FALSE(folder.CopyMessageTo(0, "big"));
  EXPECT_EQ(folder.last_error(), FolderError::kTooLarge);
  EXPECT_EQ(std::filesystem::file_size(home.FolderFile("big")), store::kMaxFolderBytes - 10);
  EXPECT_TRUE(home.SideFiles().empty());
}

}  // namespace
