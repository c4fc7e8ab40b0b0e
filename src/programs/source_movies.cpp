/*
 * Turns a played path into movie bytes, compiling only when needed. MovieFor finds the source,
 * reports the play, then compares the file's current stamp with those of the last success and the
 * last failure before it calls Compile. Both share one cache entry per source, so a direct Compile
 * after a save also serves the next load.
 */
#include "programs/source_movies.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include "swf/compiler.h"
#include "swf/errors.h"
#include "util/paths.h"
#include "util/utf8_path.h"

namespace gk::program {
namespace {

namespace fs = std::filesystem;

// Only text is folded to lower case, so end must be passed in lower case.
bool EndsWithNoCase(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(Utf8Path(path), ec);
}

}  // namespace

bool IsSource(const std::string& path) { return EndsWithNoCase(path, ".as"); }

std::string SourceMovies::SourceOf(const std::string& path) {
  if (IsSource(path)) return path;
  // An existing .swf wins over a source beside it.
  if (!EndsWithNoCase(path, ".swf") || IsFile(path)) return "";
  const std::string source = MatchExistingCase(path.substr(0, path.size() - 4) + ".as");
  return IsFile(source) ? source : "";
}

SourceMovies::Stamp SourceMovies::StampOf(const std::string& file) {
  std::error_code ec;
  Stamp stamp;
  stamp.written = fs::last_write_time(Utf8Path(file), ec);
  stamp.size = fs::file_size(Utf8Path(file), ec);
  if (ec) stamp.size = 0;
  return stamp;
}

std::string SourceMovies::Compile(const std::string& source) {
  Compiled& entry = FSources[source];
  // Taken before the read: if the file changes in between, the stored stamp is the older one and
  // the next load compiles again.
  const Stamp stamp = StampOf(source);
  std::string error;
  std::ifstream in(Utf8Path(source), std::ios::binary);
  if (!in) {
    error = source + ": error: cannot read file";
  } else {
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    try {
      // A throw leaves the assignment undone, so the previous movie and its stamp survive.
      entry.movie = gk::swf::CompileMovie(text, source);
      entry.compiled = stamp;
      entry.failed.reset();
    } catch (const gk::swf::CompileError& e) {
      error = e.what();
    } catch (const std::exception& e) {
      error = source + ": error: " + e.what();  // an embedded file that cannot be used
    }
  }
  if (!error.empty()) {
    entry.failed = stamp;
    if (OnError) OnError(source, error);
  } else if (OnCompiled) {
    OnCompiled(source);
  }
  return error;
}

std::optional<SourceMovies::Movie> SourceMovies::MovieFor(const std::string& path) {
  const std::string source = SourceOf(path);
  // Reported before compiling, so even a source that has never compiled gets watched.
  if (OnPlayed) OnPlayed(path, source.empty() ? path : source);
  if (source.empty()) return std::nullopt;
  auto known = FSources.find(source);
  const Stamp stamp = StampOf(source);
  const bool current = known != FSources.end() && known->second.movie && known->second.compiled == stamp;
  // An empty failed never equals a stamp, so this holds only for the exact file that failed.
  const bool knownBad = known != FSources.end() && known->second.failed == stamp;
  if (!current && !knownBad) Compile(source);
  // After a failure this is the last good movie, or nothing if there was none.
  return FSources[source].movie;
}

}  // namespace gk::program
