#pragma once
#include <string>
#include <string_view>

namespace gk {

enum class XmlContext { Content, Attribute };

// Escapes text placed between tags ("&", "<", ">") or inside a double-quoted attribute value
// (also '"').
std::string XmlEscape(std::string_view text, XmlContext where = XmlContext::Content);

}  // namespace gk
