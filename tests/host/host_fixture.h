#pragma once
// The host started on the simulated desktop, in a temporary executable folder, with a bridge
// movie resource of its own; helpers speak as the movies and the user do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"
#include "commands/command_table.h"
#include "forms/application.h"
#include "host/flash_form.h"
#include "host/flash_loader.h"
#include "host/host.h"
#include "host/hotkey_form.h"
#include "host/main_form.h"
#include "host/transparent_flash_form.h"
#include "protocol/external_interface.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "support/requests.h"
#include "support/temp_folder.h"
#include "util/paths.h"
#include "util/trace.h"

namespace gk::test {

inline const std::vector<std::uint8_t>& FakeBridgeMovie() {
  static const std::vector<std::uint8_t> bytes = {'F', 'W', 'S', 8, 1, 2, 3};
  return bytes;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = Builder().Build();
    if (StartsHost()) host->Start();
  }

  void TearDown() override { host.reset(); }

  // What the fixture's host is made of: the simulated desktop, the temporary folder, a bridge
  // movie resource of its own (while bridgeMovieMissing is false), the errors of the trace
  // collected in errors, and no pack.
  HostBuilder Builder() {
    HostBuilder builder;
    builder.WithPlatform(std::make_unique<sim::SimPlatform>())
        .WithFolder(exeFolder.string())
        .WithCommands(CommandTable())
        .WithResources([this](std::string_view type, std::string_view name) -> std::span<const std::uint8_t> {
          if (type != "SWF" || name != "GLIMMERKIT1" || bridgeMovieMissing)
            throw std::runtime_error("no such resource");
          return FakeBridgeMovie();
        })
        .WithTrace([this](const TraceEvent& e) {
          if (e.kind == TraceEvent::Kind::Error) errors.push_back(e.text);
        });
    return builder;
  }
  // Destroys the host and builds the next one (not started).
  void Rebuild(HostBuilder& builder) {
    host.reset();
    host = builder.Build();
  }
  void Rebuild(HostBuilder&& builder) { Rebuild(builder); }

  // Tests of start-up itself start the host on their own.
  virtual bool StartsHost() const { return true; }

  TMainForm* MainForm() const { return host->MainForm(); }
  THotkeyForm* HotkeyForm() const { return host->HotkeyForm(); }
  std::vector<TFlashForm*>& FlashForms() const { return host->FlashForms(); }
  std::vector<TTransparentFlashForm*>& TransparentFlashForms() const { return host->TransparentFlashForms(); }

  sim::SimDesktop& Desk() { return sim::Desktop(); }
  // The message boxes shown so far (the error box of window, tray and menu events among them).
  static const std::vector<sim::SimPlatform::ShownMessage>& Boxes() {
    return dynamic_cast<sim::SimPlatform&>(CurrentPlatform()).messages;
  }
  static sim::SimPlayer& Player(TMovieForm& form) { return sim::SimPlayer::Of(*form.flash); }
  static std::optional<std::string> Call(TMovieForm& form, const std::string& request) {
    return Player(form).Deliver(request);
  }
  std::optional<std::string> CallMain(const std::string& request) { return Call(*MainForm(), request); }
  static int Number(const std::optional<std::string>& reply) {
    if (!reply || reply->rfind("<number>", 0) != 0) throw std::runtime_error("not a number reply");
    return std::stoi(reply->substr(8));
  }
  // A window made through the main window's movie; gives back its form.
  template <class Form>
  Form& Made(const std::string& command, const std::string& title = "W", int left = 10, int top = 20, int w = 300,
             int h = 200, const std::string& movie = "w.swf") {
    auto reply = CallMain(Invoke(command, {Str(title), Num(std::to_string(left)), Num(std::to_string(top)),
                                           Num(std::to_string(w)), Num(std::to_string(h)), Str(movie)}));
    auto* form = dynamic_cast<Form*>(FindForm(static_cast<HWND>(Number(reply))));
    if (!form) throw std::runtime_error("no window was made");
    return *form;
  }
  std::string Exe(const std::string& relative) { return ExeFolder() + relative; }
  const sim::SimWindow& Native(TForm& form) { return *Desk().Window(form.Handle()); }

  TempFolder folder;
  const std::filesystem::path& exeFolder = folder.Dir();
  std::vector<std::string> errors;
  bool bridgeMovieMissing = false;
  std::unique_ptr<Host> host;
};

}  // namespace gk::test
