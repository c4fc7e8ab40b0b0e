#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gk {

enum class XmlContext { Content, Attribute };

// Escapes text placed between tags ("&", "<", ">") or inside a double-quoted attribute value
// (also '"').
std::string XmlEscape(std::string_view text, XmlContext where = XmlContext::Content);
// The same in two steps, for texts as large as a fetched page: the escaped size, to reserve
// room once, and the escaped text appended to out.
std::size_t XmlEscapedSize(std::string_view text, XmlContext where = XmlContext::Content);
void XmlEscapeAppend(std::string& out, std::string_view text, XmlContext where = XmlContext::Content);

}  // namespace gk
