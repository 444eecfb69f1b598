/*
 * Checks how Settings loads and saves its stored values in a scratch registry hive.
 * AllStoredSettings pairs each value's sub-key and name with a sample that differs from its
 * default and a getter. Tests write the samples with key_, load a fresh Settings from the same
 * hive file, compare, then save and read the values back. Other tests cover the older database
 * name, the mail address that falls back to the login name, which sub-keys Save rewrites, window
 * placement taken at save time, host changes held back while connected, and a frame type that
 * takes effect at the next start.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "core/settings/registry_key.h"
#include "tests/lib/platform/scratch_dir.h"

namespace mirl {
namespace {

const char kMsGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

using Stored = std::variant<int, std::string>;

// Every stored value: where it lives, a value unlike its default, and how Settings shows it.
struct StoredSetting {
  const char* sub_key;
  const char* name;
  Stored sample;
  // Returning Stored lets int and string getters be compared in one loop. Colour getters are cast
  // to int so they match the int samples.
  std::function<Stored(const Settings&)> get;
};

const std::vector<StoredSetting>& AllStoredSettings() {
  using S = const Settings&;
  // Built once and shared by every test. Each sample differs from its default, so a value that
  // fails to load or save shows up. Negative and non-ASCII samples are included on purpose.
  static const std::vector<StoredSetting> all = {
      {"Host", "Server", "mail.example.co.jp", [](S s) -> Stored { return s.Server(); }},
      {"Host", "DataBase", "/db/shain.dat", [](S s) -> Stored { return s.DataBase(); }},
      {"Host", "UseLocal", 1, [](S s) -> Stored { return s.UseLocal(); }},
      {"Host", "UserName", "taro", [](S s) -> Stored { return s.UserName(); }},
      {"Host", "MailAdr", "taro@example.co.jp", [](S s) -> Stored { return s.MailAdr(); }},
      {"Host", "RealUserName", "\x8e\x52\x93\x63\x91\xbe\x98\x59",
       [](S s) -> Stored { return s.RealUserName(); }},
      {"Host", "Pop3Port", 995, [](S s) -> Stored { return s.Pop3Port(); }},
      {"Host", "SmtpServer", "smtp.example.co.jp", [](S s) -> Stored { return s.SmtpServer(); }},
      {"Host", "SmtpPort", 465, [](S s) -> Stored { return s.SmtpPort(); }},
      {"Host", "Security", 1, [](S s) -> Stored { return s.Security(); }},
      {"Host", "CaFile", "/etc/mirl/ca.crt", [](S s) -> Stored { return s.CaFile(); }},
      {"Host", "MaxMailSize", 64, [](S s) -> Stored { return s.MaxMailSize(); }},
      {"User", "HomeDir", "/home/taro/\x95\x5c", [](S s) -> Stored { return s.HomeDir(); }},
      {"User", "Signature", "work.sig", [](S s) -> Stored { return s.Signature(); }},
      {"User", "AddSignature", 1, [](S s) -> Stored { return s.AddSignature(); }},
      {"User", "OutBoxSave", 1, [](S s) -> Stored { return s.OutBoxSave(); }},
      {"User", "MailCode", 2, [](S s) -> Stored { return s.MailCode(); }},
      {"User", "MailDel", 0, [](S s) -> Stored { return s.MailDel(); }},
      {"User", "MailRead", 1, [](S s) -> Stored { return s.MailRead(); }},
      {"User", "SendMailAll", 1, [](S s) -> Stored { return s.SendMailAll(); }},
      {"User", "MailChkTime", 15, [](S s) -> Stored { return s.MailChkTime(); }},
      {"User", "PostTop", 1, [](S s) -> Stored { return s.PostTop(); }},
      {"User", "ReaderDispFont", 1, [](S s) -> Stored { return s.ReaderDispFont(); }},
      {"User", "MailSortType", 5, [](S s) -> Stored { return s.MailSortType(); }},
      {"User", "ToolBarType", 1, [](S s) -> Stored { return s.ToolBarType(); }},
      {"User", "SendToolBarType", 1, [](S s) -> Stored { return s.SendToolBarType(); }},
      {"User", "fColor", 0x0000FF,
       [](S s) -> Stored { return static_cast<int>(s.DisplayColor(false)); }},
      {"User", "bColor", 0x00FF00,
       [](S s) -> Stored { return static_cast<int>(s.DisplayColor(true)); }},
      {"User", "SendfColor", 0x112233,
       [](S s) -> Stored { return static_cast<int>(s.SendColor(false)); }},
      {"User", "SendbColor", 0x445566,
       [](S s) -> Stored { return static_cast<int>(s.SendColor(true)); }},
      {"User", "Editor", "/usr/bin/vi", [](S s) -> Stored { return s.Editor(); }},
      {"User", "EdtAutoChk", 1, [](S s) -> Stored { return s.EdtAutoChk(); }},
      {"User", "UseExtEditor", 1, [](S s) -> Stored { return s.UseExtEditor(); }},
      {"Window", "WindowPosX", -20, [](S s) -> Stored { return s.WindowPosX(); }},
      {"Window", "WindowPosY", 30, [](S s) -> Stored { return s.WindowPosY(); }},
      {"Window", "WindowSizeX", 800, [](S s) -> Stored { return s.WindowSizeX(); }},
      {"Window", "WindowSizeY", 600, [](S s) -> Stored { return s.WindowSizeY(); }},
      {"Window", "ForderWindowSize", 150, [](S s) -> Stored { return s.ForderWindowSize(); }},
      {"Window", "MailListWindowSize", 200, [](S s) -> Stored { return s.MailListWindowSize(); }},
      {"Window", "FrameType", 0, [](S s) -> Stored { return s.FrameType(); }},
      {"User", "EditerDispFontSize", 100, [](S s) -> Stored { return s.EditerDispFontSize(); }},
      {"User", "EditerDispFontName", "IPAGothic",
       [](S s) -> Stored { return s.EditerDispFontName(); }},
      {"User", "PrintFontSize", 110, [](S s) -> Stored { return s.PrintFontSize(); }},
      {"User", "PrintFontName", "IPAMincho", [](S s) -> Stored { return s.PrintFontName(); }},
      {"User", "DispFontSize", 120, [](S s) -> Stored { return s.DispFontSize(); }},
      {"User", "DispFontName", "Noto Sans CJK JP", [](S s) -> Stored { return s.DispFontName(); }},
      {"Window", "SendWindowPosX", 5, [](S s) -> Stored { return s.SendWindowPosX(); }},
      {"Window", "SendWindowPosY", 6, [](S s) -> Stored { return s.SendWindowPosY(); }},
      {"Window", "SendWindowSizeX", 700, [](S s) -> Stored { return s.SendWindowSizeX(); }},
      {"Window", "SendWindowSizeY", 500, [](S s) -> Stored { return s.SendWindowSizeY(); }},
  };
  return all;
}

class FakePlacement : public WindowPlacementSource {
 public:
  // Rect edges are left, top, right, bottom. Save stores the size as right - left = 800 and bottom
  // - top = 600.
  WindowRect MainWindowNormalRect() const override { return {100, 50, 900, 650}; }
  int FolderPaneWidth() const override { return 180; }
  int MailListPaneHeight() const override { return 240; }
};

class SettingsTest : public ::testing::Test {
 protected:
  // key_ is opened on the hive before each test. A failed open stops the test at once.
  void SetUp() override { ASSERT_TRUE(key_.Open(kRegistryRootPath)); }
  std::string HivePath() const { return scratch_.File("registry.reg"); }
  // Each call builds and loads a new Settings from the hive file, so it sees whatever key_ wrote
  // beforehand.
  Settings Loaded() const {
    Settings settings(HivePath());
    settings.Load();
    return settings;
  }
  // Reads raw bytes with a 4096-byte capacity, so a value of any type counts as present.
  bool HasValue(const char* sub_key, const char* name) {
    std::string bytes;
    return key_.ReadBinary(sub_key, name, bytes, 4096);
  }

  testing_support::ScratchDir scratch_;
  // key_ is declared after scratch_, so scratch_ already exists when key_ is built from its path.
  RegistryKey key_{scratch_.File("registry.reg")};
};

// These are the defaults with nothing stored. A Settings that is never loaded must agree with a
// loaded one on every stored value.
TEST_F(SettingsTest, AFreshUserGetsTheDefaults) {
  const Settings settings = Loaded();
  EXPECT_EQ(settings.Server(), "");
  EXPECT_EQ(settings.HomeDir(), "");
  EXPECT_FALSE(settings.HasDataBase());
  EXPECT_EQ(settings.MailAdr(), "");
  EXPECT_EQ(settings.Signature(), "default.sig");
  EXPECT_EQ(settings.MailCode(), 1);
  EXPECT_EQ(settings.MailDel(), 1);
  EXPECT_EQ(settings.MailChkTime(), 3);
  // POP3 and SMTP submission, both upgraded to TLS, which is required.
  EXPECT_EQ(settings.Pop3Port(), 110);
  EXPECT_EQ(settings.SmtpPort(), 587);
  EXPECT_EQ(settings.Security(), Settings::kStartTls);
  EXPECT_EQ(settings.SmtpServer(), "");
  EXPECT_EQ(settings.CaFile(), "");
  EXPECT_EQ(settings.MaxMailSize(), 1024);
  EXPECT_EQ(settings.DisplayColor(false), 0x000000u);
  EXPECT_EQ(settings.DisplayColor(true), 0xFFFFFFu);
  EXPECT_EQ(settings.SendColor(true), 0xFFFFFFu);
  EXPECT_EQ(settings.Editor(), "");
  EXPECT_EQ(settings.WindowPosX(), Settings::kDefaultPosition);
  EXPECT_EQ(settings.WindowPosY(), Settings::kDefaultPosition);
  EXPECT_EQ(settings.WindowSizeX(), 640);
  EXPECT_EQ(settings.WindowSizeY(), 480);
  EXPECT_EQ(settings.ForderWindowSize(), 100);
  EXPECT_EQ(settings.MailListWindowSize(), 90);
  EXPECT_EQ(settings.FrameType(), 1);
  EXPECT_EQ(settings.NextFrameType(), 1);
  EXPECT_EQ(settings.SendWindowSizeX(), 560);
  EXPECT_EQ(settings.DispFontName(), kMsGothic);
  EXPECT_EQ(settings.PrintFontSize(), 90);
  EXPECT_EQ(settings.connection_state(), ConnectionState::Offline);
  // A Settings that was never loaded holds the same defaults.
  const Settings unloaded(HivePath());
  for (const StoredSetting& setting : AllStoredSettings()) {
    EXPECT_EQ(setting.get(unloaded), setting.get(settings)) << setting.name;
  }
}

TEST_F(SettingsTest, EveryValueLoadsIntoItsGetterAndSavesBackUnchanged) {
  // Each sample is written as a number or a string, following the variant alternative it holds.
  for (const StoredSetting& setting : AllStoredSettings()) {
    if (const int* number = std::get_if<int>(&setting.sample)) {
      key_.WriteNumber(setting.sub_key, setting.name, *number);
    } else {
      key_.WriteString(setting.sub_key, setting.name, std::get<std::string>(setting.sample));
    }
  }
  Settings settings = Loaded();
  for (const StoredSetting& setting : AllStoredSettings()) {
    EXPECT_EQ(setting.get(settings), setting.sample) << setting.name;
  }

  // Wipe the stored values, save, and every one of them is back.
  for (const char* sub_key : {"Host", "User", "Window"}) key_.DeleteSubKey(sub_key);
  // Save must write back every value, because the three sub-keys were just deleted.
  ASSERT_TRUE(settings.Save());
  for (const StoredSetting& setting : AllStoredSettings()) {
    if (const int* number = std::get_if<int>(&setting.sample)) {
      EXPECT_EQ(key_.ReadNumber(setting.sub_key, setting.name, 12345), *number) << setting.name;
    } else {
      EXPECT_EQ(key_.ReadString(setting.sub_key, setting.name, "missing"),
                std::get<std::string>(setting.sample))
          << setting.name;
    }
  }
}

TEST_F(SettingsTest, TheOlderDatabaseNameIsReadOnceAndDisappearsOnSave) {
  // With only the older ShainData name stored, Load reads it. Save then writes it as DataBase and
  // removes ShainData.
  key_.WriteString("Host", "ShainData", "/old/shain.dat");
  Settings settings = Loaded();
  EXPECT_EQ(settings.DataBase(), "/old/shain.dat");
  EXPECT_TRUE(settings.HasDataBase());
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(key_.ReadString("Host", "DataBase"), "/old/shain.dat");
  EXPECT_FALSE(HasValue("Host", "ShainData"));

  // Where both exist, the new name wins.
  key_.WriteString("Host", "ShainData", "/old/shain.dat");
  key_.WriteString("Host", "DataBase", "/new/shain.dat");
  EXPECT_EQ(Loaded().DataBase(), "/new/shain.dat");
}

TEST_F(SettingsTest, AnEmptyMailAddressStandsForTheLoginName) {
  key_.WriteString("Host", "UserName", "taro");
  // The address is tried both stored empty and not stored at all. In both rounds it reads as the
  // login name, and Save writes "taro" out explicitly. The Host sub-key is reset for the next
  // round.
  for (const bool stored_empty : {true, false}) {
    if (stored_empty) key_.WriteString("Host", "MailAdr", "");
    Settings settings = Loaded();
    EXPECT_EQ(settings.MailAdr(), "taro");
    EXPECT_EQ(settings.ConfiguredMailAdr(), "taro");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(key_.ReadString("Host", "MailAdr"), "taro");
    key_.DeleteSubKey("Host");
    key_.WriteString("Host", "UserName", "taro");
  }
  // Cleared later, the address follows the login name in use.
  Settings settings(HivePath());
  settings.SetUserName("hanako");
  settings.SetMailAdr("");
  EXPECT_EQ(settings.MailAdr(), "hanako");
}

TEST_F(SettingsTest, HostAndWindowAreRewrittenFromScratchButUserIsNot) {
  // Save drops values it does not know from Window and Host, but keeps them under User.
  // WindowSizeX is written with its default of 640.
  key_.WriteNumber("Window", "HandAdded", 1);
  key_.WriteString("Host", "HandAdded", "x");
  key_.WriteString("User", "HandAdded", "kept");
  Settings settings = Loaded();
  ASSERT_TRUE(settings.Save());
  EXPECT_FALSE(HasValue("Window", "HandAdded"));
  EXPECT_FALSE(HasValue("Host", "HandAdded"));
  EXPECT_EQ(key_.ReadString("User", "HandAdded"), "kept");
  EXPECT_EQ(key_.ReadNumber("Window", "WindowSizeX", 0), 640);
}

TEST_F(SettingsTest, SaveTakesTheRestoredPlacementAndPaneSizesFromTheWindow) {
  Settings settings = Loaded();
  FakePlacement placement;
  // With a placement source, Save takes the window rect and pane sizes from it and also updates
  // the in-memory pane sizes.
  ASSERT_TRUE(settings.Save(&placement));
  EXPECT_EQ(key_.ReadNumber("Window", "WindowPosX", 0), 100);
  EXPECT_EQ(key_.ReadNumber("Window", "WindowPosY", 0), 50);
  EXPECT_EQ(key_.ReadNumber("Window", "WindowSizeX", 0), 800);
  EXPECT_EQ(key_.ReadNumber("Window", "WindowSizeY", 0), 600);
  EXPECT_EQ(key_.ReadNumber("Window", "ForderWindowSize", 0), 180);
  EXPECT_EQ(key_.ReadNumber("Window", "MailListWindowSize", 0), 240);
  EXPECT_EQ(settings.ForderWindowSize(), 180);
  EXPECT_EQ(settings.MailListWindowSize(), 240);
}

TEST_F(SettingsTest, HostChangesWhileConnectedWaitForTheDisconnect) {
  key_.WriteString("Host", "Server", "old.example.co.jp");
  key_.WriteString("Host", "UserName", "taro");
  key_.WriteString("User", "HomeDir", "/old");
  Settings settings = Loaded();
  // While connected, the Configured setters change only the configured values, and the active ones
  // stay in use. The empty configured address then follows the configured login name, "hanako",
  // while the active one stays "taro".
  settings.set_connection_state(ConnectionState::Connected);
  settings.SetConfiguredServer("new.example.co.jp");
  settings.SetConfiguredUserName("hanako");
  settings.SetConfiguredMailAdr("");
  settings.SetConfiguredHomeDir("/new");

  EXPECT_EQ(settings.Server(), "old.example.co.jp");
  EXPECT_EQ(settings.UserName(), "taro");
  EXPECT_EQ(settings.MailAdr(), "taro");
  EXPECT_EQ(settings.HomeDir(), "/old");
  EXPECT_EQ(settings.ConfiguredServer(), "new.example.co.jp");
  EXPECT_EQ(settings.ConfiguredMailAdr(), "hanako");

  // The registry gets the configured values at close, connected or not.
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(key_.ReadString("Host", "Server"), "new.example.co.jp");
  EXPECT_EQ(key_.ReadString("User", "HomeDir"), "/new");

  // ActivateHostSettings copies the configured host, user, address and home values into the active
  // ones.
  settings.ActivateHostSettings();
  settings.set_connection_state(ConnectionState::Offline);
  EXPECT_EQ(settings.Server(), "new.example.co.jp");
  EXPECT_EQ(settings.UserName(), "hanako");
  EXPECT_EQ(settings.MailAdr(), "hanako");
  EXPECT_EQ(settings.HomeDir(), "/new");

  // Offline, a change sets both at once.
  settings.SetServer("third.example.co.jp");
  EXPECT_EQ(settings.Server(), "third.example.co.jp");
  EXPECT_EQ(settings.ConfiguredServer(), "third.example.co.jp");
}

TEST_F(SettingsTest, ANewSplitStyleWaitsForTheNextStart) {
  Settings settings = Loaded();
  // The new frame type is saved but does not change FrameType in this run. A Settings loaded later
  // gets 0 for both FrameType and NextFrameType.
  settings.SetNextFrameType(0);
  EXPECT_EQ(settings.FrameType(), 1);
  ASSERT_TRUE(settings.Save());
  const Settings next_start = Loaded();
  EXPECT_EQ(next_start.FrameType(), 0);
  EXPECT_EQ(next_start.NextFrameType(), 0);
}

}  // namespace
}  // namespace mirl
