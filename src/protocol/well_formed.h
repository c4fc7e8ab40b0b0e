#pragma once
// The well-formedness rules of XML that the parser does not enforce itself.
#include <optional>
#include <string>
#include <string_view>

namespace gk {

// For text the parser has accepted: what makes it not well-formed, or nothing. Looks for text or
// a second element beside the root element, a document type or XML declaration out of place, an
// attribute given twice in one element, a '<' inside an attribute value, and an '&' that begins no
// reference to one of the five predefined entities or to a character. The host reads no document
// type declaration, so any other entity counts as undefined. Comments, processing instructions
// and CDATA sections are skipped whole: their content is not markup.
std::optional<std::string> NotWellFormed(std::string_view text);

}  // namespace gk
