#include "support/callbacks.h"

#include <stdexcept>

namespace gk::test {

Request DecodeCallback(std::string_view text) {
  std::optional<Request> request = ParseRequest(text);
  if (!request) throw std::runtime_error("not a call: " + std::string(text));
  return std::move(*request);
}

std::vector<Request> CallbacksTo(const std::vector<std::string>& callbacks, std::string_view function) {
  std::vector<Request> calls;
  for (const std::string& text : callbacks) {
    Request request = DecodeCallback(text);
    if (request.name == function) calls.push_back(std::move(request));
  }
  return calls;
}

}  // namespace gk::test
