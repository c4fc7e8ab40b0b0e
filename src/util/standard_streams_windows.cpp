#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "util/standard_streams.h"

namespace gk {

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace gk
