#pragma once
// Skins played from their ActionScript source: a source named on the command line, or a movie
// a skin opens ("note.swf") where only its source ("note.as") is there, is compiled in the
// process with the project's compiler and played as the movie would be. The last movie a source
// compiled to is kept, so a source saved with an error leaves the windows the movie it had.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gk::program {

// Whether a path names an ActionScript source (".as", in any letter case).
bool IsSource(const std::string& path);

class SourceMovies {
 public:
  using Movie = std::vector<std::uint8_t>;

  // A source did not compile: its file and the compiler's text ("FILE:LINE: error: ...").
  std::function<void(const std::string& source, const std::string& error)> OnError;
  // A source compiled.
  std::function<void(const std::string& source)> OnCompiled;
  // A window loads the movie at this path, read from file (its source, or the movie itself).
  std::function<void(const std::string& movie, const std::string& file)> OnPlayed;

  // The host's movie source (HostBuilder::WithMovieSource): the movie compiled from the source
  // of path, compiled again when the source changed since; nothing when path has no source or
  // its source never compiled (the file at path is then played, as without a source).
  std::optional<Movie> MovieFor(const std::string& path);

  // Compiles the source now and keeps its movie for the windows that play it; the error text,
  // or empty when it compiled.
  std::string Compile(const std::string& source);

  // The source path's movie is made from: path itself for a source; beside a movie "X.swf" that
  // does not exist, its source "X.as" (letter case matched) where that exists; else empty.
  static std::string SourceOf(const std::string& path);

 private:
  // When and how large the file was as read: a source whose stamp changed is compiled again.
  struct Stamp {
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Compiled {
    std::optional<Movie> movie;   // the last movie it compiled to
    Stamp compiled;               // the file it was compiled from
    std::optional<Stamp> failed;  // the file that last failed to compile, not tried again
  };

  static Stamp StampOf(const std::string& file);

  std::map<std::string, Compiled> FSources;
};

}  // namespace gk::program
