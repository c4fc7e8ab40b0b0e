#pragma once
// Writing a whole file so that readers see either the old content or the new one, never a part:
// the bytes go to a temporary file in the same folder, reach the disk, and then take the
// file's place in one rename.
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gk {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replaces (or creates) the file at path with bytes. A file that exists keeps its permissions;
// one that the user may not write (read-only) is refused, as the system would refuse it; a
// symbolic link is followed and its target replaced. Throws FileWriteError naming the path;
// the file is then unchanged and no temporary file is left behind.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The same for content in pieces, written one after another. With sync false the new content is
// not forced to the disk before the rename: for large files that can be fetched again, where
// the wait would cost more than the safety is worth.
void ReplaceFileContents(const std::string& path, std::span<const std::string_view> pieces, bool sync = true);

// Reads the whole content of a file into bytes. Gives 0, or the error (ENOENT when there is
// no such file, EISDIR for something that is not a plain file).
int ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace gk
