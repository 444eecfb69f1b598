#include "gui/compose/editor_text.h"

#include <QStringList>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gui/app/cp932_text.h"
#include "lib/platform/name_compare.h"

namespace mirl {
namespace {

// Room the capacity keeps free, as the control needs it for typing.
constexpr int kCapacityReserve = 512;

// The length of the longest prefix of `line` within `limit` bytes that ends on a character
// boundary (at least one character, so that progress is made).
std::size_t PieceLength(std::string_view line, std::size_t limit) {
  std::size_t end = 0;
  while (end < line.size()) {
    const std::size_t next = end + platform::Cp932CharLength(line, end);
    if (next > limit && end > 0) break;
    end = next;
    if (end >= limit) break;
  }
  return std::min(end, line.size());
}

}  // namespace

EditorText LoadEditorText(std::string_view content, int capacity, int line_bytes) {
  EditorText result;
  const long long limit = static_cast<long long>(capacity) - kCapacityReserve;
  const std::size_t piece_limit = static_cast<std::size_t>(std::max(2, line_bytes));
  std::string buffer;
  long long total = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = ended ? end + 1 : content.size();
    // A line is added in pieces; an empty line is one empty piece.
    do {
      const std::size_t length = PieceLength(line, piece_limit);
      const long long size = static_cast<long long>(length) + 2;  // with CR LF
      if (total + size > limit) {
        result.cut = true;
        break;
      }
      buffer.append(line.substr(0, length));
      buffer += '\n';
      total += size;
      line.remove_prefix(length);
    } while (!line.empty());
    if (result.cut) break;
  }
  if (!buffer.empty()) buffer.pop_back();  // the control holds no line end after the last line
  result.text = FromCp932(buffer);
  return result;
}

bool ReadFileBytes(const std::string& native_path, std::string& content) {
  std::ifstream in(native_path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFileBytes(const std::string& native_path, std::string_view content) {
  const std::string& native = native_path;
  std::FILE* file = std::fopen(native.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(native.c_str());
  return ok;
}

std::string EditorTextToFile(const QString& text) {
  std::string cp932 = ToCp932(text);
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 16 + 2);
  for (const char c : cp932) {
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

QString FileDialogFilter(const char* table_text) {
  const QStringList parts = QString::fromUtf8(table_text).split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], pattern.replace(u';', u' '));
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace mirl
