// The wire form of outgoing mail, read back by Python's email package: an independent
// reader must see the same sender, recipients, subject, text and attachment bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"

namespace {

namespace fs = std::filesystem;

// Prints what Python sees, one "key<TAB>hex of UTF-8 or bytes" line per item.
constexpr const char* kReader = R"PY(
import sys, email, email.utils
from email import policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
def out(key, value):
    if isinstance(value, str): value = value.encode('utf-8')
    print(key + '\t' + value.hex())
out('subject', str(m['Subject'] or ''))
out('bcc-header', 'yes' if m['Bcc'] is not None else 'no')
raw = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.compat32)
for name in ('From', 'To', 'Cc', 'Reply-To'):
    if m[name] is not None:
        for a in m[name].addresses:
            out(name.lower(), a.display_name + ' <' + a.addr_spec + '>')
        for d in m[name].defects:
            out('defect', name + ': ' + type(d).__name__)
        for pair in email.utils.getaddresses(raw.get_all(name, [])):
            out('getaddresses ' + name.lower(), pair[1])
for part in m.walk():
    if part.is_multipart(): continue
    name = part.get_filename()
    data = part.get_payload(decode=True)
    if name is None and part.get_content_type() == 'text/plain':
        out('charset', part.get_content_charset())
        out('text', data.decode(part.get_content_charset()).replace('\r\n', '\n'))
    else:
        out('file ' + name, data)
        out('name', str(email.utils.collapse_rfc2231_value(part.get_param('name'))))
)PY";

// Turns the hex printed by the Python reader back into raw bytes, two digits per byte. For
// example, "e5b1" becomes the bytes 0xE5 0xB1. A trailing odd digit is dropped.
std::string Hex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// Writes the message and kReader into dir, runs python3 on them and reads its standard output.
// Each "key<TAB>hex" line becomes one multimap entry. Keys repeat, one entry per address or part.
// If popen fails, the result is empty.
std::multimap<std::string, std::string> ReadWithPython(const std::string& wire,
                                                       const fs::path& dir) {
  const fs::path mail = dir / "wire.eml";
  const fs::path script = dir / "reader.py";
  std::ofstream(mail, std::ios::binary) << wire;
  std::ofstream(script) << kReader;
  std::multimap<std::string, std::string> result;
  FILE* pipe = popen(("python3 " + script.string() + " " + mail.string()).c_str(), "r");
  if (pipe == nullptr) return result;
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    // Lines with no tab are skipped. Only standard output is piped, so Python's error text never
    // lands here.
    if (tab != std::string::npos) result.emplace(line.substr(0, tab), Hex(line.substr(tab + 1)));
  }
  return result;
}

// Request texts are CP932, so UTF-8 test literals pass through this before going into a request.
std::string Sjis(const std::string& utf8) { return ruvivaz::Utf8ToCp932(utf8); }

// Returns all values printed under key. A multimap keeps equal keys in insertion order, so the
// order matches what Python printed.
std::vector<std::string> All(const std::multimap<std::string, std::string>& seen,
                             const std::string& key) {
  std::vector<std::string> values;
  for (auto [it, end] = seen.equal_range(key); it != end; ++it) values.push_back(it->second);
  return values;
}

class WireMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ruzirir_wire_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The body holds a line starting with ".", a blank line and no line end after its last line.
    // Each of these must read back unchanged.
    std::ofstream(dir_ / "body.txt", std::ios::binary)
        << Sjis("山田です。\r\n.で始まる行も\r\n\r\n議事録を送ります。");
    std::ofstream(dir_ / "sig.txt", std::ios::binary) << Sjis("山田 太郎\ntaro@mirl.test\n");
    std::ofstream(dir_ / "plain.txt", std::ios::binary) << "Plain text.\n";
    // 768 bytes holding every byte value three times, so any byte the attachment encoding
    // mishandles changes the read-back.
    for (int i = 0; i < 256 * 3; ++i) attachment_ += static_cast<char>(i % 256);
    std::ofstream(dir_ / "data.bin", std::ios::binary) << attachment_;
    request_.from_address = "taro@mirl.test";
    request_.full_name = Sjis("山田 太郎");
    request_.to = Sjis("花子 <hanako@mirl.test>, jiro@mirl.test");
    request_.cc = Sjis("三郎 <saburo@mirl.test>");
    // The Bcc must reach no header; "bcc-header" and the head check further down both test this.
    request_.bcc = "secret@mirl.test";
    request_.reply_to = "reply@mirl.test";
    request_.subject = Sjis("会議の議事録（第３回）について");
    request_.body_path = (dir_ / "body.txt").string();
    request_.signature_path = (dir_ / "sig.txt").string();
    // A fixed time, offset and id make the Date and Message-ID headers exact. 540 minutes gives
    // the +0900 zone.
    context_.date = 1700000000;
    context_.utc_offset_minutes = 540;
    context_.message_id = "test.1@mirl.test";
    context_.mailer = "Mirl3 for Windows 32Bit [Version 2.21]";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // EXPECT rather than ASSERT, so a failed build records the error and the test still goes on with
  // the empty wire.
  std::string Build(const ruzirir::SendRequest& request) {
    std::string wire, error;
    EXPECT_TRUE(ruzirir::BuildWireMessage(request, context_, &wire, &error)) << error;
    return wire;
  }

  fs::path dir_;
  std::string attachment_;
  ruzirir::SendRequest request_;
  ruzirir::WireContext context_;
};

TEST_F(WireMessageTest, EveryKanjiCodeAndTypeReadsBackTheSame) {
  struct Case {
    int code;
    int type;
    const char* charset;
  };
  const Case cases[] = {
      {ruzirir::kKanjiJis, ruzirir::kMailText, "iso-2022-jp"},
      {ruzirir::kKanjiSjis, ruzirir::kMailText, "shift_jis"},
      {ruzirir::kKanjiEuc, ruzirir::kMailText, "euc-jp"},
      {ruzirir::kKanjiJis, ruzirir::kMailWithAttachment, "iso-2022-jp"},
      {ruzirir::kKanjiSjis, ruzirir::kMailWithAttachment, "shift_jis"},
      {ruzirir::kKanjiEuc, ruzirir::kMailWithAttachment, "euc-jp"},
  };
  // What Python should read back: the body with LF line ends and a line end added after its last
  // line, then "---" and the signature file.
  const std::string text =
      "山田です。\n.で始まる行も\n\n議事録を送ります。\n---\n山田 太郎\ntaro@mirl.test\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " type " + std::to_string(c.type));
    ruzirir::SendRequest request = request_;
    request.kanji_code = c.code;
    request.type = c.type;
    if (c.type == ruzirir::kMailWithAttachment) {
      // The display name is CP932 like every other request text; the test later looks it up as
      // "file <name>".
      request.attachments = {{(dir_ / "data.bin").string(), Sjis("報告書（最終版）.bin"), false}};
    }
    const std::string wire = Build(request);
    const auto seen = ReadWithPython(wire, dir_);
    EXPECT_EQ(All(seen, "from"), std::vector<std::string>{"山田 太郎 <taro@mirl.test>"});
    EXPECT_EQ(All(seen, "to"),
              (std::vector<std::string>{"花子 <hanako@mirl.test>", " <jiro@mirl.test>"}));
    EXPECT_EQ(All(seen, "cc"), std::vector<std::string>{"三郎 <saburo@mirl.test>"});
    EXPECT_EQ(All(seen, "reply-to"), std::vector<std::string>{" <reply@mirl.test>"});
    EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{"会議の議事録（第３回）について"});
    EXPECT_EQ(All(seen, "bcc-header"), std::vector<std::string>{"no"});
    EXPECT_EQ(All(seen, "charset"), std::vector<std::string>{c.charset});
    EXPECT_EQ(All(seen, "text"), std::vector<std::string>{text});
    if (c.type == ruzirir::kMailWithAttachment) {
      EXPECT_EQ(All(seen, "file 報告書（最終版）.bin"), std::vector<std::string>{attachment_});
    }
    // Every line CR LF, none longer than SMTP allows, no bare CR or LF.
    size_t start = 0;
    // For each LF, it requires a CR just before it and not at the start of the line. It also
    // requires at most 998 bytes between the line start and that CR, and no other CR in the line.
    for (size_t end; (end = wire.find('\n', start)) != std::string::npos; start = end + 1) {
      ASSERT_GT(end, start) << "bare LF at " << end;
      ASSERT_EQ(wire[end - 1], '\r') << "bare LF at " << end;
      ASSERT_LE(end - 1 - start, 998u);
      ASSERT_EQ(wire.substr(start, end - 1 - start).find('\r'), std::string::npos);
    }
    // start reaches wire.size() only when the message ends right after a CR LF.
    EXPECT_EQ(start, wire.size()) << "the last line has no CR LF";
  }
}

TEST_F(WireMessageTest, BinaryMailCarriesTheFileNamedByTheSubject) {
  // For kMailBinary the body file already holds base64, and the subject gives the attachment's
  // file name.
  std::ofstream(dir_ / "body.b64", std::ios::binary)
      << ruvivaz::Base64Encode(attachment_);  // one long line
  ruzirir::SendRequest request = request_;
  request.type = ruzirir::kMailBinary;
  request.subject = Sjis("図面.dat");
  request.body_path = (dir_ / "body.b64").string();
  request.signature_path.clear();
  const auto seen = ReadWithPython(Build(request), dir_);
  EXPECT_EQ(All(seen, "file 図面.dat"), std::vector<std::string>{attachment_});
  // A binary mail has no text/plain part without a file name.
  EXPECT_TRUE(All(seen, "text").empty());

  // Quotes and backslashes in a plain name stay inside the quoted parameter.
  request.subject = "say \"hi\" \\ now.dat";
  const auto quoted = ReadWithPython(Build(request), dir_);
  EXPECT_EQ(All(quoted, "file say \"hi\" \\ now.dat"), std::vector<std::string>{attachment_});
  EXPECT_EQ(All(quoted, "name"), std::vector<std::string>{"say \"hi\" \\ now.dat"});
}

// A long line of Japanese text (no blank to fold at) still reads back whole; the 998-byte
// limit is kept by the transfer encoding, never by cutting the text.
TEST_F(WireMessageTest, LongLinesAreEncodedNotCut) {
  // 800 kana take 1600 bytes in CP932, and more in JIS with its escapes. That is beyond 998, so
  // only a transfer encoding keeps the line short enough.
  std::string line;
  for (int i = 0; i < 800; ++i) line += "あ";
  std::ofstream(dir_ / "long.txt", std::ios::binary) << Sjis(line);
  ruzirir::SendRequest request = request_;
  request.body_path = (dir_ / "long.txt").string();
  request.signature_path.clear();
  // A 1200-byte ASCII subject with no blank to fold at must also read back whole.
  request.subject = std::string(1200, 'x');
  for (const int code : {ruzirir::kKanjiJis, ruzirir::kKanjiSjis}) {
    request.kanji_code = code;
    const std::string wire = Build(request);
    const auto seen = ReadWithPython(wire, dir_);
    EXPECT_EQ(All(seen, "text"), std::vector<std::string>{line + "\n"});
    EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{std::string(1200, 'x')});
    std::istringstream lines(wire);
    // getline drops only the LF, so 999 allows 998 bytes plus the CR.
    for (std::string each; std::getline(lines, each);) ASSERT_LE(each.size(), 999u);
  }
  // A long Japanese subject becomes several encoded words on folded lines.
  std::string subject;
  // 60 rounds of 6 characters gives 360 Japanese characters, far more than one encoded word holds.
  for (int i = 0; i < 60; ++i) subject += "件名の長い行";
  request.subject = Sjis(subject);
  const auto seen = ReadWithPython(Build(request), dir_);
  EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{subject});
}

TEST_F(WireMessageTest, LineBreaksInHeaderFieldsAreRefused) {
  // Member pointers let one loop inject into each text field that ends up in a header.
  std::string ruzirir::SendRequest::*fields[] = {
      &ruzirir::SendRequest::from_address, &ruzirir::SendRequest::to,
      &ruzirir::SendRequest::cc,           &ruzirir::SendRequest::bcc,
      &ruzirir::SendRequest::reply_to,     &ruzirir::SendRequest::full_name,
      &ruzirir::SendRequest::subject};
  for (auto field : fields) {
    // A CR LF pair, a bare LF and a bare CR must each make the build fail with an error message.
    for (const char* injected : {"\r\nBcc: victim@example.com", "\nX-Evil: 1", "a\rb"}) {
      ruzirir::SendRequest request = request_;
      request.*field += injected;
      std::string wire, error;
      EXPECT_FALSE(ruzirir::BuildWireMessage(request, context_, &wire, &error)) << injected;
      EXPECT_FALSE(error.empty());
    }
  }
  ruzirir::SendRequest request = request_;
  request.type = ruzirir::kMailWithAttachment;
  // An attachment's name also goes into a header parameter, so a line break in it must be refused
  // as well.
  request.attachments = {{(dir_ / "data.bin").string(), "a\r\nb.bin", false}};
  std::string wire, error;
  EXPECT_FALSE(ruzirir::BuildWireMessage(request, context_, &wire, &error));
}

TEST_F(WireMessageTest, HeadersCarryDateMessageIdAndMailer) {
  const std::string wire = Build(request_);
  // The header block ends at the first empty line.
  const std::string head = wire.substr(0, wire.find("\r\n\r\n"));
  // context_.date rendered in the +0900 zone taken from utc_offset_minutes.
  EXPECT_NE(head.find("Date: Wed, 15 Nov 2023 07:13:20 +0900\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Message-ID: <test.1@mirl.test>\r\n"), std::string::npos);
  EXPECT_NE(head.find("MIME-Version: 1.0\r\n"), std::string::npos);
  EXPECT_NE(head.find("X-Mailer: Mirl3 for Windows 32Bit [Version 2.21]\r\n"), std::string::npos);
  EXPECT_EQ(head.find("secret@"), std::string::npos) << "Bcc leaked into the header";
}

// The request's texts in the mail's code: CP932, or UTF-8 as it stands for a UTF-8 mail.
std::string InCode(const std::string& utf8, int code) {
  // Only a UTF-8 mail takes UTF-8 request texts; every other code takes CP932.
  return code == ruzirir::kKanjiUtf8 ? utf8 : Sjis(utf8);
}

// No line over 998 bytes; a line holding encoded words or RFC 2231 pieces (in the mail's
// header or a part's) within 76 columns.
void ExpectHeaderLinesFit(const std::string& wire) {
  size_t start = 0;
  for (size_t end; (end = wire.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = wire.substr(start, end - start);
    EXPECT_LE(line.size(), 998u) << line.substr(0, 80);
    // Lines are picked by substring, so a header line holding a literal "=?" is held to 76 as
    // well.
    if (line.find("=?") != std::string::npos || line.find("filename*") != std::string::npos) {
      EXPECT_LE(line.size(), 76u) << line;
    }
  }
}

// A display name holding a comma, a colon, a quote, brackets or an "@" is still one name
// to a strict reader and to getaddresses: no second address, no group.
TEST_F(WireMessageTest, DisplayNamesWithSpecialsStayOneAddress) {
  // Each name holds characters that are special in address headers: comma, colon, semicolon,
  // quote, backslash, angle brackets, square brackets, parentheses, "@", or text shaped like an
  // encoded word.
  const char* names[] = {
      "Suzuki, 部長", "ACME Inc.: 花子",   "Doe, John",    "ACME Inc.: Hanako", "say \"hi\" \\ now",
      "山田 <営業>",  "(株)山田; 経理[2]", "user@host 様", "=?x?= 偽",          "表示\\名",
  };
  for (const int code : {ruzirir::kKanjiJis, ruzirir::kKanjiUtf8}) {
    for (const char* name : names) {
      SCOPED_TRACE(std::string(name) + " code " + std::to_string(code));
      std::string quoted = "\"";
      for (const char c : std::string(name)) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
      }
      quoted += '"';
      ruzirir::SendRequest request = request_;
      request.kanji_code = code;
      request.full_name = InCode(name, code);
      request.to = InCode(quoted + " <hanako@mirl.test>, jiro@mirl.test", code);
      // Typed without quotes: a colon does not split a list.
      request.cc = InCode("ACME Inc.: 三郎 <saburo@mirl.test>", code);
      request.reply_to = InCode(quoted + " <reply@mirl.test>", code);
      request.body_path = (dir_ / "plain.txt").string();
      request.signature_path.clear();
      const std::string wire = Build(request);
      ExpectHeaderLinesFit(wire);
      const auto seen = ReadWithPython(wire, dir_);
      EXPECT_EQ(All(seen, "from"),
                std::vector<std::string>{std::string(name) + " <taro@mirl.test>"});
      EXPECT_EQ(All(seen, "to"),
                (std::vector<std::string>{std::string(name) + " <hanako@mirl.test>",
                                          " <jiro@mirl.test>"}));
      EXPECT_EQ(All(seen, "cc"), std::vector<std::string>{"ACME Inc.: 三郎 <saburo@mirl.test>"});
      EXPECT_EQ(All(seen, "reply-to"),
                std::vector<std::string>{std::string(name) + " <reply@mirl.test>"});
      // getaddresses runs on the raw compat32 header, giving a second, looser split. Each field
      // must still give exactly its own addresses.
      EXPECT_EQ(All(seen, "getaddresses from"), std::vector<std::string>{"taro@mirl.test"});
      EXPECT_EQ(All(seen, "getaddresses to"),
                (std::vector<std::string>{"hanako@mirl.test", "jiro@mirl.test"}));
      EXPECT_EQ(All(seen, "getaddresses cc"), std::vector<std::string>{"saburo@mirl.test"});
      EXPECT_EQ(All(seen, "getaddresses reply-to"), std::vector<std::string>{"reply@mirl.test"});
      // The strict parser flags a broken split, such as a stray group or a second address, as a
      // defect. None may appear.
      EXPECT_EQ(All(seen, "defect"), std::vector<std::string>{});
    }
  }
}

// Long subjects and names fold at character boundaries into lines that fit, and read back
// whole: never cut, never over-long, no character split between two encoded words.
TEST_F(WireMessageTest, LongHeadersFoldWithinLimits) {
  std::string japanese;
  // 50 rounds of 6 characters gives 300 characters with no blank to fold at.
  for (int i = 0; i < 50; ++i) japanese += "日本語の件名";  // 300 characters, no blank
  std::string kana;
  // Each round holds two half-width kana, each followed by a sound mark, so a fold that separates
  // a kana from its mark would show.
  for (int i = 0; i < 60; ++i) kana += "ｶﾞﾊﾟ";
  std::string full_width_kana;  // what JIS makes of the half-width kana
  for (int i = 0; i < 60; ++i) full_width_kana += "ガパ";
  const std::string long_name = "株式会社ミール情報システム営業本部第一営業部部長山田太郎";
  std::string names;
  std::vector<std::string> to_read;
  // Twelve quoted names, each holding a comma, plus the bare jiro address. That is 13 addresses,
  // the count checked on the getaddresses side.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "第" + std::to_string(i) + "課, 山田 " + std::to_string(i);
    names += "\"" + name + "\" <hanako@mirl.test>, ";
    to_read.push_back(name + " <hanako@mirl.test>");
  }
  to_read.push_back(" <jiro@mirl.test>");
  struct Case {
    const char* what;
    std::string subject;
    std::string jis_subject;  // what a JIS mail reads back, when it differs
  };
  const Case cases[] = {
      {"300 Japanese characters", japanese, ""},
      {"plain words, then Japanese", "Re: Fwd: [mirl-users 123] " + japanese, ""},
      {"Japanese, then plain words", japanese + " (see https://example.jp/a/b/c)", ""},
      {"half-width kana with marks", kana, full_width_kana},
      {"looks like an encoded word", "=?UTF-8?B?5pel?= is not a word", ""},
      {"blanks kept", "a  b   日本  c", ""},
      {"emoji and rare kanji", "𠮷野家 😀 " + japanese, ""},
  };
  for (const int code : {ruzirir::kKanjiJis, ruzirir::kKanjiUtf8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " code " + std::to_string(code));
      // CP932 has no form for these; only a UTF-8 mail carries them.
      if (code != ruzirir::kKanjiUtf8 && c.subject.find("😀") != std::string::npos) continue;
      ruzirir::SendRequest request = request_;
      request.kanji_code = code;
      request.subject = InCode(c.subject, code);
      request.full_name = InCode(long_name, code);
      request.to = InCode(names + "jiro@mirl.test", code);
      request.cc = InCode("三郎 <saburo@mirl.test>", code);
      request.body_path = (dir_ / "plain.txt").string();
      request.signature_path.clear();
      const std::string wire = Build(request);
      ExpectHeaderLinesFit(wire);
      const auto seen = ReadWithPython(wire, dir_);
      // JIS makes half-width kana full-width, so that case expects jis_subject; every other case
      // expects the subject unchanged.
      const std::string expected =
          code == ruzirir::kKanjiJis && !c.jis_subject.empty() ? c.jis_subject : c.subject;
      EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{expected});
      // A name longer than one encoded word: Python keeps a blank where the words meet.
      std::vector<std::string> from = All(seen, "from");
      // long_name holds no blank, so removing blanks undoes only the one Python adds between
      // encoded words.
      for (std::string& each : from) std::erase(each, ' ');
      EXPECT_EQ(from, std::vector<std::string>{long_name + "<taro@mirl.test>"});
      // Names that fit one word are never split between two.
      EXPECT_EQ(All(seen, "to"), to_read);
      EXPECT_EQ(All(seen, "getaddresses to").size(), 13u);
      EXPECT_EQ(All(seen, "defect"), std::vector<std::string>{});
    }
  }
}

// Every length of a mixed subject, name and file name against the line limits, so that no boundary
// case of the folding is missed (the read-back cases are above).
TEST_F(WireMessageTest, EveryLengthFoldsWithinLimits) {
  // The pattern mixes ASCII, kanji, half-width kana with marks, parentheses, a comma and a fake
  // "=?" start.
  const std::string pattern = "Re: 会議 ｶﾞｲﾄﾞ (第3回), ab=?c 資料の件 ";
  for (const int code : {ruzirir::kKanjiJis, ruzirir::kKanjiUtf8}) {
    std::string text;
    for (int round = 0; round < 6; ++round) {
      // The text grows one byte at a time, so a UTF-8 character is often cut part way. Each code
      // tries 6 times the pattern's byte length of prefixes.
      for (const char c : pattern) {
        text += c;
        ruzirir::SendRequest request = request_;
        request.kanji_code = code;
        request.subject = InCode(text, code);
        request.full_name = request.subject;
        // request.subject is already in the mail's code, so the quoted To name takes it without
        // another conversion.
        request.to = "\"" + request.subject + "\" <hanako@mirl.test>, jiro@mirl.test";
        request.cc.clear();
        request.body_path = (dir_ / "plain.txt").string();
        request.signature_path.clear();
        request.type = ruzirir::kMailWithAttachment;
        // The same prefix also serves as an attachment name, so the file-name parameter pieces are
        // held to the limits too.
        request.attachments = {{(dir_ / "data.bin").string(), Sjis(text), false}};
        std::string wire, error;
        // Cut in the middle of a character on purpose: a cut pair must not break anything.
        ASSERT_TRUE(ruzirir::BuildWireMessage(request, context_, &wire, &error)) << error;
        ExpectHeaderLinesFit(wire);
      }
    }
  }
}

// A UTF-8 mail carries what CP932 cannot: header words and text in UTF-8; the signature
// file and the attachment's name, kept in CP932, are converted on the way.
TEST_F(WireMessageTest, Utf8MailCarriesTextBeyondCp932) {
  // Written raw in UTF-8. A UTF-8 mail takes the body file as it stands, while the CP932 signature
  // from SetUp is converted.
  std::ofstream(dir_ / "utf8.txt", std::ios::binary) << "𠮷野家 😀\n髙橋さん、①と～\n.点";
  ruzirir::SendRequest request = request_;
  request.kanji_code = ruzirir::kKanjiUtf8;
  request.type = ruzirir::kMailWithAttachment;
  request.full_name = "𠮷田 😀";
  request.to = "\"𠮷野, 家\" <hanako@mirl.test>, jiro@mirl.test";
  // An address followed by a comment in parentheses; the reader returns the comment as the display
  // name.
  request.cc = "saburo@mirl.test (三郎 😀)";
  request.subject = "𠮷野家 😀";
  request.body_path = (dir_ / "utf8.txt").string();
  request.attachments = {{(dir_ / "data.bin").string(), Sjis("報告書（最終版）.bin"), false}};
  const std::string wire = Build(request);
  ExpectHeaderLinesFit(wire);
  const auto seen = ReadWithPython(wire, dir_);
  EXPECT_EQ(All(seen, "subject"), std::vector<std::string>{"𠮷野家 😀"});
  EXPECT_EQ(All(seen, "from"), std::vector<std::string>{"𠮷田 😀 <taro@mirl.test>"});
  EXPECT_EQ(All(seen, "to"),
            (std::vector<std::string>{"𠮷野, 家 <hanako@mirl.test>", " <jiro@mirl.test>"}));
  EXPECT_EQ(All(seen, "cc"), std::vector<std::string>{"三郎 😀 <saburo@mirl.test>"});
  EXPECT_EQ(All(seen, "charset"), std::vector<std::string>{"utf-8"});
  // The body file has no final line end, so the expected text adds one before "---" and the
  // signature.
  EXPECT_EQ(
      All(seen, "text"),
      std::vector<std::string>{"𠮷野家 😀\n髙橋さん、①と～\n.点\n---\n山田 太郎\ntaro@mirl.test\n"});
  EXPECT_EQ(All(seen, "file 報告書（最終版）.bin"), std::vector<std::string>{attachment_});
  EXPECT_EQ(All(seen, "name"), std::vector<std::string>{"報告書（最終版）.bin"});
}

TEST_F(WireMessageTest, UnreadableBodyFails) {
  ruzirir::SendRequest request = request_;
  // The body path does not exist, so the build must fail and say why.
  request.body_path = (dir_ / "missing.txt").string();
  std::string wire, error;
  EXPECT_FALSE(ruzirir::BuildWireMessage(request, context_, &wire, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
