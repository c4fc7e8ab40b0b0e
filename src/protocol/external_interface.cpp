#include "protocol/external_interface.h"

#include <pugixml.hpp>

#include "protocol/well_formed.h"
#include "protocol/xml_escape.h"
#include "util/ascii.h"

namespace gk {
namespace {

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

// An argument node: a value element, or (as senders may write) a bare piece of text.
Argument ArgumentOf(pugi::xml_node node) {
  if (IsText(node)) return {{}, node.value(), true};
  pugi::xml_node text = node.first_child();
  if (!text) return {node.name(), {}, true};
  if (text.next_sibling() || !IsText(text)) return {node.name(), {}, false};
  return {node.name(), text.value(), true};
}

std::string Element(std::string_view name, std::string_view content) {
  std::string out;
  out.reserve(2 * name.size() + content.size() + 5);
  out += '<';
  out += name;
  out += '>';
  out += content;
  out += "</";
  out += name;
  out += '>';
  return out;
}

}  // namespace

// ---- Arguments ----

const Argument& Arguments::At(int i) const {
  if (i < 0) throw std::out_of_range("negative argument index");
  if (i >= Count()) throw std::out_of_range("the request has no argument " + std::to_string(i));
  return FItems[static_cast<std::size_t>(i)];
}

const std::string& Arguments::Text(int i) const {
  const Argument& a = At(i);
  if (!a.isText) throw std::runtime_error("argument " + std::to_string(i) + " is not a text");
  return a.text;
}

bool Arguments::Bool(int i) const { return EqualsNoCase(At(i).kind, "true"); }

// ---- Requests ----

std::optional<Request> ParseRequest(std::string_view text) {
  // One document per thread, its memory kept from request to request: the request's values are
  // copied out before anything else can parse, so a nested request may reuse it.
  static thread_local pugi::xml_document document;
  // Parsed as the UTF-8 it arrives in, so no character is lost on its way.
  pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) throw MalformedRequest(std::string("malformed request: ") + parsed.description());
  // The parser lets a few faults pass (a second root, a repeated attribute, an unknown entity).
  if (std::optional<std::string> fault = NotWellFormed(text)) throw MalformedRequest("malformed request: " + *fault);
  pugi::xml_node root = document.document_element();
  pugi::xml_node arguments = root.first_child();
  if (!arguments) throw MalformedRequest("malformed request: the root element has no child");
  if (!EqualsNoCase(root.name(), "invoke")) return std::nullopt;
  pugi::xml_attribute name = root.attribute("name");
  if (!name) return std::nullopt;
  std::vector<Argument> items;
  for (pugi::xml_node node = arguments.first_child(); node; node = node.next_sibling())
    items.push_back(ArgumentOf(node));
  return Request{name.value(), Arguments(std::move(items))};
}

// ---- Values ----

std::string EncodeString(std::string_view text) {
  // One buffer, reserved once: the text can be a whole fetched page.
  static constexpr std::string_view kOpen = "<string>", kClose = "</string>";
  std::string out;
  out.reserve(kOpen.size() + XmlEscapedSize(text) + kClose.size());
  out += kOpen;
  XmlEscapeAppend(out, text);
  out += kClose;
  return out;
}

std::string EncodeNumber(std::int64_t value) { return Element("number", std::to_string(value)); }

std::string EncodeNumberText(std::string_view text) { return Element("number", XmlEscape(text)); }

std::string EncodeBool(bool value) { return value ? "<true/>" : "<false/>"; }

std::string EncodeUndefined() { return "<undefined/>"; }

std::string EncodeInvoke(std::string_view function, std::string_view encodedArguments) {
  std::string out;
  out.reserve(64 + function.size() + encodedArguments.size());
  out += "<invoke name=\"";
  XmlEscapeAppend(out, function, XmlContext::Attribute);
  out += "\" returntype=\"xml\"><arguments>";
  out += encodedArguments;
  out += "</arguments></invoke>";
  return out;
}

}  // namespace gk
