#pragma once
// `glimmerkit --watch`: the skin's file and every movie file a window plays are watched; when
// one is saved, each window playing it loads it again (as a ReLoad does: the window is kept, the
// movie starts from its first frame and places and sizes it as it likes). A source is compiled
// first: a source with an error leaves the old movie playing, and its first error line shows in
// a small window until a save compiles again.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "programs/file_watch.h"
#include "programs/source_movies.h"

namespace gk::program {

class TCompileErrorForm;

class MovieWatch {
 public:
  using FileWatchMaker = std::function<std::unique_ptr<FileWatch>(SavedHandler saved)>;

  // Takes over the sources' events: every movie they see played is watched, and their errors
  // are printed (as gkswf prints them) and shown. makeWatch: the system's file watch, or a
  // test's. Made before the host starts, so the skin's own file is watched.
  MovieWatch(SourceMovies& sources, const FileWatchMaker& makeWatch);
  // Before the host goes: the error window is a window of its platform.
  ~MovieWatch();
  MovieWatch(const MovieWatch&) = delete;
  MovieWatch& operator=(const MovieWatch&) = delete;

  // A watched file was saved: its windows play it again if it is whole (and compiles).
  void Saved(const std::string& file);

  // The error window while a source does not compile; none otherwise.
  TCompileErrorForm* ErrorForm() const { return FErrorShown ? FErrorForm.get() : nullptr; }

 private:
  void Played(const std::string& movie, const std::string& file);
  void ShowErrors();

  SourceMovies& FSources;
  std::unique_ptr<FileWatch> FWatch;
  std::map<std::string, std::set<std::string>> FMoviesOf;  // file -> the movie paths read from it
  std::map<std::string, std::string> FErrors;              // source -> its compile error
  std::unique_ptr<TCompileErrorForm> FErrorForm;
  bool FErrorShown = false;
};

// How long a saved file must stay unchanged before it is played: editors' several writes of one
// save come within milliseconds of each other.
constexpr std::chrono::milliseconds kSaveQuiet{200};

// The watch of the program: the system's file watch.
std::unique_ptr<MovieWatch> SystemMovieWatch(SourceMovies& sources);

// Whether a saved movie file is whole: not empty and, for an uncompressed movie, as long as its
// header says. A source is whole when it is not empty (the compiler finds the rest).
bool LooksWhole(const std::string& file);

}  // namespace gk::program
