#include "protocol/well_formed.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "util/ascii.h"

namespace gk {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters that end a name inside a tag: white space, '=', '/' and '>'. A table, as every
// character of every name in a request passes it.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '=', '/', '>'}) table[c] = true;
  return table;
}();
bool EndsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f'); }
bool IsNameStart(char c) {
  return (AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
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

// One pass over the text, markup by markup, the way the parser walked it. Each step gives back
// false when it found a fault, which Fault() then names.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s(text), FHasReferences(text.find('&') != npos) {}

  const std::string& Fault() const { return FFault; }

  bool Document() {
    if (At("\xEF\xBB\xBF")) i += 3;
    const std::size_t start = i;
    bool root = false;
    while (i < s.size()) {
      if (IsSpace(s[i])) {
        ++i;
      } else if (s[i] != '<') {
        return Refuse(root ? "text after the root element" : "text before the root element");
      } else if (At("<!--")) {
        SkipPast("-->");
      } else if (At("<?")) {
        if (!ProcessingInstruction(start)) return false;
      } else if (At("<!")) {
        if (root) return Refuse("a document type after the root element");
        DocumentType();
      } else {
        if (root) return Refuse("a second root element");
        root = true;
        if (!Element()) return false;
      }
    }
    return true;
  }

 private:
  bool Refuse(std::string fault) {
    FFault = std::move(fault);
    return false;
  }

  bool At(std::string_view token) const { return s.substr(i, token.size()) == token; }

  // Moves past the next `end`, or to the end of the text.
  void SkipPast(std::string_view end) {
    std::size_t at = s.find(end, i);
    i = at == npos ? s.size() : at + end.size();
  }

  // The position of the next c from i on before end, or end.
  std::size_t FindBefore(char c, std::size_t end) const {
    if (i >= end) return end;
    const void* at = std::memchr(s.data() + i, c, end - i);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - s.data()) : end;
  }
  std::size_t Find(char c) const { return FindBefore(c, s.size()); }

  // The root element, from its start tag to its end tag.
  bool Element() {
    int depth = 0;
    do {
      if (i >= s.size()) return true;  // the parser found the end
      const char next = i + 1 < s.size() ? s[i + 1] : '\0';
      if (s[i] != '<') {
        if (!Text()) return false;
      } else if (next == '/') {
        i = Find('>') + 1;
        --depth;
      } else if (next == '!' && At("<!--")) {
        SkipPast("-->");
      } else if (next == '!' && At("<![CDATA[")) {
        SkipPast("]]>");
      } else if (next == '!') {
        return Refuse("a document type inside an element");
      } else if (next == '?') {
        if (!ProcessingInstruction(npos)) return false;
      } else {
        bool empty = false;
        if (!StartTag(empty)) return false;
        if (!empty) ++depth;
      }
    } while (depth > 0);
    return true;
  }

  // Character data up to the next markup.
  bool Text() {
    const std::size_t end = Find('<');
    if (FHasReferences) {
      for (std::size_t amp = FindBefore('&', end); amp < end; amp = FindBefore('&', end)) {
        i = amp;
        if (!Reference()) return false;
      }
    }
    i = end;
    return true;
  }

  // At '&': moves past the reference.
  bool Reference() {
    const std::size_t semicolon = s.find(';', i + 1);
    const std::string_view body = semicolon == npos ? std::string_view() : s.substr(i + 1, semicolon - i - 1);
    if (semicolon != npos && IsKnownReference(body)) {
      i = semicolon + 1;
      return true;
    }
    if (IsName(body)) return Refuse("undefined entity &" + std::string(body) + ";");
    return Refuse("an '&' that begins no reference");
  }

  // At "<?": moves past the instruction. Only the document's very start may hold an XML declaration.
  bool ProcessingInstruction(std::size_t documentStart) {
    const std::string_view target = s.substr(i + 2, 4);
    const bool declaration =
        StartsWithNoCase(target, "xml") && (target.size() == 3 || IsSpace(target[3]) || target[3] == '?');
    if (declaration && i != documentStart) return Refuse("an XML declaration that is not at the start");
    SkipPast("?>");
    return true;
  }

  // At "<!" outside the root element; an internal subset may hold quoted '>' and brackets.
  void DocumentType() {
    bool subset = false;
    char quote = 0;
    for (i += 2; i < s.size();) {
      const char c = s[i++];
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
  bool StartTag(bool& empty) {
    for (++i; i < s.size() && !EndsName(s[i]);) ++i;  // the element's name
    FNames = 0;
    FMoreNames.clear();
    while (i < s.size()) {
      const char c = s[i];
      if (IsSpace(c) || c == '=') {
        ++i;
      } else if (c == '>') {
        ++i;
        return true;
      } else if (c == '/') {
        i = Find('>') + 1;
        empty = true;
        return true;
      } else if (c == '"' || c == '\'') {
        if (!AttributeValue(c)) return false;
      } else {
        const std::size_t start = i;
        while (i < s.size() && !EndsName(s[i])) ++i;
        if (!AttributeName(s.substr(start, i - start))) return false;
      }
    }
    return true;
  }

  // Notes the name of an attribute of the tag being read, which the tag must not have had yet.
  bool AttributeName(std::string_view name) {
    const auto same = [name](std::string_view earlier) { return earlier == name; };
    if (std::any_of(FFewNames.begin(), FFewNames.begin() + FNames, same) ||
        std::any_of(FMoreNames.begin(), FMoreNames.end(), same))
      return Refuse("the attribute " + std::string(name) + " appears twice in one element");
    if (FNames < FFewNames.size())
      FFewNames[FNames++] = name;
    else
      FMoreNames.push_back(name);
    return true;
  }

  // At the opening quote of an attribute value: moves past the closing one. Values are short: a
  // plain loop.
  bool AttributeValue(char quote) {
    for (++i; i < s.size() && s[i] != quote;) {
      if (s[i] == '<') return Refuse("a '<' in an attribute value");
      if (s[i] != '&')
        ++i;
      else if (!Reference())
        return false;
    }
    ++i;
    return true;
  }

  std::string_view s;
  std::size_t i = 0;
  const bool FHasReferences;  // the text holds an '&' at all
  // The attribute names of the tag being read: the first few here, without allocating.
  std::array<std::string_view, 8> FFewNames;
  std::size_t FNames = 0;
  std::vector<std::string_view> FMoreNames;
  std::string FFault;
};

}  // namespace

std::optional<std::string> NotWellFormed(std::string_view text) {
  Scanner scanner(text);
  if (scanner.Document()) return std::nullopt;
  return scanner.Fault();
}

}  // namespace gk
