#pragma once
// Writing a whole file so that readers see either the old content or the new one, never a part:
// the bytes go to a temporary file in the same folder and then take the file's place in one
// rename.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gk {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The new content of the file at a path, written at any offsets, also from several threads at
// once (each writing bytes of its own), into a temporary file beside it. The file at the path is
// untouched until Commit puts the new content in its place; a ReplacingFile that goes without
// being committed removes its temporary file. The temporary name is new for every object, so
// two of them for one path never share a file.
//
// A file that exists keeps its permissions; one that the user may not write (read-only) is
// refused, as the system would refuse it; a symbolic link is followed and its target replaced.
// Failures throw FileWriteError naming the path.
class ReplacingFile {
 public:
  // Checks the target and makes the temporary file, size bytes long with its space reserved,
  // so that a disk too small is known before any byte is written.
  ReplacingFile(const std::string& path, std::int64_t size);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void WriteAt(std::int64_t offset, std::string_view bytes);
  // Puts the new content in the target's place (checked again: it may have changed meanwhile).
  // With sync false it is not forced to the disk first: for large files that can be fetched
  // again, where the wait would cost more than the safety is worth.
  void Commit(bool sync);

 private:
  void Discard();

  std::string FPath;    // as given, for messages
  std::string FTarget;  // the file replaced
  std::string FTemp;
  std::intptr_t FHandle;  // a descriptor, or a Windows file handle
  bool FOpen = false;
};

// Replaces (or creates) the file at path with bytes, forced to the disk before the rename.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// Reads the whole content of a file into bytes. Gives 0, or the error (ENOENT when there is
// no such file, EISDIR for something that is not a plain file).
int ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace gk
