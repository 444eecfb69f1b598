// The post window's notice texts and the connection profile taken from the settings.
#include "core/transport/notice_text.h"

#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "core/transport/host_profile.h"

namespace {

// "%s さん宛に\n新しいﾒｰﾙが %d 通届きました。" and "総数： %d 通" in CP932.
const std::string kNewMail =
    "%s \x82\xb3\x82\xf1\x88\xb6\x82\xc9\n\x90\x56\x82\xb5\x82\xa2\xd2\xb0\xd9\x82\xaa %d "
    "\x92\xca\x93\xcd\x82\xab\x82\xdc\x82\xb5\x82\xbd\x81\x42";
const std::string kTotal = "\x91\x8d\x90\x94\x81\x46 %d \x92\xca";

TEST(NoticeTextTest, FillsNameAndNumberAndCutsOnACharacterBoundary) {
  EXPECT_EQ(mirl::FormatNotice(kTotal, "", 5), "\x91\x8d\x90\x94\x81\x46 5 \x92\xca");
  const std::string taro = "\x91\xbe\x98\x59";  // 太郎
  EXPECT_EQ(mirl::FormatNotice(kNewMail, taro, 3).substr(0, 5), taro + " ");
  EXPECT_NE(mirl::FormatNotice(kNewMail, taro, 3).find(" 3 "), std::string::npos);

  // A name of 62 double-byte characters leaves room for one more byte only: the text stops
  // before a character that would not fit whole.
  std::string long_name;
  for (int i = 0; i < 62; ++i) long_name += "\x91\xbe";
  for (const std::string& name : {long_name, "x" + long_name}) {
    const std::string text = mirl::FormatNotice(kNewMail, name, 3);
    EXPECT_LE(text.size(), 127u);
    std::size_t i = 0;
    while (i < text.size()) i += (static_cast<unsigned char>(text[i]) >= 0x81) ? 2 : 1;
    EXPECT_EQ(i, text.size()) << "a double-byte character was split";
  }
}

TEST(HostProfileTest, SecurityAndPortsComeFromTheSettings) {
  mirl::Settings settings("/nonexistent/hive");
  settings.SetCaFile("/etc/ca.crt");
  const struct {
    int security;
    ruzirir::Security expected;
  } cases[] = {{mirl::Settings::kStartTls, ruzirir::Security::kStartTls},
               {mirl::Settings::kImplicitTls, ruzirir::Security::kTlsImplicit},
               {mirl::Settings::kPlainText, ruzirir::Security::kNone},
               {7, ruzirir::Security::kStartTls}};
  for (const auto& c : cases) {
    settings.SetSecurity(c.security);
    const ruzirir::ConnectionProfile profile = mirl::MakeHostProfile(settings, "/state");
    EXPECT_EQ(profile.security, c.expected) << c.security;
    EXPECT_EQ(profile.pop_port, 110);
    EXPECT_EQ(profile.smtp_port, 587);
    EXPECT_EQ(profile.ca_file, "/etc/ca.crt");
    EXPECT_EQ(profile.state_dir, "/state");
  }
}

TEST(HostProfileTest, MailSizeLimitIsGivenInMebibytes) {
  mirl::Settings settings("/nonexistent/hive");
  EXPECT_EQ(mirl::MakeHostProfile(settings, "/state").max_mail_bytes, 1LL << 30);
  settings.SetMaxMailSize(4096);  // 4 GiB does not fit the settings' own int in bytes
  EXPECT_EQ(mirl::MakeHostProfile(settings, "/state").max_mail_bytes, 4LL << 30);
  settings.SetMaxMailSize(0);
  EXPECT_EQ(mirl::MakeHostProfile(settings, "/state").max_mail_bytes, 1LL << 30);
}

}  // namespace
