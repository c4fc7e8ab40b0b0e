#include "util/standard_streams.h"

namespace gk {

void UseBinaryStandardStreams() {}  // text and binary are the same here

}  // namespace gk
