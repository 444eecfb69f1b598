// The three message templates (reply, forward, new mail), the quote mark and their
// switches, kept in the registry sub-key Msg.
#pragma once

#include <string>
#include <string_view>

namespace mirl {
class RegistryKey;
}

namespace compose {

class MessageTemplates {
 public:
  static constexpr std::string_view kSubKey = "Msg";

  // The defaults until Load.
  MessageTemplates();

  // Reads every value; a missing one keeps its default. A template text is taken only
  // when its size value is there, and is then exactly that many bytes long (less when the
  // stored text is shorter).
  void Load(mirl::RegistryKey& key);
  // Writes every value, each size before its text; false when any write failed.
  bool Save(mirl::RegistryKey& key) const;

  // 1 = the template of that kind is not used.
  int NotUseReplayMsg() const { return not_use_replay_msg_; }
  void SetNotUseReplayMsg(int value) { not_use_replay_msg_ = value; }
  int NotUseForwardMsg() const { return not_use_forward_msg_; }
  void SetNotUseForwardMsg(int value) { not_use_forward_msg_ = value; }
  int NotUseGenericMsg() const { return not_use_generic_msg_; }
  void SetNotUseGenericMsg(int value) { not_use_generic_msg_ = value; }
  // 1 = the quote prefix starts with the source mail's sender name.
  int UseUserName() const { return use_user_name_; }
  void SetUseUserName(int value) { use_user_name_ = value; }
  // 1 = no new-mail template when the editor opens a file.
  int NotUseReadFile() const { return not_use_read_file_; }
  void SetNotUseReadFile(int value) { not_use_read_file_ = value; }

  // Template texts keep the edit control's CR LF line ends.
  const std::string& ReplayMsg() const { return replay_msg_; }
  void SetReplayMsg(std::string_view text) { replay_msg_ = text; }
  const std::string& ForwardMsg() const { return forward_msg_; }
  void SetForwardMsg(std::string_view text) { forward_msg_ = text; }
  const std::string& GenericMsg() const { return generic_msg_; }
  void SetGenericMsg(std::string_view text) { generic_msg_ = text; }
  // The quote mark (at most two characters; the dialog checks).
  const std::string& Char() const { return char_; }
  void SetChar(std::string_view text) { char_ = text; }

  // The reply template given to a new user.
  static const std::string& DefaultReplayMsg();

 private:
  int not_use_replay_msg_ = 0;
  int not_use_forward_msg_ = 1;
  int not_use_generic_msg_ = 1;
  int use_user_name_ = 0;
  int not_use_read_file_ = 0;
  std::string replay_msg_;
  std::string forward_msg_;
  std::string generic_msg_;
  std::string char_;
};

}  // namespace compose
