/*
 * Turns the program's arguments into what the host is to play, and prints compile errors and trace
 * lines. ParseOptions sorts the arguments without touching the disk, ResolveLaunch checks the
 * named folder and skin there and works out full paths, and ApplyLaunch hands the result to a
 * HostBuilder. The first two report bad input in an error string, and a result with an error may
 * be only partly filled, so callers have to test it before going on.
 */
#include "programs/command_line.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/flash_loader.h"
#include "host/host.h"
#include "programs/source_movies.h"
#include "util/utf8_path.h"

namespace gk::program {

// A const array is private to its source file by default; the extern declaration in
// command_line.h, included above, is what lets other files link to it.
const char kHelp[] =
    "Usage: glimmerkit [--trace] [--watch] [--folder DIR] [SKIN.swf | SKIN.as | PACKED-FILE]\n"
    "       glimmerkit --toggle [--folder DIR] [SKIN.swf | SKIN.as | PACKED-FILE]\n"
    "\n"
    "Plays a skin movie as a desktop gadget: a borderless window that stays on top, a tray icon\n"
    "with a menu, and a global hotkey (Ctrl+F1 unless \"Glimmerkit.ini\" [HotKey] HotKey says\n"
    "otherwise) that hides and shows the windows.\n"
    "\n"
    "Without a skin argument it plays the skin packed into the executable, or else \"skin.swf\" in\n"
    "the folder. The folder holds what the skin names (movie paths, INI files, downloads) and\n"
    "\"Glimmerkit.ini\": the executable's folder, unless a skin argument or --folder says otherwise.\n"
    "\n"
    "  SKIN.swf      play this movie; its folder becomes the folder\n"
    "  SKIN.as       compile this ActionScript source (as gkswf compile does) and play it; its\n"
    "                folder becomes the folder. A movie the skin opens (\"note.swf\") that is not\n"
    "                there is compiled from its source beside it (\"note.as\") the same way\n"
    "  PACKED-FILE   play the skin packed into this file (an executable made by gkpack, told\n"
    "                apart by its content); its folder becomes the folder\n"
    "  --folder DIR  act as if the executable were in DIR, whatever skin is played\n"
    "  --watch       watch the skin's file and every movie file (or source) a window plays: when\n"
    "                one is saved, each window playing it plays it again from its first frame.\n"
    "                A source that does not compile leaves the old movie playing; its first\n"
    "                error shows in a small window until a save compiles\n"
    "  --trace       print every request of a movie with its reply, every callback into a movie\n"
    "                and every error, one line each with the time it took, on standard error\n"
    "  --toggle      make the gadget running with the same folder do what its hotkey does (hide\n"
    "                its windows, or show the main window again), then exit: 0 when it did, 1\n"
    "                when none runs; bind it to a key where the desktop offers no global\n"
    "                shortcuts (Linux; sway: bindsym Ctrl+F1 exec glimmerkit --toggle)\n"
    "  --help        print this text\n"
    "\n"
    "Compile errors are printed on standard error as FILE:LINE: error: MESSAGE.\n"
    "\n"
    "Exit status: 0 once the gadget is closed, 1 when it cannot start, 2 for bad usage (an\n"
    "unknown option, a folder or a skin file that cannot be used, a skin source that does not\n"
    "compile).\n";

namespace {

namespace fs = std::filesystem;

// The full, normalised form of a path given on the command line, with '/' as separators as the
// host writes its paths.
std::string FullPath(const std::string& given) {
  std::error_code ec;
  // When the absolute form cannot be had, the path is kept as given. Normalising works on the text
  // alone: with /home/u as current folder, "x/../a.swf" becomes "/home/u/a.swf", and symbolic
  // links stay unresolved.
  fs::path full = fs::absolute(Utf8Path(given), ec);
  if (ec) full = Utf8Path(given);
  const std::u8string text = full.lexically_normal().generic_u8string();
  return std::string(text.begin(), text.end());
}

// The full form of a folder given on the command line, with its trailing '/'.
std::string FullFolder(const std::string& given) {
  std::string full = FullPath(given);
  // The root folder "/" already ends in the separator and must not get a second one.
  if (full.empty() || full.back() != '/') full += '/';
  return full;
}

// The folder a full file path is in, with its trailing '/'.
std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/') + 1); }

// The three openings of a SWF file: uncompressed, zlib and LZMA. A string shorter than three bytes
// matches none of them.
bool IsSwfSignature(const std::string& bytes) { return bytes == "FWS" || bytes == "CWS" || bytes == "ZWS"; }

// Why the folder cannot be the host's folder, or nothing.
std::string FolderProblem(const std::string& given) {
  fs::path path = Utf8Path(given);
  // Windows' stat functions take a folder with a trailing separator ("C:\skins\") for missing.
  if (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  std::error_code ec;
  // With an error_code the call does not throw on a path it cannot look up; the outcome is read
  // from status instead. Links are followed, so a link to a folder passes as a folder.
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return "the folder " + given + " does not exist";
  if (!fs::is_directory(status)) return given + " is not a folder";
  return "";
}

// Sets the launch's movie or pack from the skin file's content, or its error.
void ResolveSkin(const std::string& given, Launch& launch) {
  std::error_code ec;
  const fs::file_status status = fs::status(Utf8Path(given), ec);
  if (!fs::exists(status)) {
    launch.error = "the skin " + given + " does not exist";
    return;
  }
  if (fs::is_directory(status)) {
    launch.error = "the skin " + given + " is a folder, not a file";
    return;
  }
  const std::string full = FullPath(given);
  std::ifstream in(Utf8Path(full), std::ios::binary);
  if (!in) {
    launch.error = "cannot read the skin " + given;
    return;
  }
  std::string signature(3, '\0');
  in.read(signature.data(), 3);
  // Cuts the string to what was really read: a two-byte file leaves two characters and an empty
  // one none, so neither passes as a movie.
  signature.resize(static_cast<std::size_t>(in.gcount()));
  // Content is tested before IsSource, so a file with a SWF signature is played as a movie
  // whatever its name.
  if (IsSwfSignature(signature) || IsSource(full)) {
    launch.movie = full;  // a source is compiled when the program starts
    return;
  }
  try {
    // On success this replaces the executable that ResolveLaunch put in pack, and movie stays
    // empty; ResolveLaunch tells the two kinds of skin apart by that.
    if (CarriesPack(full)) {
      launch.pack = full;
      return;
    }
  } catch (const PackError& e) {
    // A PackError ends here as the launch's error, so the user reads its own message and not the
    // general one below.
    launch.error = e.what();
    return;
  }
  launch.error = "the skin " + given + " is neither a SWF movie nor a packed skin";
}

}  // namespace

// Stops at the first bad argument, leaving the options read before it set. Order matters for
// --help too: "--help --bad" gives help and no error, while "--bad --help" gives the error and
// help stays false.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;  // the help text, whatever follows
      break;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--toggle") {
      options.toggle = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "--folder") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        options.error = "--folder needs a folder";
        break;
      }
      // Stepping over the value keeps it from being read again as a skin. It is taken even when it
      // starts with '-', so "--folder --watch" names a folder "--watch".
      options.folder = args[++i];
    } else if (arg.empty()) {
      // This test has to come before the next one, because front() on an empty string is
      // undefined.
      options.error = "an empty argument where a skin file was expected";
      break;
    } else if (arg.front() == '-') {
      options.error = "unknown option " + arg;
      break;
    } else if (!options.skin.empty()) {
      // An empty skin means none was given yet, which holds because empty arguments were turned
      // away above.
      options.error = "more than one skin: " + options.skin + " and " + arg;
      break;
    } else {
      options.skin = arg;
    }
  }
  return options;
}

Launch ResolveLaunch(const Options& options, const std::string& executable) {
  Launch launch;
  // The default, which only a packed skin argument overrides. With a movie argument the pack is
  // still the executable.
  launch.pack = executable;
  if (!options.folder.empty()) {
    // The folder is settled before the skin, so --folder wins over the skin's own folder:
    // "--folder /d /s/a.swf" gives folder "/d/" and movie "/s/a.swf". Without --folder it would be
    // "/s/".
    launch.error = FolderProblem(options.folder);
    if (!launch.error.empty()) return launch;
    launch.folder = FullFolder(options.folder);
  }
  if (!options.skin.empty()) {
    ResolveSkin(options.skin, launch);
    if (!launch.error.empty()) return launch;
    // The skin's INI files and downloads land beside it unless --folder says where.
    if (launch.folder.empty()) launch.folder = FolderOf(launch.movie.empty() ? launch.pack : launch.movie);
  }
  return launch;
}

void ApplyLaunch(const Launch& launch, HostBuilder& builder) {
  // Empty fields are not passed on, so the builder keeps its own choice of folder or skin.
  if (!launch.folder.empty()) builder.WithFolder(launch.folder);
  if (!launch.movie.empty()) builder.WithSkin(launch.movie);
  builder.WithPack(launch.pack);  // the skin, and maybe the player library, may travel inside it
}

void PrintCompileError(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  std::fflush(stderr);
}

void PrintTrace(const TraceEvent& e, std::chrono::steady_clock::time_point start) {
  // The moment of printing, not a time stored in the event, so a line printed late shows a later
  // time.
  double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Converts to fractional microseconds, which the formats below round to whole ones: 2 ms prints
  // as 2000us.
  double us = std::chrono::duration<double, std::micro>(e.took).count();
  switch (e.kind) {
    case TraceEvent::Kind::Request:
      // A missing answer is tested before it is dereferenced, and so differs in the output from an
      // answer that is empty text.
      std::fprintf(stderr, "%9.3f request  %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(no reply)");
      break;
    case TraceEvent::Kind::Callback:
      std::fprintf(stderr, "%9.3f callback %8.0fus %s -> %s\n", at, us, e.text.c_str(),
                   e.answer ? e.answer->c_str() : "(failed)");
      break;
    case TraceEvent::Kind::Error:
      // Errors and notes print neither a duration nor an answer, only the time and the text.
      std::fprintf(stderr, "%9.3f error             %s\n", at, e.text.c_str());
      break;
    case TraceEvent::Kind::Note:
      std::fprintf(stderr, "%9.3f note              %s\n", at, e.text.c_str());
      break;
  }
  // Gets each line out at once even where standard error has been given a buffer.
  std::fflush(stderr);
}

}  // namespace gk::program
