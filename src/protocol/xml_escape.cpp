/*
 * Escapes text for XML one character at a time through a single lookup, EntityOf, which the sizing
 * pass and the appending pass share, so the room reserved matches what is then written.
 */
#include "protocol/xml_escape.h"

namespace gk {
namespace {

// What c becomes, or an empty text when it stays as it is.
std::string_view EntityOf(char c, XmlContext where) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return where == XmlContext::Attribute ? "&quot;" : "";
    default:
      return "";
  }
}

}  // namespace

std::string XmlEscape(std::string_view text, XmlContext where) {
  std::string out;
  out.reserve(XmlEscapedSize(text, where));
  XmlEscapeAppend(out, text, where);
  return out;
}

std::size_t XmlEscapedSize(std::string_view text, XmlContext where) {
  std::size_t size = 0;
  for (char c : text) {
    std::string_view entity = EntityOf(c, where);
    // An empty entity stands for the character itself and counts as one: a"b measures 3 in Content
    // and 8 in Attribute.
    size += entity.empty() ? 1 : entity.size();
  }
  return size;
}

void XmlEscapeAppend(std::string& out, std::string_view text, XmlContext where) {
  for (char c : text) {
    std::string_view entity = EntityOf(c, where);
    if (entity.empty())
      out += c;
    else
      out += entity;
  }
}

}  // namespace gk
