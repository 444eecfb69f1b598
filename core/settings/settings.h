// Every value of the sub-keys Host, User and Window, loaded once at start-up and written
// back when the program closes, plus the run-time connection state (never stored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/connection_state.h"
#include "core/settings/window_placement_source.h"

namespace mirl {

struct SettingDefinition;

class Settings {
 public:
  // Registry numbers meaning "the window system picks the position".
  static constexpr int kDefaultPosition = INT32_MIN;  // 0x80000000

  // Values are the defaults until Load. The first form uses the current user's hive, the
  // second a hive file of its own (native path).
  Settings();
  explicit Settings(std::string hive_path);

  // Reads every value; one that cannot be read keeps its default. Nothing is range-checked.
  void Load();
  // Writes every value back. The main window's placement and pane sizes come from
  // `placement` when given (and are kept here too), else the values held here are written.
  // Single write failures are ignored; false only tells that the hive was not written.
  bool Save(const WindowPlacementSource* placement = nullptr);

  ConnectionState connection_state() const { return connection_state_; }
  void set_connection_state(ConnectionState state) { connection_state_ = state; }

  // --- Host. Server, UserName, MailAdr and HomeDir are held twice: the configured value
  // (saved) and the value in use (connection, composing, store). SetX sets both;
  // SetConfiguredX only the configured one, as a change made while connected. ---
  const std::string& Server() const { return server_in_use_; }
  const std::string& ConfiguredServer() const { return server_; }
  void SetServer(std::string_view value);
  void SetConfiguredServer(std::string_view value) { server_ = value; }

  const std::string& UserName() const { return user_name_in_use_; }
  const std::string& ConfiguredUserName() const { return user_name_; }
  void SetUserName(std::string_view value);
  void SetConfiguredUserName(std::string_view value) { user_name_ = value; }

  // An empty address stands for the matching login name.
  const std::string& MailAdr() const;
  const std::string& ConfiguredMailAdr() const;
  void SetMailAdr(std::string_view value);
  void SetConfiguredMailAdr(std::string_view value) { mail_adr_ = value; }

  const std::string& HomeDir() const { return home_dir_in_use_; }
  const std::string& ConfiguredHomeDir() const { return home_dir_; }
  void SetHomeDir(std::string_view value);
  void SetConfiguredHomeDir(std::string_view value) { home_dir_ = value; }

  // The values in use := the configured ones (called when the connection is closed).
  void ActivateHostSettings();

  const std::string& DataBase() const { return data_base_; }
  void SetDataBase(std::string_view value) { data_base_ = value; }
  bool HasDataBase() const { return !data_base_.empty(); }
  int UseLocal() const { return use_local_; }
  void SetUseLocal(int value) { use_local_ = value; }
  const std::string& RealUserName() const { return real_user_name_; }
  void SetRealUserName(std::string_view value) { real_user_name_ = value; }

  // How the host is reached beyond its name: the POP3 port, the SMTP host (empty: the
  // server) and port, how the connection is secured and the CA file that vouches for the
  // host (empty: the system's store).
  enum HostSecurity { kStartTls = 0, kImplicitTls = 1, kPlainText = 2 };
  int Pop3Port() const { return pop3_port_; }
  void SetPop3Port(int value) { pop3_port_ = value; }
  const std::string& SmtpServer() const { return smtp_server_; }
  void SetSmtpServer(std::string_view value) { smtp_server_ = value; }
  int SmtpPort() const { return smtp_port_; }
  void SetSmtpPort(int value) { smtp_port_ = value; }
  int Security() const { return security_; }
  void SetSecurity(int value) { security_ = value; }
  const std::string& CaFile() const { return ca_file_; }
  void SetCaFile(std::string_view value) { ca_file_ = value; }
  // The largest mail received, in MiB; larger mail stays on the host (0 or less: the default).
  int MaxMailSize() const { return max_mail_size_; }
  void SetMaxMailSize(int value) { max_mail_size_ = value; }

  // --- User. ---
  const std::string& Signature() const { return signature_; }
  void SetSignature(std::string_view value) { signature_ = value; }
  int AddSignature() const { return add_signature_; }
  void SetAddSignature(int value) { add_signature_ = value; }
  int OutBoxSave() const { return out_box_save_; }
  void SetOutBoxSave(int value) { out_box_save_ = value; }
  int MailCode() const { return mail_code_; }  // 0 EUC, 1 JIS, 2 SJIS
  void SetMailCode(int value) { mail_code_ = value; }
  int MailDel() const { return mail_del_; }
  void SetMailDel(int value) { mail_del_ = value; }
  int MailRead() const { return mail_read_; }
  void SetMailRead(int value) { mail_read_ = value; }
  int SendMailAll() const { return send_mail_all_; }
  void SetSendMailAll(int value) { send_mail_all_ = value; }
  int MailChkTime() const { return mail_chk_time_; }  // minutes
  void SetMailChkTime(int value) { mail_chk_time_ = value; }
  int PostTop() const { return post_top_; }
  void SetPostTop(int value) { post_top_ = value; }
  int ReaderDispFont() const { return reader_disp_font_; }
  void SetReaderDispFont(int value) { reader_disp_font_ = value; }
  int MailSortType() const { return mail_sort_type_; }
  void SetMailSortType(int value) { mail_sort_type_ = value; }
  int ToolBarType() const { return tool_bar_type_; }
  void SetToolBarType(int value) { tool_bar_type_ = value; }
  int SendToolBarType() const { return send_tool_bar_type_; }
  void SetSendToolBarType(int value) { send_tool_bar_type_ = value; }

  // Colours are 0x00BBGGRR; `background` chooses bColor (true) or fColor (false).
  std::uint32_t DisplayColor(bool background) const;
  void SetDisplayColor(bool background, std::uint32_t color);
  // The send editor's pair, SendbColor and SendfColor.
  std::uint32_t SendColor(bool background) const;
  void SetSendColor(bool background, std::uint32_t color);

  const std::string& Editor() const { return editor_; }
  void SetEditor(std::string_view value) { editor_ = value; }
  int EdtAutoChk() const { return edt_auto_chk_; }
  void SetEdtAutoChk(int value) { edt_auto_chk_ = value; }
  int UseExtEditor() const { return use_ext_editor_; }
  void SetUseExtEditor(int value) { use_ext_editor_ = value; }

  // Font sizes are in tenths of a point.
  int EditerDispFontSize() const { return editer_disp_font_size_; }
  void SetEditerDispFontSize(int value) { editer_disp_font_size_ = value; }
  const std::string& EditerDispFontName() const { return editer_disp_font_name_; }
  void SetEditerDispFontName(std::string_view value) { editer_disp_font_name_ = value; }
  int PrintFontSize() const { return print_font_size_; }
  void SetPrintFontSize(int value) { print_font_size_ = value; }
  const std::string& PrintFontName() const { return print_font_name_; }
  void SetPrintFontName(std::string_view value) { print_font_name_ = value; }
  int DispFontSize() const { return disp_font_size_; }
  void SetDispFontSize(int value) { disp_font_size_ = value; }
  const std::string& DispFontName() const { return disp_font_name_; }
  void SetDispFontName(std::string_view value) { disp_font_name_ = value; }

  // --- Window. Screen pixels; kDefaultPosition lets the window system place the window. ---
  int WindowPosX() const { return window_pos_x_; }
  void SetWindowPosX(int value) { window_pos_x_ = value; }
  int WindowPosY() const { return window_pos_y_; }
  void SetWindowPosY(int value) { window_pos_y_ = value; }
  int WindowSizeX() const { return window_size_x_; }
  void SetWindowSizeX(int value) { window_size_x_ = value; }
  int WindowSizeY() const { return window_size_y_; }
  void SetWindowSizeY(int value) { window_size_y_ = value; }
  int ForderWindowSize() const { return forder_window_size_; }
  void SetForderWindowSize(int value) { forder_window_size_ = value; }
  int MailListWindowSize() const { return mail_list_window_size_; }
  void SetMailListWindowSize(int value) { mail_list_window_size_ = value; }

  // The split style in use is read at start-up only; the dialog edits the one for the
  // next start, which is what Save writes.
  int FrameType() const { return frame_type_in_use_; }
  int NextFrameType() const { return frame_type_; }
  void SetNextFrameType(int value) { frame_type_ = value; }

  int SendWindowPosX() const { return send_window_pos_x_; }
  void SetSendWindowPosX(int value) { send_window_pos_x_ = value; }
  int SendWindowPosY() const { return send_window_pos_y_; }
  void SetSendWindowPosY(int value) { send_window_pos_y_ = value; }
  int SendWindowSizeX() const { return send_window_size_x_; }
  void SetSendWindowSizeX(int value) { send_window_size_x_ = value; }
  int SendWindowSizeY() const { return send_window_size_y_; }
  void SetSendWindowSizeY(int value) { send_window_size_y_ = value; }

 private:
  // The one table of stored values: sub-key, value name, type, default, member.
  static const SettingDefinition* Definitions(std::size_t& count);
  void SetDefaults();

  std::string hive_path_;
  ConnectionState connection_state_ = ConnectionState::Offline;

  // Host
  std::string server_, server_in_use_;
  std::string data_base_;
  int use_local_ = 0;
  std::string user_name_, user_name_in_use_;
  std::string mail_adr_, mail_adr_in_use_;
  std::string real_user_name_;
  int pop3_port_ = 0;
  std::string smtp_server_;
  int smtp_port_ = 0;
  int security_ = 0;
  std::string ca_file_;
  int max_mail_size_ = 0;
  // User
  std::string home_dir_, home_dir_in_use_;
  std::string signature_;
  int add_signature_ = 0;
  int out_box_save_ = 0;
  int mail_code_ = 0;
  int mail_del_ = 0;
  int mail_read_ = 0;
  int send_mail_all_ = 0;
  int mail_chk_time_ = 0;
  int post_top_ = 0;
  int reader_disp_font_ = 0;
  int mail_sort_type_ = 0;
  int tool_bar_type_ = 0;
  int send_tool_bar_type_ = 0;
  int f_color_ = 0;
  int b_color_ = 0;
  int send_f_color_ = 0;
  int send_b_color_ = 0;
  std::string editor_;
  int edt_auto_chk_ = 0;
  int use_ext_editor_ = 0;
  int editer_disp_font_size_ = 0;
  std::string editer_disp_font_name_;
  int print_font_size_ = 0;
  std::string print_font_name_;
  int disp_font_size_ = 0;
  std::string disp_font_name_;
  // Window
  int window_pos_x_ = 0;
  int window_pos_y_ = 0;
  int window_size_x_ = 0;
  int window_size_y_ = 0;
  int forder_window_size_ = 0;
  int mail_list_window_size_ = 0;
  int frame_type_ = 0, frame_type_in_use_ = 0;
  int send_window_pos_x_ = 0;
  int send_window_pos_y_ = 0;
  int send_window_size_x_ = 0;
  int send_window_size_y_ = 0;
};

}  // namespace mirl
