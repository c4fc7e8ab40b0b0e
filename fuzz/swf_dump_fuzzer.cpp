// The movie reader and `gkswf dump` on any bytes: they either work or throw FormatError naming
// the offset of the fault. A movie that reads is written again and must read back to the same
// header and tags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "swf/disassembler.h"
#include "swf/errors.h"
#include "swf/swf_reader.h"
#include "swf/swf_writer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  try {
    gk::swf::DumpSwf(bytes);
  } catch (const gk::swf::FormatError& e) {
    Check(e.offset() != gk::swf::FormatError::kNoOffset);  // every fault is placed in the movie
  }
  gk::swf::SwfFile swf;
  try {
    swf = gk::swf::ReadSwf(bytes);
  } catch (const gk::swf::FormatError&) {
    return 0;
  }
  gk::swf::SwfFile again = gk::swf::ReadSwf(gk::swf::WriteSwf(swf.header, swf.tags));
  Check(again.header.compressed == swf.header.compressed && again.header.version == swf.header.version);
  Check(again.header.frame == swf.header.frame && again.header.frameRate == swf.header.frameRate);
  Check(again.header.frameCount == swf.header.frameCount && again.tags.size() == swf.tags.size());
  for (std::size_t i = 0; i < swf.tags.size(); ++i)
    Check(again.tags[i].code == swf.tags[i].code && again.tags[i].body == swf.tags[i].body);
  return 0;
}
