// Whole-file replacement and reading on Windows: the new content goes to a temporary file beside
// the target and takes its place with MoveFileExW (replace, write-through), which Windows does in
// one step; paths are UTF-8 and reach the system as UTF-16.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "util/replace_file.h"
#include "util/text.h"

namespace gk {
namespace {

std::wstring Wide(const std::string& utf8) {
  std::u16string w = text::Utf8ToUtf16(utf8);
  return std::wstring(w.begin(), w.end());
}

[[noreturn]] void Fail(const std::string& path, DWORD error) {
  throw FileWriteError("cannot write the file " + path + ": " +
                       std::system_category().message(static_cast<int>(error)));
}

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Refuses a target that cannot be replaced: a folder, a read-only file, a name ending in a separator.
void CheckTarget(const std::string& path) {
  if (path.empty() || path.back() == '/' || path.back() == '\\') Fail(path, ERROR_DIRECTORY);
  DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, ERROR_DIRECTORY);
    if (attributes & FILE_ATTRIBUTE_READONLY) Fail(path, ERROR_ACCESS_DENIED);
  } else if (DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    Fail(path, error);
  }
}

// Makes a file of a name no other file has, beside the target; gives its handle.
HANDLE OpenUnique(const std::string& path, std::string& temp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
    HANDLE file =
        ::CreateFileW(Wide(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  Fail(path, ::GetLastError());
}

// Gives the file its size, which reserves its space.
bool Reserve(HANDLE file, std::int64_t size) {
  LARGE_INTEGER end{};
  end.QuadPart = size;
  return ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, std::int64_t size) : FPath(path), FTarget(path) {
  CheckTarget(FPath);
  FHandle = reinterpret_cast<std::intptr_t>(OpenUnique(FPath, FTemp));
  FOpen = true;
  if (!Reserve(Native(FHandle), size)) {
    DWORD error = ::GetLastError();
    Discard();
    Fail(FPath, error);
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (!FOpen) return;
  ::CloseHandle(Native(FHandle));
  ::DeleteFileW(Wide(FTemp).c_str());
  FOpen = false;
}

void ReplacingFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(Native(FHandle), bytes.data(), chunk, &written, &at)) Fail(FPath, ::GetLastError());
    if (written == 0) Fail(FPath, ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
    offset += written;
  }
}

void ReplacingFile::Commit(bool sync) {
  CheckTarget(FPath);
  if (sync && !::FlushFileBuffers(Native(FHandle))) Fail(FPath, ::GetLastError());
  FOpen = false;  // the handle is closed whatever CloseHandle says; the file is still removed on failure
  const std::wstring temp = Wide(FTemp);
  if (!::CloseHandle(Native(FHandle))) {
    DWORD error = ::GetLastError();
    ::DeleteFileW(temp.c_str());
    Fail(FPath, error);
  }
  DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExW(temp.c_str(), Wide(FTarget).c_str(), flags)) {
    DWORD error = ::GetLastError();
    ::DeleteFileW(temp.c_str());
    Fail(FPath, error);
  }
}

int ReadWholeFile(const std::string& path, std::string& bytes) {
  const std::wstring name = Wide(path);
  DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
  std::string out;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      ::CloseHandle(file);
      return EIO;
    }
    if (got == 0) break;
    out.append(buffer, got);
  }
  ::CloseHandle(file);
  bytes = std::move(out);
  return 0;
}

}  // namespace gk
