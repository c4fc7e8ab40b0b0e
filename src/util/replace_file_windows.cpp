// Whole-file replacement and reading on Windows: the new content goes to a temporary file beside
// the target and takes its place with MoveFileExW (replace, write-through), which Windows does in
// one step; paths are UTF-8 and reach the system as UTF-16.
#include <windows.h>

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

// Closes the handle and removes the temporary file unless it was handed over.
class TempFile {
 public:
  explicit TempFile(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && FHandle == INVALID_HANDLE_VALUE; ++attempt) {
      FPath = target + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
      FHandle = ::CreateFileW(FPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (FHandle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    FError = FHandle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  }
  ~TempFile() {
    Close();
    if (!FKept && FError == 0) ::DeleteFileW(FPath.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  HANDLE Handle() const { return FHandle; }
  DWORD Error() const { return FError; }
  const std::wstring& Path() const { return FPath; }
  bool Close() {
    bool ok = FHandle == INVALID_HANDLE_VALUE || ::CloseHandle(FHandle);
    FHandle = INVALID_HANDLE_VALUE;
    return ok;
  }
  void Keep() { FKept = true; }

 private:
  std::wstring FPath;
  HANDLE FHandle = INVALID_HANDLE_VALUE;
  DWORD FError = 0;
  bool FKept = false;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  ReplaceFileContents(path, std::span<const std::string_view>(&bytes, 1), true);
}

void ReplaceFileContents(const std::string& path, std::span<const std::string_view> pieces, bool sync) {
  const std::wstring target = Wide(path);
  DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, ERROR_DIRECTORY);
    if (attributes & FILE_ATTRIBUTE_READONLY) Fail(path, ERROR_ACCESS_DENIED);
  } else if (DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    Fail(path, error);
  }
  if (path.empty() || path.back() == '/' || path.back() == '\\') Fail(path, ERROR_DIRECTORY);

  TempFile temp(target);
  if (temp.Handle() == INVALID_HANDLE_VALUE) Fail(path, temp.Error());
  for (std::string_view bytes : pieces)
    if (!WriteAll(temp.Handle(), bytes)) Fail(path, ::GetLastError());
  if (sync && !::FlushFileBuffers(temp.Handle())) Fail(path, ::GetLastError());
  if (!temp.Close()) Fail(path, ::GetLastError());
  DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0);
  if (!::MoveFileExW(temp.Path().c_str(), target.c_str(), flags)) Fail(path, ::GetLastError());
  temp.Keep();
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
