// Glimmerkit on Windows: plays the skin beside the executable (or packed into it, or the one
// named on the command line) in a borderless, on-top window, with a tray icon and a global
// hotkey, in the Flash Player ActiveX control. The bridge movie is the executable's resource
// "GLIMMERKIT1" of type "SWF".
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "backends/win32/player/data_execution.h"
#include "backends/win32/win32_api.h"
#include "backends/win32/win32_platform.h"
#include "commands/command_table.h"
#include "forms/application.h"
#include "host/host.h"
#include "programs/command_line.h"
#include "programs/movie_watch.h"
#include "programs/source_movies.h"
#include "util/arguments.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/trace.h"

namespace {

// The executable's own resources, as the host asks for them.
std::span<const std::uint8_t> FindOwnResource(std::string_view type, std::string_view name) {
  std::u16string wideType = gk::text::Utf8ToUtf16(type);
  std::u16string wideName = gk::text::Utf8ToUtf16(name);
  HRSRC found = ::FindResourceW(nullptr, reinterpret_cast<LPCWSTR>(wideName.c_str()),
                                reinterpret_cast<LPCWSTR>(wideType.c_str()));
  HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes)
    throw std::runtime_error("the executable has no resource " + std::string(name) + " of type " + std::string(type));
  return {static_cast<const std::uint8_t*>(bytes), ::SizeofResource(nullptr, found)};
}

// What the program has to say goes to the standard stream when it has one (started from a
// console or a script), else to a message box (started from the desktop).
void Tell(std::FILE* stream, DWORD handle, const std::string& text) {
  HANDLE standard = ::GetStdHandle(handle);
  if (standard && standard != INVALID_HANDLE_VALUE && ::GetFileType(standard) != FILE_TYPE_UNKNOWN) {
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
    return;
  }
  std::u16string wide = gk::text::Utf8ToUtf16(text);
  ::MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(wide.c_str()), L"Glimmerkit", MB_OK | MB_ICONINFORMATION);
}

void TellError(const std::string& text) { Tell(stderr, STD_ERROR_HANDLE, "glimmerkit: " + text + "\n"); }

// OLE for the player controls, for as long as the program runs.
class OleSession {
 public:
  OleSession() : FResult(::OleInitialize(nullptr)) {}
  ~OleSession() {
    if (SUCCEEDED(FResult)) ::OleUninitialize();
  }
  bool Ok() const { return SUCCEEDED(FResult); }

 private:
  HRESULT FResult;
};

// Data execution prevention on unless the player library runs from memory; the host is built, so
// a pack has handed its library over, and no movie has started nor anything been downloaded.
void ChooseProcessDep(const gk::win32::Win32Platform& platform) {
  const gk::win32::DepChoice choice =
      gk::win32::ChooseDataExecutionPrevention(platform.PlayerLibraryOrigin(), gk::win32::ProcessDepSwitch());
  if (!choice.Note.empty()) gk::Trace::Emit({gk::TraceEvent::Kind::Error, choice.Note});
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const gk::program::Options options = gk::program::ParseOptions(gk::Utf8Arguments(argc, argv));
  if (!options.error.empty()) {
    TellError(options.error + "\n\n" + gk::program::kHelp);
    return 2;
  }
  if (options.help) {
    Tell(stdout, STD_OUTPUT_HANDLE, gk::program::kHelp);
    return 0;
  }
  // On Windows the hotkey is the system's own; there is no running instance to ask.
  if (options.toggle) {
    TellError("--toggle is for Linux desktops; on Windows the hotkey always works");
    return 2;
  }
  const gk::program::Launch launch = gk::program::ResolveLaunch(options, gk::ExePath());
  if (!launch.error.empty()) {
    TellError(launch.error);
    return 2;
  }
  // A skin's source is compiled before any window, so that its errors are all the author sees.
  // Started from the desktop, it has no console for that error: it says it in a message box.
  gk::program::SourceMovies sources;
  sources.OnError = [](const std::string&, const std::string& error) { Tell(stderr, STD_ERROR_HANDLE, error + "\n"); };
  if (gk::program::IsSource(launch.movie) && !sources.Compile(launch.movie).empty()) return 2;
  // Later errors show in the watch's error window; a message box for each would stop the loop.
  sources.OnError = [](const std::string&, const std::string& error) { gk::program::PrintCompileError(error); };
  OleSession ole;
  if (!ole.Ok()) {
    TellError("cannot start: OLE did not initialise");
    return 1;
  }
  auto platform = std::make_unique<gk::win32::Win32Platform>();
  const gk::win32::Win32Platform& win32 = *platform;
  gk::win32::Win32Desktop& desktop = platform->Desktop();
  gk::HostBuilder builder;
  builder.WithPlatform(std::move(platform)).WithResources(FindOwnResource).WithCommands(gk::CommandTable());
  gk::program::ApplyLaunch(launch, builder);
  builder.WithMovieSource([&sources](const std::string& path) { return sources.MovieFor(path); });
  std::unique_ptr<gk::program::MovieWatch> watch;
  if (options.watch) watch = gk::program::SystemMovieWatch(sources);
  if (options.trace) builder.WithTrace([start](const gk::TraceEvent& e) { gk::program::PrintTrace(e, start); });
  std::unique_ptr<gk::Host> host;
  try {
    host = builder.Build();
    ChooseProcessDep(win32);
    host->Start();
  } catch (const std::exception& e) {
    TellError(std::string("cannot start: ") + e.what());
    return 1;
  }
  desktop.RunMessageLoop([&host] { return host->Application().Terminated(); });
  host->Stop();
  watch.reset();
  host.reset();
  return 0;
}
