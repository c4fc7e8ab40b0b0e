/*
 * Links saves back to windows through callbacks. SourceMovies reports which file each played path
 * was read from, Played records that pair and adds the file to the watch, and a later save walks
 * the record to find the windows to reload. Compile results come back through the same
 * SourceMovies and drive one shared error window. The callbacks capture this object, so it has to
 * be destroyed before the SourceMovies it was given.
 */
#include "programs/movie_watch.h"

#include <exception>
#include <fstream>
#include <vector>

#include "host/flash_form.h"
#include "host/host.h"
#include "host/main_form.h"
#include "host/transparent_flash_form.h"
#include "programs/compile_error_form.h"
#include "util/trace.h"
#include "util/utf8_path.h"

namespace gk::program {
namespace {

// The windows that play movies: the main window and the secondary ones.
std::vector<TMovieForm*> MovieForms(Host& host) {
  std::vector<TMovieForm*> forms;
  if (host.MainForm()) forms.push_back(host.MainForm());
  for (TFlashForm* form : host.FlashForms()) forms.push_back(form);
  for (TTransparentFlashForm* form : host.TransparentFlashForms()) forms.push_back(form);
  return forms;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

bool LooksWhole(const std::string& file) {
  std::ifstream in(Utf8Path(file), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  // The length check needs an eight-byte header, so a shorter file passes without it.
  if (IsSource(file) || size < 8) return true;
  unsigned char header[8] = {};
  in.seekg(0);
  in.read(reinterpret_cast<char*>(header), 8);
  if (header[0] != 'F' || header[1] != 'W' || header[2] != 'S') return true;  // compressed: the player finds out
  // The length is little-endian: bytes 00 10 00 00 give 4096, so a file of 4000 bytes is not whole
  // yet. The top byte is widened before its shift, since 0x80 or more would reach the sign bit of
  // an int.
  const std::uint32_t declared = header[4] | header[5] << 8 | header[6] << 16 | std::uint32_t{header[7]} << 24;
  return size >= static_cast<std::streamoff>(declared);
}

MovieWatch::MovieWatch(SourceMovies& sources, const FileWatchMaker& makeWatch)
    : FSources(sources), FWatch(makeWatch([this](const std::string& file) { Saved(file); })) {
  FSources.OnPlayed = [this](const std::string& movie, const std::string& file) { Played(movie, file); };
  // The capture moves the earlier handler out before the new one replaces it, so printing still
  // happens, ahead of the window.
  FSources.OnError = [this, print = std::move(FSources.OnError)](const std::string& source, const std::string& error) {
    if (print) print(source, error);
    FErrors[source] = error;
    ShowErrors();
  };
  FSources.OnCompiled = [this](const std::string& source) {
    // erase gives 0 for a source that had no error, and the window is then left alone.
    if (FErrors.erase(source)) ShowErrors();
  };
}

MovieWatch::~MovieWatch() {
  FSources.OnPlayed = nullptr;
  FSources.OnError = nullptr;
  FSources.OnCompiled = nullptr;
  if (FErrorForm) TForm::Destroy(std::move(FErrorForm));
}

void MovieWatch::Played(const std::string& movie, const std::string& file) {
  // A window playing "note.swf" from "note.as" is filed under "note.as", the name a save reports.
  FMoviesOf[file].insert(movie);
  FWatch->Add(file);
}

void MovieWatch::Saved(const std::string& file) {
  auto movies = FMoviesOf.find(file);
  if (movies == FMoviesOf.end() || !LooksWhole(file)) return;
  // A failed compile has already reached the error window through OnError by the time it returns.
  if (IsSource(file) && !FSources.Compile(file).empty()) return;  // the old movie plays on
  if (!HostContext::CurrentOrNull()) return;
  for (TMovieForm* form : MovieForms(CurrentHost())) {
    // The comparison uses the path the window was given, not the file behind it.
    if (!form->flash || !movies->second.contains(form->flash->Movie())) continue;
    try {
      // Setting the same path again forces a reload. Should that report a play, the insertion into
      // FMoviesOf leaves the iterator held here valid. The try sits inside the loop so that one
      // failing window does not keep the others from reloading.
      form->flash->SetMovie(form->flash->Movie());
      form->flash->GotoFrame(1);
      form->flash->Play();
    } catch (const std::exception& e) {
      Trace::Emit({TraceEvent::Kind::Error,
                   std::string("reloading ") + file + ": " + e.what(),
                   std::nullopt,
                   {},
                   form->flash.get()});
    }
  }
}

// The first error of the sources that do not compile now, or no window.
void MovieWatch::ShowErrors() {
  if (FErrors.empty()) {
    if (FErrorForm) FErrorForm->Hide();
    FErrorShown = false;
    return;
  }
  if (!HostContext::CurrentOrNull()) return;  // the skin's own error, before any window
  if (!FErrorForm) FErrorForm = std::make_unique<TCompileErrorForm>();
  // The map is sorted by source path, so with a.as and b.as both broken a.as shows, and b.as takes
  // its place once a.as compiles.
  FErrorForm->ShowError(FirstLine(FErrors.begin()->second));
  FErrorShown = true;
}

std::unique_ptr<MovieWatch> SystemMovieWatch(SourceMovies& sources) {
  return std::make_unique<MovieWatch>(sources,
                                      [](SavedHandler saved) { return MakeFileWatch(std::move(saved), kSaveQuiet); });
}

}  // namespace gk::program
