/*
 * Copies text byte by byte, swapping markup characters for entities, so UTF-8 sequences pass
 * through unchanged.
 */
#include "bridge/xml_escape.h"

namespace gk {

std::string XmlEscape(std::string_view text, XmlContext where) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (where == XmlContext::Attribute) {
          out += "&quot;";
          break;
        }
        // Between tags a double quote is ordinary text, copied as is.
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

}  // namespace gk
