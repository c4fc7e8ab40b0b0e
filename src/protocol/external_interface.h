#pragma once
// The external-interface encoding the player and the host speak. A call is an <invoke> element
// naming a function, whose first child holds the arguments; an argument or a reply is one value
// element (<string>, <number>, <true/>, <false/>, <undefined/>). Requests are parsed once into
// values; callbacks and replies are encoded here.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

// The request text is not well-formed XML, or has no arguments element.
class MalformedRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument as the sender wrote it.
struct Argument {
  // The element name (string, number, true, false, undefined, or any other the sender used);
  // empty for a piece of text standing for itself.
  std::string kind;
  // The argument's text: the element's one piece of text ("" when it is empty).
  std::string text;
  // False when the element holds anything but one piece of text: such an argument has no text.
  bool isText = true;
};

// The arguments of one request; i counts from 0.
class Arguments {
 public:
  Arguments() = default;
  explicit Arguments(std::vector<Argument> items) : FItems(std::move(items)) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  // The text of argument i. Throws when the argument is not a single piece of text.
  const std::string& Text(int i) const;
  // The element name of argument i.
  const std::string& Kind(int i) const { return At(i).kind; }
  // True exactly for a <true/> element, in any letter case.
  bool Bool(int i) const;

 private:
  const Argument& At(int i) const;
  std::vector<Argument> FItems;
};

struct Request {
  std::string name;  // the function the sender calls, unescaped
  Arguments arguments;
};

// Parses request text (UTF-8). Throws MalformedRequest when it is not well-formed XML or its root
// element has no child; gives back nothing when the root is not <invoke> (in any letter case) or
// has no name attribute.
std::optional<Request> ParseRequest(std::string_view text);

// ---- Values ----
std::string EncodeString(std::string_view text);  // escaped
std::string EncodeNumber(std::int64_t value);
std::string EncodeNumberText(std::string_view text);  // a text that already holds a number; escaped
std::string EncodeBool(bool value);
std::string EncodeUndefined();

// A call of `function` with argument elements already encoded, as the host sends it to the movie.
std::string EncodeInvoke(std::string_view function, std::string_view encodedArguments = {});

}  // namespace gk
