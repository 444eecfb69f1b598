#include "core/compose/message_templates.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/settings/registry_key.h"

namespace compose {
namespace {

// A size value that is not there reads as this and leaves the default text.
constexpr std::int32_t kAbsentSize = 32767;
// Longer stored texts are not read (the dialog's edit controls hold far less).
constexpr std::size_t kMaxTemplateBytes = 1024 * 1024;

// " $M の、" / " "$S" において" / " $F さんは書きました。", CR LF ended.
constexpr std::string_view kDefaultReplayMsg =
    " $M \x82\xCC\x81\x41\r\n"
    " \"$S\" \x82\xC9\x82\xA8\x82\xA2\x82\xC4\r\n"
    " $F \x82\xB3\x82\xF1\x82\xCD\x8F\x91\x82\xAB\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n";

constexpr std::string_view kDefaultChar = ">";

// The three template texts, each is stored with
// its length in the value of the same name + "Size".
constexpr std::string_view kTextNames[] = {"ReplayMsg", "ForwardMsg", "GenericMsg"};

std::string SizeName(std::string_view text_name) { return std::string(text_name) + "Size"; }

}  // namespace

MessageTemplates::MessageTemplates() : replay_msg_(kDefaultReplayMsg), char_(kDefaultChar) {}

const std::string& MessageTemplates::DefaultReplayMsg() {
  static const std::string text(kDefaultReplayMsg);
  return text;
}

void MessageTemplates::Load(mirl::RegistryKey& key) {
  not_use_replay_msg_ = key.ReadNumber(kSubKey, "NotUseReplayMsg", not_use_replay_msg_);
  not_use_forward_msg_ = key.ReadNumber(kSubKey, "NotUseForwardMsg", not_use_forward_msg_);
  not_use_generic_msg_ = key.ReadNumber(kSubKey, "NotUseGenericMsg", not_use_generic_msg_);
  use_user_name_ = key.ReadNumber(kSubKey, "UseUserName", use_user_name_);
  not_use_read_file_ = key.ReadNumber(kSubKey, "NotUseReadFile", not_use_read_file_);
  std::string* const texts[] = {&replay_msg_, &forward_msg_, &generic_msg_};
  for (size_t i = 0; i < std::size(kTextNames); ++i) {
    const std::int32_t size = key.ReadNumber(kSubKey, SizeName(kTextNames[i]), kAbsentSize);
    if (size == kAbsentSize || size < 0) continue;
    // Read whole, whatever its length: the text is cut to its size value only.
    std::string stored;
    if (!key.ReadBinary(kSubKey, kTextNames[i], stored, kMaxTemplateBytes)) stored.clear();
    stored.resize(std::min({stored.find('\0'), stored.size(), static_cast<size_t>(size)}));
    *texts[i] = std::move(stored);
  }
  char_ = key.ReadString(kSubKey, "Char", char_);
}

bool MessageTemplates::Save(mirl::RegistryKey& key) const {
  key.BeginUpdate();
  bool ok = key.WriteNumber(kSubKey, "NotUseReplayMsg", not_use_replay_msg_);
  ok = key.WriteNumber(kSubKey, "NotUseForwardMsg", not_use_forward_msg_) && ok;
  ok = key.WriteNumber(kSubKey, "NotUseGenericMsg", not_use_generic_msg_) && ok;
  ok = key.WriteNumber(kSubKey, "UseUserName", use_user_name_) && ok;
  ok = key.WriteNumber(kSubKey, "NotUseReadFile", not_use_read_file_) && ok;
  const std::string* const texts[] = {&replay_msg_, &forward_msg_, &generic_msg_};
  for (size_t i = 0; i < std::size(kTextNames); ++i) {
    const std::string& text = *texts[i];
    ok =
        key.WriteNumber(kSubKey, SizeName(kTextNames[i]), static_cast<std::int32_t>(text.size())) &&
        ok;
    ok = key.WriteString(kSubKey, kTextNames[i], text) && ok;
  }
  ok = key.WriteString(kSubKey, "Char", char_) && ok;
  return key.EndUpdate() && ok;
}

}  // namespace compose
