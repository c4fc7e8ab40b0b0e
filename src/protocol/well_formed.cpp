#include "protocol/well_formed.h"

#include <vector>

#include "util/ascii.h"

namespace gk {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }
bool IsNameStart(char c) {
  return (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z') || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.'; }

bool AllOf(std::string_view s, bool (*is)(char)) {
  for (char c : s)
    if (!is(c)) return false;
  return !s.empty();
}

// The body of a reference (between '&' and ';') that needs no document type to mean something.
bool IsKnownReference(std::string_view body) {
  if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos") return true;
  if (body.starts_with("#x")) return AllOf(body.substr(2), IsHexDigit);
  if (body.starts_with("#")) return AllOf(body.substr(1), IsDigit);
  return false;
}

bool IsName(std::string_view s) { return !s.empty() && IsNameStart(s[0]) && AllOf(s, IsNameChar); }

// One pass over the text, markup by markup, the way the parser walked it.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s(text) {}

  std::optional<std::string> Document() {
    if (At("\xEF\xBB\xBF")) i += 3;
    const std::size_t start = i;
    bool root = false;
    while (i < s.size()) {
      if (IsSpace(s[i])) {
        ++i;
      } else if (s[i] != '<') {
        return root ? "text after the root element" : "text before the root element";
      } else if (At("<!--")) {
        SkipPast("-->");
      } else if (At("<?")) {
        if (auto fault = ProcessingInstruction(start)) return fault;
      } else if (At("<!")) {
        if (root) return "a document type after the root element";
        DocumentType();
      } else {
        if (root) return "a second root element";
        root = true;
        if (auto fault = Element()) return fault;
      }
    }
    return std::nullopt;
  }

 private:
  bool At(std::string_view token) const { return s.substr(i, token.size()) == token; }

  // Moves past the next `end`, or to the end of the text.
  void SkipPast(std::string_view end) {
    std::size_t at = s.find(end, i);
    i = at == npos ? s.size() : at + end.size();
  }

  // The root element, from its start tag to its end tag.
  std::optional<std::string> Element() {
    int depth = 0;
    do {
      if (i >= s.size()) return std::nullopt;
      if (s[i] != '<') {
        if (auto fault = Text()) return fault;
      } else if (At("<!--")) {
        SkipPast("-->");
      } else if (At("<![CDATA[")) {
        SkipPast("]]>");
      } else if (At("<?")) {
        if (auto fault = ProcessingInstruction(npos)) return fault;
      } else if (At("<!")) {
        return "a document type inside an element";
      } else if (At("</")) {
        SkipPast(">");
        --depth;
      } else {
        bool empty = false;
        if (auto fault = StartTag(empty)) return fault;
        if (!empty) ++depth;
      }
    } while (depth > 0);
    return std::nullopt;
  }

  // Character data up to the next markup.
  std::optional<std::string> Text() {
    while (i < s.size() && s[i] != '<') {
      std::size_t at = s.find_first_of("<&", i);
      i = at == npos ? s.size() : at;
      if (i < s.size() && s[i] == '&')
        if (auto fault = Reference()) return fault;
    }
    return std::nullopt;
  }

  // At '&': moves past the reference, or says what is wrong with it.
  std::optional<std::string> Reference() {
    std::size_t semicolon = s.find(';', i + 1);
    std::string_view body = semicolon == npos ? std::string_view() : s.substr(i + 1, semicolon - i - 1);
    if (semicolon != npos && IsKnownReference(body)) {
      i = semicolon + 1;
      return std::nullopt;
    }
    if (IsName(body)) return "undefined entity &" + std::string(body) + ";";
    return std::string("an '&' that begins no reference");
  }

  // At "<?": moves past the instruction. Only the document's very start may hold an XML declaration.
  std::optional<std::string> ProcessingInstruction(std::size_t documentStart) {
    std::string_view target = s.substr(i + 2, 4);
    bool declaration = StartsWithNoCase(target, "xml") && (target.size() == 3 || IsSpace(target[3]) || target[3] == '?');
    if (declaration && i != documentStart) return "an XML declaration that is not at the start";
    SkipPast("?>");
    return std::nullopt;
  }

  // At "<!" outside the root element; an internal subset may hold quoted '>' and brackets.
  void DocumentType() {
    bool subset = false;
    char quote = 0;
    for (i += 2; i < s.size();) {
      char c = s[i++];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        subset = true;
      } else if (c == ']') {
        subset = false;
      } else if (c == '>' && !subset) {
        return;
      }
    }
  }

  // At the '<' of a start tag: moves past the tag; `empty` tells whether it closed itself.
  std::optional<std::string> StartTag(bool& empty) {
    ++i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>') ++i;
    names.clear();
    while (i < s.size()) {
      char c = s[i];
      if (IsSpace(c)) {
        ++i;
      } else if (c == '>') {
        ++i;
        return std::nullopt;
      } else if (c == '/') {
        SkipPast(">");
        empty = true;
        return std::nullopt;
      } else if (auto fault = Attribute()) {
        return fault;
      }
    }
    return std::nullopt;
  }

  // At an attribute's name: moves past its value.
  std::optional<std::string> Attribute() {
    std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '=' && s[i] != '>' && s[i] != '/') ++i;
    std::string_view name = s.substr(start, i - start);
    if (name.empty()) {
      ++i;  // not an attribute at all; the parser would have refused it
      return std::nullopt;
    }
    for (std::string_view earlier : names)
      if (earlier == name) return "the attribute " + std::string(name) + " appears twice in one tag";
    names.push_back(name);
    while (i < s.size() && s[i] != '"' && s[i] != '\'') ++i;
    if (i >= s.size()) return std::nullopt;
    const char quote = s[i++];
    while (i < s.size() && s[i] != quote) {
      if (s[i] == '<') return "a '<' in the value of the attribute " + std::string(name);
      if (s[i] == '&') {
        if (auto fault = Reference()) return fault;
      } else {
        ++i;
      }
    }
    ++i;
    return std::nullopt;
  }

  std::string_view s;
  std::size_t i = 0;
  std::vector<std::string_view> names;  // the attributes of the tag being read
};

}  // namespace

std::optional<std::string> NotWellFormed(std::string_view text) { return Scanner(text).Document(); }

}  // namespace gk
