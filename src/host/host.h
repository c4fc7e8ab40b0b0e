#pragma once
// The host: everything one run of the program shares, made by a HostBuilder and gone with it.
// It owns the platform backend, the application object with its forms, the pack reader, and the
// state movies share (saved values, network settings), and it knows the windows the commands act
// on (the main window, the hotkey window, the lists of secondary windows).
//
// The console, the Linux program and every test build one; nothing of it outlives it, so the
// next one starts afresh. Its windows are made with it in hand, and hand it to their bridges,
// which hand it to each command handler (CommandContext). The layers below the host, reached
// with no host in hand, see it as a HostContext (util/host_context.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/command.h"
#include "host/net_settings.h"
#include "host/saved_values.h"
#include "host/bridge_movie.h"
#include "util/host_context.h"
#include "util/trace.h"

namespace gk {

class Platform;
class TApplication;
class TFlashLoader;
class TForm;
class TMainForm;
class THotkeyForm;
class TFlashForm;
class TTransparentFlashForm;

// Reads the text of a key of an INI file, or nothing when the file or the key is missing.
using IniValueReader = std::function<std::optional<std::string>(const std::string& file, const std::string& section,
                                                                const std::string& key)>;

class HostBuilder;

class Host final : public HostContext {
 public:
  // Frees the forms that are left, drops the GUI loop's pending work, then the rest.
  ~Host();

  // ---- What it was built with ----
  // The pack reader of the executable it was given, or none (then the skin is "skin.swf").
  TFlashLoader* Pack() const { return FPack.get(); }
  // The skin movie the main window plays instead of the pack's or "skin.swf"; empty: none.
  const std::string& SkinMovie() const { return FSkinMovie; }
  // The executable's resource of this type and name; throws when there is none.
  std::span<const std::uint8_t> FindResource(std::string_view type, std::string_view name) const;
  // The commands movies can call.
  std::span<const Command> Commands() const { return FCommands; }
  // What a bridge of this host is made with: the host, its platform and its commands.
  gk::BridgeServices BridgeServices() { return {*this, Platform(), FCommands}; }
  // The reader of "Glimmerkit.ini" for the hotkey window.
  const IniValueReader& HotKeyIniReader() const { return FHotKeyIniReader; }

  // ---- Start and stop, around the desktop's message loop ----
  // Start-up in its order: the application window hidden and kept off the taskbar, the title
  // "zorb", the main window (bridge movie, then the skin), the hotkey window, and the main window
  // shown as the loop starts. Throws when the main window cannot be made.
  void Start();
  // After the loop has ended (the main window was closed): the windows are destroyed, the main
  // window's destruction freeing its bridge and every secondary window.
  void Stop();

  // ---- The windows the commands act on ----
  TMainForm* MainForm() const { return FMainForm; }
  THotkeyForm* HotkeyForm() const { return FHotkeyForm; }
  // The open secondary windows of each class, in order of creation.
  std::vector<TFlashForm*>& FlashForms() { return FFlashForms; }
  std::vector<TTransparentFlashForm*>& TransparentFlashForms() { return FTransparentFlashForms; }
  // A form going away: the main or the hotkey window is then no more.
  void FormGone(const TForm& form);

  // ---- What the movies share ----
  std::vector<TSaveValue>& SavedValues() { return FSavedValues; }
  gk::NetSettings& NetSettings() { return FNetSettings; }

 private:
  friend class HostBuilder;
  Host(HostBuilder& builder);

  // Declared first, destroyed last: everything below may still use the platform when it goes.
  std::unique_ptr<gk::Platform> FOwnedPlatform;
  std::unique_ptr<TApplication> FOwnedApplication;
  std::unique_ptr<TFlashLoader> FPack;
  std::string FSkinMovie;
  ResourceFinder FResources;
  std::span<const Command> FCommands;
  IniValueReader FHotKeyIniReader;
  TMainForm* FMainForm = nullptr;
  THotkeyForm* FHotkeyForm = nullptr;
  std::vector<TFlashForm*> FFlashForms;
  std::vector<TTransparentFlashForm*> FTransparentFlashForms;
  std::vector<TSaveValue> FSavedValues;
  gk::NetSettings FNetSettings;
};

// The running host; throws std::logic_error when none runs. For the programs and tests that hold
// no host of their own; the host's windows and the command handlers are handed theirs.
Host& CurrentHost();

// Gathers what a host is made of, then makes it. Only the platform is required.
class HostBuilder {
 public:
  HostBuilder();
  ~HostBuilder();
  HostBuilder(HostBuilder&&) noexcept;
  HostBuilder& operator=(HostBuilder&&) noexcept;

  // The backend: the simulated desktop, the Linux desktop or the Windows desktop.
  HostBuilder& WithPlatform(std::unique_ptr<Platform> platform);
  // The folder movie paths and "Glimmerkit.ini" are relative to; the running executable's
  // folder unless given.
  HostBuilder& WithFolder(std::string folder);
  // The executable whose appended pack is read (the product's own executable); none unless given.
  HostBuilder& WithPack(std::string executable);
  // A skin movie (a full path) the main window plays instead of the pack's main movie or
  // "skin.swf": a skin chosen when the program is started. None unless given.
  HostBuilder& WithSkin(std::string movie);
  // Where resources (the bridge movie) come from; without it, every movie window fails to come up.
  HostBuilder& WithResources(ResourceFinder finder);
  // Where trace events go; nothing is traced unless given.
  HostBuilder& WithTrace(TraceSink sink);
  // Where movies loaded by path come from when the program makes them (util/host_context.h);
  // their files unless given.
  HostBuilder& WithMovieSource(MovieSource source);
  // The commands movies can call.
  HostBuilder& WithCommands(std::span<const Command> commands);
  // The reader of "Glimmerkit.ini" for the hotkey window; the INI file unless given.
  HostBuilder& WithHotKeyIniReader(IniValueReader reader);

  // Makes the host the running one, with the calling thread as its GUI thread, then opens the
  // pack (which may hand the platform a player library). Throws std::logic_error without a
  // platform or while another host runs, and PackError when the pack cannot be read.
  std::unique_ptr<Host> Build();

 private:
  friend class Host;
  std::unique_ptr<Platform> FPlatform;
  std::string FFolder;
  std::optional<std::string> FPack;
  std::string FSkinMovie;
  ResourceFinder FResources;
  TraceSink FTrace;
  MovieSource FMovieSource;
  std::span<const Command> FCommands;
  IniValueReader FHotKeyIniReader;
};

}  // namespace gk
