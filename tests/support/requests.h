#pragma once
// Requests as the player encodes a movie's calls, for tests that speak as the movie does.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/external_interface.h"

namespace gk::test {

// Argument elements as the player encodes them.
std::string Str(std::string_view text);
std::string Num(std::string_view number);
inline const std::string kTrue = EncodeBool(true);
inline const std::string kFalse = EncodeBool(false);

// The encoded arguments of a call: a list of argument elements, or their text already joined.
class EncodedArguments {
 public:
  EncodedArguments() = default;
  EncodedArguments(std::initializer_list<std::string> elements) : EncodedArguments(std::vector(elements)) {}
  EncodedArguments(const std::vector<std::string>& elements);
  EncodedArguments(const std::string& joined) : FText(joined) {}
  EncodedArguments(const char* joined) : FText(joined) {}

  const std::string& Text() const { return FText; }

 private:
  std::string FText;
};

// A call of the function `name` as the player sends it: Invoke("SetSize", {Num("300"), Num("200")}).
std::string Invoke(std::string_view name, const EncodedArguments& arguments = {});

}  // namespace gk::test
