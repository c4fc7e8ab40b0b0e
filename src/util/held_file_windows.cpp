#include <windows.h>

#include <system_error>

#include "util/held_file.h"
#include "util/text.h"

namespace gk {
namespace {

[[noreturn]] void Fail() { throw HeldFileError(std::system_category().message(static_cast<int>(::GetLastError()))); }

HANDLE Native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

HeldFile::HeldFile(const std::string& path) {
  std::u16string wide = text::Utf8ToUtf16(path);
  // Shared for reading only: nobody writes the file while it is held.
  HANDLE file = ::CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail();
  FHandle = reinterpret_cast<std::intptr_t>(file);
}

HeldFile::~HeldFile() { ::CloseHandle(Native(FHandle)); }

std::int64_t HeldFile::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Native(FHandle), &size)) Fail();
  return size.QuadPart;
}

std::size_t HeldFile::ReadAt(std::int64_t pos, void* buffer, std::size_t n) const {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(pos);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(pos) >> 32);
  DWORD got = 0;
  DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (!::ReadFile(Native(FHandle), buffer, want, &got, &at)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    Fail();
  }
  return got;
}

}  // namespace gk
