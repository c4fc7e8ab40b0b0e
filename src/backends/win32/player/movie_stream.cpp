#include "backends/win32/player/movie_stream.h"

#include <new>

#include "backends/win32/player/flash_interface.h"

namespace gk::win32 {

ComPtr<IStream> MovieStream(std::span<const std::uint8_t> swf) {
  ComPtr<IStream> stream;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) throw std::bad_alloc();
  DWORD header[2] = {flash::StreamMovieTag, static_cast<DWORD>(swf.size())};
  ULONG written = 0;
  stream->Write(header, sizeof header, &written);
  if (!swf.empty()) stream->Write(swf.data(), static_cast<ULONG>(swf.size()), &written);
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  return stream;
}

}  // namespace gk::win32
