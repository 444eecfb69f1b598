// From and Subject of mail written by Python's email package, in every encoding it
// produces, must decode to what Python itself reads from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/message/header_extractor.h"
#include "core/message/header_text.h"
#include "core/message/mail_list.h"
#include "lib/ruvivaz/ruvivaz.h"
#include "message_fixture.h"

namespace message {
namespace {

using message_test::FolderTest;

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

using HeaderDecodeCrossCheckTest = FolderTest;

TEST_F(HeaderDecodeCrossCheckTest, FromAndSubjectMatchPython) {
  if (std::system("python3 -c 'import email' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not available";
  const std::string folder_file = home_ + "/FORDER/test";
  const std::string expected_file = home_ + "/expected";
  const std::string command = "python3 " MIRL_SOURCE_DIR "/tests/core/message/header_corpus.py '" +
                              folder_file + "' '" + expected_file + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::vector<std::pair<std::string, std::string>> expected;
  std::ifstream in(expected_file);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    expected.emplace_back(FromHex(line.substr(0, tab)), FromHex(line.substr(tab + 1)));
  }
  ASSERT_GE(expected.size(), 30u);

  folder_ = std::make_unique<store::MailFolder>(home_);
  ASSERT_TRUE(folder_->OpenFolder("test"));
  ASSERT_EQ(static_cast<size_t>(folder_->GetCount()), expected.size());
  HeaderExtractor headers(*folder_);
  MailList list(*folder_);
  list.BuildSortTable();
  ASSERT_TRUE(list.HasTable());
  // Compared as Unicode: CP932 has two codes for some IBM extension characters (髙 is
  // 0xFBFC and 0xEEE0), and the two sides need not pick the same one.
  const auto text = [](std::string_view cp932) { return ruvivaz::Cp932ToUtf8(cp932); };
  for (int m = 0; m < folder_->GetCount(); ++m) {
    const auto& [from, subject] = expected[static_cast<size_t>(m)];
    EXPECT_EQ(text(headers.GetFrom(m)), text(from)) << "mail " << m;
    EXPECT_EQ(text(headers.GetSubject(m)), text(subject)) << "mail " << m;
    EXPECT_EQ(text(list.Record(static_cast<size_t>(m)).Sender()), text(CutText(from, 63)))
        << "mail " << m;
    EXPECT_EQ(text(list.Record(static_cast<size_t>(m)).Subject()), text(CutText(subject, 111)))
        << "mail " << m;
  }
}

}  // namespace
}  // namespace message
