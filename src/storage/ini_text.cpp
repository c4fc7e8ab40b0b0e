#include "storage/ini_text.h"

#include "util/ascii.h"

#include "util/text.h"

namespace gk {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Letters beyond ASCII (Cyrillic, Greek, full-width Latin in GBK) fold as Windows folds them.
std::u16string Folded(std::string_view ansi) {
  std::u16string s = text::Utf8ToUtf16(text::AnsiToUtf8(ansi));
  text::LowerCase(s);
  return s;
}

}  // namespace

bool IsIniBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view TrimIniBlanks(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return EqualsNoCase(a, b);
  return Folded(a) == Folded(b);
}

IniText::IniText(std::string ansi) : FText(std::move(ansi)) {}

std::vector<IniText::Line> IniText::Lines() const {
  std::vector<Line> lines;
  const std::string_view text(FText);
  for (std::size_t pos = 0; pos < text.size();) {
    Line line;
    line.begin = pos;
    std::size_t lf = text.find('\n', pos);
    line.end = lf == std::string_view::npos ? text.size() : lf;
    line.next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;  // CR LF: both are the break
    pos = line.next;

    std::string_view content = TrimIniBlanks(text.substr(line.begin, line.end - line.begin));
    if (content.empty()) {
      line.kind = Kind::Blank;
    } else if (content.front() == '[' && content.find(']') != std::string_view::npos) {
      line.kind = Kind::Section;
      std::size_t close = content.rfind(']');
      line.name = TrimIniBlanks(content.substr(1, close - 1));
    } else if (content.front() == ';') {
      line.kind = Kind::Comment;
    } else {
      line.kind = Kind::Key;
      std::size_t eq = content.find('=');
      line.name = TrimIniBlanks(content.substr(0, eq));
      if (eq != std::string_view::npos) line.value = TrimIniBlanks(content.substr(eq + 1));
    }
    lines.push_back(line);
  }
  return lines;
}

IniText::Place IniText::Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) const {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == Kind::Section && IniNamesEqual(lines[i].name, section)) {
      place.section = i;
      break;
    }
  }
  if (!place.section) return place;
  for (std::size_t i = *place.section + 1; i < lines.size() && lines[i].kind != Kind::Section; ++i) {
    if (lines[i].kind != Kind::Key) continue;
    place.lastKey = i;
    if (!place.key && IniNamesEqual(lines[i].name, key)) place.key = i;
  }
  return place;
}

std::optional<std::string> IniText::Find(std::string_view section, std::string_view key) const {
  section = TrimIniBlanks(section);
  key = TrimIniBlanks(key);
  if (section.empty() || key.empty()) return std::nullopt;
  std::vector<Line> lines = Lines();
  Place place = Locate(lines, section, key);
  if (!place.key || !lines[*place.key].value) return std::nullopt;
  return std::string(*lines[*place.key].value);
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimIniBlanks(section);
  key = TrimIniBlanks(key);
  while (!value.empty() && IsIniBlank(value.front())) value.remove_prefix(1);
  std::vector<Line> lines = Lines();
  Place place = Locate(lines, section, key);

  if (place.key) {  // replace the key's line, keeping the name as the file spells it
    const Line& line = lines[*place.key];
    if (line.value && *line.value == value) return false;
    std::string replacement = std::string(line.name) + "=" + std::string(value);
    FText.replace(line.begin, line.end - line.begin, replacement);
    return true;
  }

  std::string added = std::string(key) + "=" + std::string(value) + "\r\n";
  if (!place.section) {
    // Appended piece by piece: no temporary strings to join.
    if (!EndsLine(FText.size())) FText += "\r\n";
    FText.append("[").append(section).append("]\r\n").append(added);
    return true;
  }
  // After the section's last key line, or right after its header when it has no keys yet.
  const Line& after = lines[place.lastKey ? *place.lastKey : *place.section];
  if (!EndsLine(after.next)) added = "\r\n" + added;  // that line ends the file without a break
  FText.insert(after.next, added);
  return true;
}

bool IniText::EndsLine(std::size_t pos) const { return pos == 0 || FText[pos - 1] == '\n'; }

}  // namespace gk
