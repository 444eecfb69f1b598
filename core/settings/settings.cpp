/*
 * Holds every program setting as a member and drives defaults, loading and saving from one table
 * of definitions. Each definition names a sub-key, a value name, its default and member pointers
 * into Settings. Load and Save walk the table in order inside one hive update. Some host settings
 * and the frame type also keep an in-use copy, which Load fills alongside the configured value and
 * which the setters and ActivateHostSettings refresh later. Save rewrites Host and Window from
 * scratch and writes over User.
 */
#include "core/settings/settings.h"

#include <string_view>

#include "core/settings/registry_key.h"
#include "lib/platform/config_dir.h"

namespace mirl {

// Picks which member pointer of a definition is used: number for kNumber, text for kString; the
// other stays null.
enum class SettingKind { kNumber, kString };

// How a value is read and written beyond "read it with its default, write it back".
enum class SettingRule {
  kPlain,
  kDefaultIsUserName,  // read with the login name just read as default; empty becomes that name
  kFallbackWhenEmpty,  // an older name, read only when the value before it came out empty; never
                       // written
};

struct SettingDefinition {
  std::string_view sub_key;
  std::string_view name;
  SettingKind kind;
  int number_default;
  std::string_view text_default;
  // Pointers to members let one static table serve every Settings object.
  int Settings::*number;
  std::string Settings::*text;
  // The copy "in use" that Load sets together with the configured value, if any.
  int Settings::*number_in_use;
  std::string Settings::*text_in_use;
  SettingRule rule;
};

namespace {

constexpr std::string_view kHostKey = "Host";
constexpr std::string_view kUserKey = "User";
constexpr std::string_view kWindowKey = "Window";
constexpr std::string_view kDefaultFontName =
    "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
constexpr int kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
constexpr int kDefaultMaxMailSize = 1024;  // MiB: a mail of 1 GiB is still received

}  // namespace

// The table is a function-local static built once on first call, so its pointer and count stay
// valid for the life of the program. Order matters: ShainData must follow DataBase, and MailAdr
// must follow UserName, since each reads what the row before it loaded.
const SettingDefinition* Settings::Definitions(std::size_t& count) {
  using S = Settings;
  using K = SettingKind;
  using R = SettingRule;
  // Number rows are always kPlain and leave the text pointers null.
  const auto number = [](std::string_view sub_key, std::string_view name, int fallback,
                         int S::*member, int S::*in_use = nullptr) {
    return SettingDefinition{sub_key, name,    K::kNumber, fallback, {},
                             member,  nullptr, in_use,     nullptr,  R::kPlain};
  };
  // Text rows may carry a rule; their number pointers stay null and their number default is 0.
  const auto text = [](std::string_view sub_key, std::string_view name, std::string_view fallback,
                       std::string S::*member, std::string S::*in_use = nullptr,
                       R rule = R::kPlain) {
    return SettingDefinition{sub_key, name,   K::kString, 0,      fallback,
                             nullptr, member, nullptr,    in_use, rule};
  };
  // In the order of loading.
  static const SettingDefinition kDefinitions[] = {
      text(kHostKey, "Server", "", &S::server_, &S::server_in_use_),
      text(kHostKey, "DataBase", "", &S::data_base_),
      text(kHostKey, "ShainData", "", &S::data_base_, nullptr, R::kFallbackWhenEmpty),
      number(kHostKey, "UseLocal", 0, &S::use_local_),
      text(kHostKey, "UserName", "", &S::user_name_, &S::user_name_in_use_),
      text(kHostKey, "MailAdr", "", &S::mail_adr_, &S::mail_adr_in_use_, R::kDefaultIsUserName),
      text(kHostKey, "RealUserName", "", &S::real_user_name_),
      number(kHostKey, "Pop3Port", 110, &S::pop3_port_),
      text(kHostKey, "SmtpServer", "", &S::smtp_server_),
      number(kHostKey, "SmtpPort", 587, &S::smtp_port_),
      number(kHostKey, "Security", kStartTls, &S::security_),
      text(kHostKey, "CaFile", "", &S::ca_file_),
      number(kHostKey, "MaxMailSize", kDefaultMaxMailSize, &S::max_mail_size_),
      text(kUserKey, "HomeDir", "", &S::home_dir_, &S::home_dir_in_use_),
      text(kUserKey, "Signature", "default.sig", &S::signature_),
      number(kUserKey, "AddSignature", 0, &S::add_signature_),
      number(kUserKey, "OutBoxSave", 0, &S::out_box_save_),
      number(kUserKey, "MailCode", 1, &S::mail_code_),
      number(kUserKey, "MailDel", 1, &S::mail_del_),
      number(kUserKey, "MailRead", 0, &S::mail_read_),
      number(kUserKey, "SendMailAll", 0, &S::send_mail_all_),
      number(kUserKey, "MailChkTime", 3, &S::mail_chk_time_),
      number(kUserKey, "PostTop", 0, &S::post_top_),
      number(kUserKey, "ReaderDispFont", 0, &S::reader_disp_font_),
      number(kUserKey, "MailSortType", 0, &S::mail_sort_type_),
      number(kUserKey, "ToolBarType", 0, &S::tool_bar_type_),
      number(kUserKey, "SendToolBarType", 0, &S::send_tool_bar_type_),
      number(kUserKey, "fColor", kBlack, &S::f_color_),
      number(kUserKey, "bColor", kWhite, &S::b_color_),
      number(kUserKey, "SendfColor", kBlack, &S::send_f_color_),
      number(kUserKey, "SendbColor", kWhite, &S::send_b_color_),
      // No editor until one is chosen (the send editor then looks for the desktop's).
      text(kUserKey, "Editor", "", &S::editor_),
      number(kUserKey, "EdtAutoChk", 0, &S::edt_auto_chk_),
      number(kUserKey, "UseExtEditor", 0, &S::use_ext_editor_),
      number(kWindowKey, "WindowPosX", kDefaultPosition, &S::window_pos_x_),
      number(kWindowKey, "WindowPosY", kDefaultPosition, &S::window_pos_y_),
      number(kWindowKey, "WindowSizeX", 640, &S::window_size_x_),
      number(kWindowKey, "WindowSizeY", 480, &S::window_size_y_),
      number(kWindowKey, "ForderWindowSize", 100, &S::forder_window_size_),
      number(kWindowKey, "MailListWindowSize", 90, &S::mail_list_window_size_),
      number(kWindowKey, "FrameType", 1, &S::frame_type_, &S::frame_type_in_use_),
      number(kUserKey, "EditerDispFontSize", 90, &S::editer_disp_font_size_),
      text(kUserKey, "EditerDispFontName", kDefaultFontName, &S::editer_disp_font_name_),
      number(kUserKey, "PrintFontSize", 90, &S::print_font_size_),
      text(kUserKey, "PrintFontName", kDefaultFontName, &S::print_font_name_),
      number(kUserKey, "DispFontSize", 90, &S::disp_font_size_),
      text(kUserKey, "DispFontName", kDefaultFontName, &S::disp_font_name_),
      number(kWindowKey, "SendWindowPosX", kDefaultPosition, &S::send_window_pos_x_),
      number(kWindowKey, "SendWindowPosY", kDefaultPosition, &S::send_window_pos_y_),
      number(kWindowKey, "SendWindowSizeX", 560, &S::send_window_size_x_),
      number(kWindowKey, "SendWindowSizeY", 480, &S::send_window_size_y_),
  };
  count = std::size(kDefinitions);
  return kDefinitions;
}

Settings::Settings() : Settings(platform::HivePath()) {}

// Defaults are set at once, so an object is usable before Load or without any hive.
Settings::Settings(std::string hive_path) : hive_path_(std::move(hive_path)) { SetDefaults(); }

void Settings::SetDefaults() {
  std::size_t count = 0;
  const SettingDefinition* definitions = Definitions(count);
  for (std::size_t i = 0; i < count; ++i) {
    const SettingDefinition& definition = definitions[i];
    // A fallback row points at a member an earlier row already owns (ShainData at data_base_), so
    // only the owner sets its default.
    if (definition.rule == SettingRule::kFallbackWhenEmpty) continue;
    if (definition.kind == SettingKind::kNumber) {
      this->*definition.number = definition.number_default;
      if (definition.number_in_use != nullptr)
        this->*definition.number_in_use = definition.number_default;
    } else {
      this->*definition.text = definition.text_default;
      if (definition.text_in_use != nullptr)
        this->*definition.text_in_use = definition.text_default;
    }
  }
}

void Settings::Load() {
  // Starting from defaults resets every member before the reads. A kFallbackWhenEmpty row then
  // sees only what the row before it just loaded.
  SetDefaults();
  RegistryKey key(hive_path_);
  // One snapshot of the hive; sub-keys created by the reads are written once at the end.
  const bool batched = key.BeginUpdate();
  key.Open(kRegistryRootPath);  // when it fails every read below gives its default
  std::size_t count = 0;
  const SettingDefinition* definitions = Definitions(count);
  for (std::size_t i = 0; i < count; ++i) {
    const SettingDefinition& definition = definitions[i];
    if (definition.kind == SettingKind::kNumber) {
      // A missing or over-long value gives the row's default, and the in-use copy, where there is
      // one, takes the same number.
      this->*definition.number =
          key.ReadNumber(definition.sub_key, definition.name, definition.number_default);
      if (definition.number_in_use != nullptr)
        this->*definition.number_in_use = this->*definition.number;
      continue;
    }
    std::string& value = this->*definition.text;
    switch (definition.rule) {
      case SettingRule::kPlain:
        value = key.ReadString(definition.sub_key, definition.name, definition.text_default);
        break;
      case SettingRule::kFallbackWhenEmpty:
        // If DataBase is stored as "sales", ShainData is never read. If DataBase is missing or
        // empty, ShainData's value becomes the data base, or "" when that is missing too.
        if (value.empty())
          value = key.ReadString(definition.sub_key, definition.name, definition.text_default);
        break;
      case SettingRule::kDefaultIsUserName:
        // A missing MailAdr reads as the user name, and a stored empty one is replaced by it:
        // UserName "taro" with no MailAdr gives "taro" in both copies.
        value = key.ReadString(definition.sub_key, definition.name, user_name_);
        if (value.empty()) value = user_name_;
        break;
    }
    // The in-use copy takes the value after the rule has been applied.
    if (definition.text_in_use != nullptr) this->*definition.text_in_use = value;
  }
  key.Close();
  // Only an update that began is ended.
  if (batched) key.EndUpdate();
}

bool Settings::Save(const WindowPlacementSource* placement) {
  if (placement != nullptr) {
    // Window geometry comes from the normal rectangle: left 100 and right 740 give x 100 and width
    // 640.
    const WindowRect rect = placement->MainWindowNormalRect();
    window_pos_x_ = rect.left;
    window_pos_y_ = rect.top;
    window_size_x_ = rect.right - rect.left;
    window_size_y_ = rect.bottom - rect.top;
    forder_window_size_ = placement->FolderPaneWidth();
    mail_list_window_size_ = placement->MailListPaneHeight();
  }
  RegistryKey key(hive_path_);
  // All of it reaches the file in one atomic replacement, so a crash never leaves the
  // freshly deleted Host or Window sub-key half written.
  if (!key.BeginUpdate()) return false;
  if (!key.Open(kRegistryRootPath)) {
    // Ends the update that began, so the nesting stays balanced even though Save fails.
    key.EndUpdate();
    return false;
  }
  std::size_t count = 0;
  const SettingDefinition* definitions = Definitions(count);
  // Host and Window are rewritten from scratch, so names that are no longer ours vanish;
  // User is written over.
  for (const std::string_view sub_key : {kHostKey, kUserKey, kWindowKey}) {
    // Deleting Host also drops ShainData, which is never written back; values in User that the
    // table does not name are kept.
    if (sub_key != kUserKey) key.DeleteSubKey(sub_key);
    for (std::size_t i = 0; i < count; ++i) {
      const SettingDefinition& definition = definitions[i];
      if (definition.sub_key != sub_key || definition.rule == SettingRule::kFallbackWhenEmpty)
        continue;
      if (definition.kind == SettingKind::kNumber) {
        // Single write results are ignored; the outcome is what EndUpdate reports.
        key.WriteNumber(sub_key, definition.name, this->*definition.number);
      } else {
        key.WriteString(sub_key, definition.name, this->*definition.text);
      }
    }
  }
  key.Close();
  return key.EndUpdate();
}

// Each setter changes the configured and in-use copies together, so the new value is in use at
// once.
void Settings::SetServer(std::string_view value) { server_ = server_in_use_ = value; }

void Settings::SetUserName(std::string_view value) { user_name_ = user_name_in_use_ = value; }

void Settings::SetMailAdr(std::string_view value) { mail_adr_ = mail_adr_in_use_ = value; }

void Settings::SetHomeDir(std::string_view value) { home_dir_ = home_dir_in_use_ = value; }

// An empty in-use address falls back to the in-use user name; the result is empty only when both
// are.
const std::string& Settings::MailAdr() const {
  return mail_adr_in_use_.empty() ? user_name_in_use_ : mail_adr_in_use_;
}

// Same fallback as MailAdr, applied to the configured values.
const std::string& Settings::ConfiguredMailAdr() const {
  return mail_adr_.empty() ? user_name_ : mail_adr_;
}

// Copies the four configured host values into their in-use copies. The address goes through
// ConfiguredMailAdr, so an empty one becomes the user name. The frame type's in-use copy is not
// touched here.
void Settings::ActivateHostSettings() {
  server_in_use_ = server_;
  user_name_in_use_ = user_name_;
  mail_adr_in_use_ = ConfiguredMailAdr();
  home_dir_in_use_ = home_dir_;
}

// Colors are stored as int and handed out as uint32; 0xFFFFFF round-trips unchanged.
std::uint32_t Settings::DisplayColor(bool background) const {
  return static_cast<std::uint32_t>(background ? b_color_ : f_color_);
}

// background picks b_color_, otherwise f_color_; the color is stored as its int bit pattern.
void Settings::SetDisplayColor(bool background, std::uint32_t color) {
  (background ? b_color_ : f_color_) = static_cast<int>(color);
}

// Same as DisplayColor, for the send window's colors.
std::uint32_t Settings::SendColor(bool background) const {
  return static_cast<std::uint32_t>(background ? send_b_color_ : send_f_color_);
}

void Settings::SetSendColor(bool background, std::uint32_t color) {
  (background ? send_b_color_ : send_f_color_) = static_cast<int>(color);
}

}  // namespace mirl
