// The example skin of docs/skin-authors.md, compiled by gkswf, played with the real bridge movie
// in the test AVM1 machine whose ExternalInterface talks to a host on the simulated desktop: the
// skin's requests reach the real commands, and the host's callbacks run the skin's functions.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "avm1_machine.h"
#include "backends/sim/sim_desktop.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"
#include "commands/command_table.h"
#include "compile_and_run.h"
#include "host/host.h"
#include "host/main_form.h"
#include "protocol/external_interface.h"
#include "resource_table.h"
#include "seam/platform.h"
#include "support/callbacks.h"
#include "support/temp_folder.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

// A value as the player encodes it in a request or a response.
std::string Encode(const Value& v) {
  if (auto s = std::get_if<std::string>(&v)) return EncodeString(*s);
  if (std::holds_alternative<double>(v)) return EncodeNumberText(Machine::ToString(v));
  if (auto b = std::get_if<bool>(&v)) return EncodeBool(*b);
  if (std::holds_alternative<Null>(v)) return "<null/>";
  return EncodeUndefined();
}

Value Decode(const Argument& a) {
  if (a.kind == "string") return a.text;
  if (a.kind == "number") return std::stod(a.text);
  if (a.kind == "true" || a.kind == "false") return a.kind == "true";
  return Undefined{};
}

// The arguments of an invoke text, read by the host's own parser.
std::vector<Value> ArgumentsOf(const std::string& invoke) {
  const Arguments arguments = DecodeCallback(invoke).arguments;
  std::vector<Value> values;
  for (int i = 0; i < arguments.Count(); ++i) values.push_back(Decode({arguments.Kind(i), arguments.Text(i)}));
  return values;
}

// What a player gives the movie for a reply: its one value, or undefined when there is none.
Value ReplyValue(const std::optional<std::string>& reply) {
  if (!reply) return Undefined{};
  return ArgumentsOf("<invoke name=\"r\"><arguments>" + *reply + "</arguments></invoke>").at(0);
}

class SkinExample : public ::testing::Test {
 protected:
  void SetUp() override {
    FHost = HostBuilder()
                .WithPlatform(std::make_unique<sim::SimPlatform>())
                .WithFolder(FFolder.string())
                .WithCommands(CommandTable())
                .WithResources([](std::string_view type, std::string_view name) {
                  return gk::resources::FindResource(type, name);
                })
                .Build();
    FHost->Start();
  }

  void TearDown() override {
    FMachine.reset();
    FHost.reset();
  }

  // The main window's player runs the bridge movie, then the skin.
  void PlaySkin() {
    sim::SimPlayer& player = sim::SimPlayer::Of(*FHost->MainForm()->flash);
    FMachine = std::make_unique<Machine>();
    auto ei = FMachine->NewExternalInterface();
    ei->props["call"] = FMachine->NewNative([&player](const Value&, const std::vector<Value>& args) -> Value {
      std::string encoded;
      for (std::size_t i = 1; i < args.size(); ++i) encoded += Encode(args[i]);
      return ReplyValue(player.Deliver(EncodeInvoke(Machine::ToString(args.at(0)), encoded)));
    });
    ei->props["addCallback"] =
        FMachine->NewNative([this, &player](const Value&, const std::vector<Value>& args) -> Value {
          Value function = args.at(2);
          player.Register(Machine::ToString(args.at(0)), [this, function](const std::string& request) {
            return Encode(FMachine->Call(function, Null{}, ArgumentsOf(request)));
          });
          return true;
        });
    FMachine->RunFrameScript(FrameScriptOf(ReadSwf(gk::resources::FindResource("SWF", "GLIMMERKIT1"))));
    FMachine->RunFrameScript(FrameScriptOf(ReadSwf(ReadBytes(GK_EXAMPLE_SKIN_MOVIE))));
  }

  void Click() {
    HWND main = FHost->MainForm()->Handle();
    sim::Desktop().MouseDown(main, MouseButton::Left, {10, 10});
    sim::Desktop().MouseUp(main, MouseButton::Left, {10, 10});
  }

  TempFolder FTemp;
  const std::filesystem::path& FFolder = FTemp.Dir();
  std::unique_ptr<Host> FHost;
  std::unique_ptr<Machine> FMachine;
};

TEST_F(SkinExample, SizesAndPlacesItsWindowAndCountsClicksInItsIniFile) {
  PlaySkin();
  TMainForm& main = *FHost->MainForm();
  EXPECT_EQ(main.ClientWidth(), 200);
  EXPECT_EQ(main.ClientHeight(), 100);
  EXPECT_EQ(main.Left(), CurrentPlatform().Metrics().GetWorkArea().Width() - 220);
  EXPECT_EQ(main.Top(), 20);

  Click();
  Click();
  EXPECT_EQ(main.Caption(), "Clicks: 2");
  EXPECT_NE(ReadText(FFolder / "example.ini").find("Clicks=2"), std::string::npos);

  // Played again, the skin starts from the count it saved.
  PlaySkin();
  Click();
  EXPECT_EQ(main.Caption(), "Clicks: 3");
}

TEST(SkinExampleText, TheReferenceShowsTheTestedSource) {
  std::string doc = ReadText(GK_SOURCE_DIR "/docs/skin-authors.md");
  const std::string open = "```actionscript\n";
  std::size_t start = doc.find(open);
  ASSERT_NE(start, std::string::npos) << "no ActionScript block";
  start += open.size();
  std::size_t end = doc.find("```", start);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(doc.substr(start, end - start), ReadText(GK_SOURCE_DIR "/tests/tools/example_skin.as"));
}

}  // namespace
}  // namespace gk::test
