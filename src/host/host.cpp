/*
 * Turns what a builder gathered into a running host and takes it down again. Build moves the parts
 * into a Host, binds the GUI loop to the calling thread and only then opens the pack. Start makes
 * the main window, then the hotkey window, and gives both to the application object, while the
 * host keeps plain pointers that FormGone clears. The destructor calls Stop first, so the forms go
 * while everything they use is still there.
 */
#include "host/host.h"

#include <stdexcept>

#include "forms/application.h"
#include "host/flash_loader.h"
#include "host/hotkey_form.h"
#include "host/main_form.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "seam/window_system.h"
#include "seam/ini_file.h"
#include "util/paths.h"

namespace gk {
namespace {

std::span<const std::uint8_t> NoResources(std::string_view type, std::string_view name) {
  throw std::runtime_error("the executable has no resource " + std::string(type) + " " + std::string(name));
}

// The file is opened for this one read; a missing file or key reads as empty, which is no number.
std::optional<std::string> ReadIniValue(const std::string& file, const std::string& section, const std::string& key) {
  return IniFile(file).ReadString(section, key, "");
}

}  // namespace

// The cast is unchecked: it holds only while the current context is a Host.
Host& CurrentHost() { return static_cast<Host&>(HostContext::Current()); }

Host::Host(HostBuilder& builder)
    : HostContext(builder.FFolder.empty() ? RunningExeFolder() : std::move(builder.FFolder), std::move(builder.FTrace)),
      FOwnedPlatform(std::move(builder.FPlatform)),
      FOwnedApplication(std::make_unique<TApplication>()),
      FSkinMovie(std::move(builder.FSkinMovie)),
      FResources(builder.FResources ? std::move(builder.FResources) : NoResources),
      FCommands(builder.FCommands),
      FHotKeyIniReader(builder.FHotKeyIniReader ? std::move(builder.FHotKeyIniReader) : ReadIniValue) {
  // These base-class pointers own nothing; the FOwned members keep the objects alive.
  FPlatform = FOwnedPlatform.get();
  FApplication = FOwnedApplication.get();
  FMovieSource = std::move(builder.FMovieSource);
}

Host::~Host() {
  // Members are destroyed in reverse order, so forms left to the application's destructor would go
  // after the lists of secondary windows they still use. This also runs when Build fails on the
  // pack, with no form made yet.
  Stop();
  FPack.reset();
  // What is still queued for the GUI thread names forms and bridges of this host.
  GuiLoop::Clear();
}

std::span<const std::uint8_t> Host::FindResource(std::string_view type, std::string_view name) const {
  return FResources(type, name);
}

void Host::Start() {
  NativeWindows& windows = Platform().Windows();
  TApplication& app = Application();
  HWND appWindow = app.Handle();
  windows.ShowWindow(appWindow, SW_HIDE);
  windows.SetWindowLong(appWindow, GWL_EXSTYLE, windows.GetWindowLong(appWindow, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  app.Initialize();
  app.SetTitle("zorb");

  auto main = std::make_unique<TMainForm>(*this);
  // Set once the constructor has returned, so MainForm() is still null while the form loads its
  // movies.
  FMainForm = main.get();
  main->Handle();
  app.AddForm(std::move(main));

  auto hotkey = std::make_unique<THotkeyForm>(*this);
  FHotkeyForm = hotkey.get();
  app.AddForm(std::move(hotkey));

  app.ShowMainForm();
}

void Host::Stop() { Application().DestroyForms(); }

// Called from the forms' destructors, so it compares addresses and uses nothing of the form. A
// form that is neither window changes nothing.
void Host::FormGone(const TForm& form) {
  if (static_cast<const TForm*>(FMainForm) == &form) FMainForm = nullptr;
  if (static_cast<const TForm*>(FHotkeyForm) == &form) FHotkeyForm = nullptr;
}

HostBuilder::HostBuilder() = default;
HostBuilder::~HostBuilder() = default;
HostBuilder::HostBuilder(HostBuilder&&) noexcept = default;
HostBuilder& HostBuilder::operator=(HostBuilder&&) noexcept = default;

HostBuilder& HostBuilder::WithPlatform(std::unique_ptr<gk::Platform> platform) {
  FPlatform = std::move(platform);
  return *this;
}

HostBuilder& HostBuilder::WithFolder(std::string folder) {
  FFolder = std::move(folder);
  return *this;
}

HostBuilder& HostBuilder::WithPack(std::string executable) {
  FPack = std::move(executable);
  return *this;
}

HostBuilder& HostBuilder::WithSkin(std::string movie) {
  FSkinMovie = std::move(movie);
  return *this;
}

HostBuilder& HostBuilder::WithResources(ResourceFinder finder) {
  FResources = std::move(finder);
  return *this;
}

HostBuilder& HostBuilder::WithTrace(TraceSink sink) {
  FTrace = std::move(sink);
  return *this;
}

HostBuilder& HostBuilder::WithMovieSource(MovieSource source) {
  FMovieSource = std::move(source);
  return *this;
}

HostBuilder& HostBuilder::WithCommands(std::span<const Command> commands) {
  // Only the span is kept: the array behind it must outlive the host.
  FCommands = commands;
  return *this;
}

HostBuilder& HostBuilder::WithHotKeyIniReader(IniValueReader reader) {
  FHotKeyIniReader = std::move(reader);
  return *this;
}

std::unique_ptr<Host> HostBuilder::Build() {
  // The Host constructor moves the platform out, so a second Build on the same builder ends here.
  if (!FPlatform) throw std::logic_error("a host needs a platform");
  std::optional<std::string> pack = std::move(FPack);
  // Host's constructor is private to its friend HostBuilder, which rules out make_unique.
  std::unique_ptr<Host> host(new Host(*this));
  GuiLoop::BindToCurrentThread();
  // Before any player control: the pack may carry the player library for the platform.
  if (pack) host->FPack = std::make_unique<TFlashLoader>(*pack);
  return host;
}

}  // namespace gk
