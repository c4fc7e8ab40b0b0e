#include "util/replace_file.h"

namespace gk {

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  ReplacingFile file(path, static_cast<std::int64_t>(bytes.size()));
  file.WriteAt(0, bytes);
  file.Commit(true);
}

}  // namespace gk
