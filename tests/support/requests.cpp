#include "support/requests.h"

namespace gk::test {

std::string Str(std::string_view text) { return EncodeString(text); }
std::string Num(std::string_view number) { return EncodeNumberText(number); }

EncodedArguments::EncodedArguments(const std::vector<std::string>& elements) {
  for (const std::string& element : elements) FText += element;
}

std::string Invoke(std::string_view name, const EncodedArguments& arguments) {
  return EncodeInvoke(name, arguments.Text());
}

}  // namespace gk::test
