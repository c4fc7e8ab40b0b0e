#pragma once
// The text of one INI file, read and edited the way Windows' private-profile functions do it,
// so that files move freely between a skin on Windows and the same skin here:
//  - a line "[name]" opens a section (the name runs to the last ']', blanks around it dropped);
//    lines before the first section belong to no section and are never matched;
//  - a line "name=value" is a key; blanks around the name and the value are dropped; a line
//    without '=' is a key without a value, found but read as missing; a line starting with ';'
//    is a comment;
//  - section and key names match without regard to case, and the first match wins: only the
//    first section of a name is searched;
//  - lines end with LF or CR LF (CR counts as a blank, also a lone CR at the end of the
//    file); new lines are written with CR LF and always start on a line of their own;
//  - a new key goes right after the last key line of its section, a new section at the end of
//    the file; every line that is not changed keeps its bytes.
// The text is held in the ANSI code page, as on disk; names and values passed here are ANSI too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

class IniText {
 public:
  explicit IniText(std::string ansi = {});

  // The value of key in section as stored (blanks around it dropped, quotes kept), or nothing
  // when the section, the key or its '=' is missing, or a name is empty.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Sets key in section to value (its leading blanks dropped); gives false when the key
  // already held exactly that value and nothing changed. Names must not be empty.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& Bytes() const { return FText; }

 private:
  enum class Kind { Blank, Comment, Section, Key };
  struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // one past its last byte before the line break (LF or CR LF)
    std::size_t next = 0;   // one past its line break (the start of the next line)
    Kind kind = Kind::Blank;
    std::string_view name;                  // section or key name, trimmed
    std::optional<std::string_view> value;  // the text after '=', trimmed
  };
  struct Place {
    std::optional<std::size_t> section;  // index of the section's header line
    std::optional<std::size_t> key;      // index of the key's line
    std::optional<std::size_t> lastKey;  // index of the section's last key line
  };

  std::vector<Line> Lines() const;
  Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) const;
  // Whether text inserted at pos starts a line of its own: pos is the start of the text or
  // follows an LF. A lone CR ends no line (it is a blank), so a last line "k=v\r" still needs a break.
  bool EndsLine(std::size_t pos) const;

  std::string FText;
};

// Blanks as the profile functions see them: space, tab, line-break characters, and ^Z.
bool IsIniBlank(char c);
std::string_view TrimIniBlanks(std::string_view s);
// True when the two names are equal without regard to case (names in the ANSI code page).
bool IniNamesEqual(std::string_view a, std::string_view b);

}  // namespace gk
