// How the host text of a session and the connection profile become the two endpoints.
#include "lib/ruzirir/host_address.h"

#include <gtest/gtest.h>

#include "lib/ruzirir/address_list.h"

namespace {

using ruzirir::Security;

TEST(HostAddressTest, HostTextsAndProfiles) {
  struct Case {
    const char* text;
    Security profile_security;
    const char* pop_host;
    int pop_port;
    const char* smtp_host;
    int smtp_port;
    Security security;
  };
  const Case cases[] = {
      {"mail.example.jp", Security::kStartTls, "mail.example.jp", 110, "mail.example.jp", 587,
       Security::kStartTls},
      {"mail.example.jp:2110", Security::kStartTls, "mail.example.jp", 2110, "mail.example.jp", 587,
       Security::kStartTls},
      {"pop3s://mail.example.jp", Security::kStartTls, "mail.example.jp", 995, "mail.example.jp",
       465, Security::kTlsImplicit},
      {"smtps://mail.example.jp:2465/", Security::kStartTls, "mail.example.jp", 995,
       "mail.example.jp", 2465, Security::kTlsImplicit},
      {"pop3://127.0.0.1:2110", Security::kNone, "127.0.0.1", 2110, "127.0.0.1", 587,
       Security::kNone},
      {"  mail.example.jp  ", Security::kTlsImplicit, "mail.example.jp", 995, "mail.example.jp",
       465, Security::kTlsImplicit},
      {"[::1]:2110", Security::kStartTls, "::1", 2110, "::1", 587, Security::kStartTls},
      // Both endpoints in one text, as a single Server setting can carry them.
      {"pop3://127.0.0.1:2110 smtp://127.0.0.1:2587", Security::kStartTls, "127.0.0.1", 2110,
       "127.0.0.1", 2587, Security::kStartTls},
      {"mail.example.jp, smtp://out.example.jp", Security::kStartTls, "mail.example.jp", 110,
       "out.example.jp", 587, Security::kStartTls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ruzirir::ConnectionProfile profile;
    profile.security = c.profile_security;
    ruzirir::HostAddress address;
    ASSERT_TRUE(ruzirir::ParseHostAddress(c.text, profile, &address));
    EXPECT_EQ(address.pop.host, c.pop_host);
    EXPECT_EQ(address.pop.port, c.pop_port);
    EXPECT_EQ(address.smtp.host, c.smtp_host);
    EXPECT_EQ(address.smtp.port, c.smtp_port);
    EXPECT_EQ(address.pop.security, c.security);
  }

  {
    ruzirir::HostAddress mixed;
    ASSERT_TRUE(
        ruzirir::ParseHostAddress("pop3s://in.example.jp smtp://out.example.jp", {}, &mixed));
    EXPECT_EQ(mixed.pop.security, Security::kTlsImplicit);
    EXPECT_EQ(mixed.pop.port, 995);
    EXPECT_EQ(mixed.smtp.security, Security::kStartTls);
    EXPECT_EQ(mixed.smtp.port, 587);
  }

  // The profile names what one host text cannot: another SMTP host and its port.
  ruzirir::ConnectionProfile profile;
  profile.smtp_host = "smtp.example.jp";
  profile.smtp_port = 2587;
  ruzirir::HostAddress address;
  ASSERT_TRUE(ruzirir::ParseHostAddress("pop.example.jp", profile, &address));
  EXPECT_EQ(address.smtp.host, "smtp.example.jp");
  EXPECT_EQ(address.smtp.port, 2587);

  for (const char* bad : {"", "   ", "http://mail.example.jp", "mail.example.jp:0",
                          "mail.example.jp:99999", "mail.example.jp:x", "user@mail.example.jp",
                          "[::1", "smtp://a.jp smtp://b.jp", "a.jp b.jp"}) {
    EXPECT_FALSE(ruzirir::ParseHostAddress(bad, {}, &address)) << bad;
  }
}

TEST(AddressListTest, SplitsWhereTheUserMeantIt) {
  const std::vector<std::string> items =
      ruzirir::SplitAddressList("a@x.jp, \"Doe, John\" <john@x.jp>;b@x.jp (Boss, Big),, <c@x.jp>");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(ruzirir::EnvelopeAddress(items[0]), "a@x.jp");
  EXPECT_EQ(ruzirir::EnvelopeAddress(items[1]), "john@x.jp");
  EXPECT_EQ(ruzirir::EnvelopeAddress(items[2]), "b@x.jp");
  EXPECT_EQ(ruzirir::EnvelopeAddress(items[3]), "c@x.jp");
  // "表" is 0x95 0x5C in CP932: its trail byte must not count as punctuation.
  const std::vector<std::string> japanese =
      ruzirir::SplitAddressList("\x95\x5C\x8E\xA6 <d@x.jp>,e@x.jp");
  ASSERT_EQ(japanese.size(), 2u);
  EXPECT_EQ(ruzirir::EnvelopeAddress(japanese[0]), "d@x.jp");
  // In a UTF-8 list no byte pairs up: "あ" ends in 0x82, which CP932 would take for a
  // lead byte swallowing the comma.
  EXPECT_EQ(ruzirir::SplitAddressList("f@x.jp (あ),\"い\" <g@x.jp>,あ,h@x.jp", true),
            (std::vector<std::string>{"f@x.jp (あ)", "\"い\" <g@x.jp>", "あ", "h@x.jp"}));
}

}  // namespace
