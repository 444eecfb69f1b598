// Template macros, the quote prefix and the templates' registry form.
#include "core/compose/template_expansion.h"

#include <gtest/gtest.h>

#include "compose_fixture.h"
#include "core/compose/message_templates.h"
#include "core/settings/registry_key.h"

namespace compose {
namespace {

using compose_test::ComposeTest;
using compose_test::kNow;

TemplateValues Values() {
  TemplateValues values;
  values.from = "Hanako <hanako@example.jp>";
  values.subject = "Lunch";
  values.message_id = "<1@example.jp>";
  values.date = "Fri, 11 Dec 2026 10:00:00 +0900";
  values.user_name = "Taro";
  values.address = "taro@example.jp";
  values.now = kNow;
  return values;
}

// The expanded text between the newline put before it and the two put after it.
std::string Framed(std::string_view text) { return "\n" + std::string(text) + "\n\n"; }

class TemplateTest : public ComposeTest {};

TEST_F(TemplateTest, MacrosAsATable) {
  struct Case {
    const char* text;
    std::string expected;  // before framing; "" when nothing is left
  } cases[] = {
      {"$F|$S|$M|$D",
       "Hanako <hanako@example.jp>|Lunch|<1@example.jp>|Fri, 11 Dec 2026 10:00:00 +0900\n"},
      {"$N <$A>", "Taro <taro@example.jp>\n"},
      {"$f $s $m $d $n $a",
       "Hanako <hanako@example.jp> Lunch <1@example.jp> Fri, 11 Dec 2026 "
       "10:00:00 +0900 Taro taro@example.jp\n"},
      // The full year, whatever the century.
      {"$T", "2026/12/12  21:05:09\n"},
      {"$t", "2026/12/12  21:05:09\n"},
      // Any other "$" stays, with what follows it.
      {"$x $1 $$N 100$", "$x $1 $Taro 100$\n"},
      // Double-byte text around the macros is kept whole: 山田$N様.
      {"\x8E\x52\x93\x63$N\x97\x6C", "\x8E\x52\x93\x63Taro\x97\x6C\n"},
      // Line ends of the edit control lose their CR; a missing last one is added.
      {"a\r\nb\r\n", "a\nb\n"},
      {"\r\n", "\n"},
      {"", ""},
      {"\r", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTemplateText(c.text, Values()), c.expected.empty() ? "" : Framed(c.expected))
        << c.text;
  }
}

TEST_F(TemplateTest, TimeIsTheLocalTimeWithUnpaddedHour) {
  EXPECT_EQ(TemplateTime(kNow - 21 * 3600), "2026/12/12  0:05:09");
  EXPECT_EQ(TemplateTime(kNow - 12 * 3600 + 30 * 24 * 3600), "2027/01/11  9:05:09");
}

TEST_F(TemplateTest, DefaultReplyTemplateFromAStoredMail) {
  store::MailFolder& folder = OpenFolder({
      "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\n"
      "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\n"
      "Message-ID: <42@example.jp>\n"
      "Date: Fri, 11 Dec 2026 10:00:00 +0900\n"
      "\n"
      "body\n",
  });
  MessageTemplates templates;
  // " <42@example.jp> の、" / " "会議" において" / " 山田 <yamada@example.jp> さんは書きました。"
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kReply, &folder, 0, settings_, kNow),
            "\n <42@example.jp> \x82\xCC\x81\x41\n"
            " \"\x89\xEF\x8B\x63\" \x82\xC9\x82\xA8\x82\xA2\x82\xC4\n"
            " \x8E\x52\x93\x63 <yamada@example.jp> \x82\xB3\x82\xF1\x82\xCD\x8F\x91\x82\xAB\x82\xDC"
            "\x82\xB5\x82\xBD\x81\x42\n\n\n");

  // Switched off: nothing at all, not even blank lines.
  templates.SetNotUseReplayMsg(1);
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kReply, &folder, 0, settings_, kNow), "");
  // Forward and new mail are off by default.
  templates.SetForwardMsg("$S");
  templates.SetGenericMsg("$N");
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kForward, &folder, 0, settings_, kNow), "");
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kNewMail, nullptr, -1, settings_, kNow), "");
  templates.SetNotUseForwardMsg(0);
  templates.SetNotUseGenericMsg(0);
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kForward, &folder, 0, settings_, kNow),
            "\n\x89\xEF\x8B\x63\n\n\n");
  // New mail has no source mail: its macros give nothing.
  templates.SetGenericMsg("[$F$S$M$D] $A");
  EXPECT_EQ(ExpandTemplate(templates, TemplateKind::kNewMail, nullptr, -1, settings_, kNow),
            "\n[] taro@example.jp\n\n\n");
}

TEST_F(TemplateTest, QuotePrefix) {
  store::MailFolder& folder = OpenFolder({
      "From: Hanako <hanako@example.jp>\n\nx\n",
      "From: postmaster\n\nx\n",
      // ァ (0x83 0x40) carries an at-sign as its trail byte; the cut is at the real one.
      "From: \x83\x40\x83\x43 <t@example.jp>\n\nx\n",
  });
  MessageTemplates templates;
  EXPECT_EQ(QuotePrefix(templates, &folder, 0), "> ");
  EXPECT_EQ(QuotePrefix(templates, nullptr, -1), "> ");
  templates.SetUseUserName(1);
  templates.SetChar("|>");
  EXPECT_EQ(QuotePrefix(templates, &folder, 0), "Hanako <hanako|> ");
  EXPECT_EQ(QuotePrefix(templates, &folder, 1), "postmaster|> ");
  EXPECT_EQ(QuotePrefix(templates, &folder, 2), "\x83\x40\x83\x43 <t|> ");
  EXPECT_EQ(QuotePrefix(templates, nullptr, -1), "|> ");
}

TEST_F(TemplateTest, RegistryFormLoadsDefaultsAndRoundTrips) {
  mirl::RegistryKey key(dir_.File("registry.reg"));
  ASSERT_TRUE(key.Open(mirl::kRegistryRootPath));
  MessageTemplates loaded;
  loaded.Load(key);
  EXPECT_EQ(loaded.NotUseReplayMsg(), 0);
  EXPECT_EQ(loaded.NotUseForwardMsg(), 1);
  EXPECT_EQ(loaded.NotUseGenericMsg(), 1);
  EXPECT_EQ(loaded.ReplayMsg(), MessageTemplates::DefaultReplayMsg());
  EXPECT_EQ(loaded.Char(), ">");

  MessageTemplates saved;
  saved.SetNotUseReplayMsg(1);
  saved.SetNotUseForwardMsg(0);
  saved.SetNotUseGenericMsg(0);
  saved.SetUseUserName(1);
  saved.SetNotUseReadFile(1);
  saved.SetReplayMsg("");
  // Far longer than a string value read through the settings' buffer.
  std::string long_text;
  while (long_text.size() < 5000) long_text += "$S \x8E\x52\x93\x63\r\n";
  saved.SetForwardMsg(long_text);
  saved.SetGenericMsg("$N\r\n");
  saved.SetChar("|");
  ASSERT_TRUE(saved.Save(key));
  EXPECT_EQ(key.ReadNumber("Msg", "ForwardMsgSize", -1), static_cast<int>(long_text.size()));

  loaded.Load(key);
  EXPECT_EQ(loaded.NotUseReplayMsg(), 1);
  EXPECT_EQ(loaded.NotUseForwardMsg(), 0);
  EXPECT_EQ(loaded.NotUseGenericMsg(), 0);
  EXPECT_EQ(loaded.UseUserName(), 1);
  EXPECT_EQ(loaded.NotUseReadFile(), 1);
  EXPECT_EQ(loaded.ReplayMsg(), "");  // an empty template stays empty, not the default
  EXPECT_EQ(loaded.ForwardMsg(), long_text);
  EXPECT_EQ(loaded.GenericMsg(), "$N\r\n");
  EXPECT_EQ(loaded.Char(), "|");
}

TEST_F(TemplateTest, TextIsReadOnlyWithItsSizeAndCutToIt) {
  mirl::RegistryKey key(dir_.File("registry.reg"));
  ASSERT_TRUE(key.Open(mirl::kRegistryRootPath));
  ASSERT_TRUE(key.WriteString("Msg", "ReplayMsg", "without size"));
  ASSERT_TRUE(key.WriteNumber("Msg", "ForwardMsgSize", 3));
  ASSERT_TRUE(key.WriteString("Msg", "ForwardMsg", "abcdef"));
  ASSERT_TRUE(key.WriteNumber("Msg", "GenericMsgSize", 10));
  ASSERT_TRUE(key.WriteString("Msg", "GenericMsg", "abc"));
  MessageTemplates templates;
  templates.Load(key);
  EXPECT_EQ(templates.ReplayMsg(), MessageTemplates::DefaultReplayMsg());
  EXPECT_EQ(templates.ForwardMsg(), "abc");
  EXPECT_EQ(templates.GenericMsg(), "abc");
}

}  // namespace
}  // namespace compose
