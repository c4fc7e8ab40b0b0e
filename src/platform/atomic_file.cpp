/*
 * Builds the new content under a second name in the target's own folder and only then moves it
 * over the target. Keeping both in one folder keeps them on one file system, which a plain rename
 * needs. Both failure paths delete the second file before they throw.
 */
#include "platform/atomic_file.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace gk {
namespace fs = std::filesystem;
namespace {

// A name beside path that no other writer (another download of the same name, in this process
// or another) picks at the same time.
fs::path TemporaryBeside(const fs::path& path) {
  // One salt serves the whole process while the counter grows with each try, so two threads
  // writing "a.swf" get, say, ".a.swf.71-0.part" and ".a.swf.71-1.part".
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  fs::path dir = path.parent_path();
  for (;;) {
    std::string name = "." + path.filename().string() + "." + std::to_string(salt) + "-" +
                       std::to_string(counter.fetch_add(1)) + ".part";
    fs::path candidate = dir / name;
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

bool WriteAll(const fs::path& file, std::span<const std::span<const char>> pieces) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (std::span<const char> piece : pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  // Closing flushes the buffer, so an error that first shows here, such as a full disk, still
  // reaches fail().
  out.close();
  return !out.fail();
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::span<const char>> pieces) {
  fs::path target(path);
  fs::path temporary = TemporaryBeside(target);
  std::error_code ec;
  if (!WriteAll(temporary, pieces)) {
    fs::remove(temporary, ec);
    throw std::runtime_error("cannot write " + path);
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw std::runtime_error("cannot replace " + path);
  }
}

}  // namespace gk
