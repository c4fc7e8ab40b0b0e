// The compiler on any source text: it either gives a movie or a CompileError naming file and
// line, and every movie it gives reads back and disassembles.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/compiler.h"
#include "swf/disassembler.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string source(reinterpret_cast<const char*>(data), size);
  gk::swf::Bytes movie;
  try {
    movie = gk::swf::CompileMovie(source, "fuzz.as");
  } catch (const gk::swf::CompileError&) {
    return 0;  // refused with a message: fine
  }
  gk::swf::DumpSwf(movie);  // a FormatError here escapes and is a finding
  return 0;
}
