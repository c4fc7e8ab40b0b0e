// SaveValue and LoadValue: one table for the whole host, shared by every bridge.
#include <gtest/gtest.h>

#include <memory>

#include "bridge/bridge_fixture.h"
#include "host/saved_values.h"
#include "seam/platform.h"

namespace gk {
namespace {
using test::Invoke;
using test::Num;
using test::Str;

// Adds a second movie window to the one of BridgeTest. Both bridges get their services from the
// same host, so what one saves the other can load.
class SavedValuesTest : public test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // A second movie window: its own player control and bridge.
    otherFlash = std::make_unique<TTransparentFlashPlayerControl>(CurrentPlatform().CreatePlayer());
    otherBridge = std::make_unique<TXML>(otherFlash.get(), host->BridgeServices());
    // The bridge is looked up at the time of a call, so CallOther may be used only while
    // otherBridge is set.
    otherFlash->OnFlashCall = [this](const std::string& request) { return otherBridge->HandleCall(request); };
  }
  void TearDown() override {
    // The bridge goes first because it was given a plain pointer to the control, and both go
    // before the base takes down what they were built on.
    otherBridge.reset();
    otherFlash.reset();
    BridgeTest::TearDown();
  }
  std::optional<std::string> CallOther(const std::string& request) {
    return sim::SimPlayer::Of(*otherFlash).Deliver(request);
  }
  std::unique_ptr<TTransparentFlashPlayerControl> otherFlash;
  std::unique_ptr<TXML> otherBridge;
};

TEST_F(SavedValuesTest, ANameHoldsItsLatestTextForEveryBridge) {
  EXPECT_EQ(Call(Invoke("SaveValue", {Str("a"), Str("1")})), std::nullopt);
  Call(Invoke("SaveValue", {Str("a"), Str("2")}));
  EXPECT_EQ(CallOther(Invoke("LoadValue", {Str("a")})), "<string>2</string>");
  EXPECT_EQ(host->SavedValues().size(), 1u);
}

TEST_F(SavedValuesTest, NamesDifferInLetterCase) {
  CallOther(Invoke("SaveValue", {Str("Score"), Num("10")}));
  Call(Invoke("SaveValue", {Str("score"), Num("20")}));
  // The value was saved as a number, but the table holds text, so it comes back as a string.
  EXPECT_EQ(Call(Invoke("LoadValue", {Str("Score")})), "<string>10</string>");
  EXPECT_EQ(Call(Invoke("LoadValue", {Str("score")})), "<string>20</string>");
  ASSERT_EQ(host->SavedValues().size(), 2u);
  EXPECT_EQ(host->SavedValues()[0].Name, "Score");  // in the order first saved
}

TEST_F(SavedValuesTest, RepliesAndGuards) {
  Call(Invoke("SaveValue", {Str("empty"), "<string/>"}));
  Call(Invoke("SaveValue", {Str("xml"), Str("a<b")}));
  Call(Invoke("SaveValue", {Str("cn"), Str("中文")}));
  // A saved empty text answers undefined, whereas an unknown name or a wrong number of arguments
  // gives no reply at all.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {Invoke("LoadValue", {Str("empty")}), "<undefined/>"},
      {Invoke("LoadValue", {Str("xml")}), "<string>a&lt;b</string>"},
      {Invoke("LoadValue", {Str("cn")}), "<string>中文</string>"},
      {Invoke("LoadValue", {Str("never")}), std::nullopt},
      {Invoke("LoadValue", {Str("xml"), Str("x")}), std::nullopt},
  };
  for (const auto& [request, reply] : cases) EXPECT_EQ(Call(request), reply) << request;

  Call(Invoke("SaveValue", {Str("lonely")}));
  EXPECT_EQ(Call(Invoke("LoadValue", {Str("lonely")})), std::nullopt);
  // The call with a name but no value added nothing: only empty, xml and cn are there.
  EXPECT_EQ(host->SavedValues().size(), 3u);
}

TEST_F(SavedValuesTest, AValueThatIsNotATextLeavesTheTableAlone) {
  // A string element with a child element inside is not plain text; the call is dropped with one
  // traced error.
  Call(Invoke("SaveValue", {Str("a"), "<string>x<b/></string>"}));
  EXPECT_TRUE(host->SavedValues().empty());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SavedValuesTest, TheTableOutlivesTheBridges) {
  CallOther(Invoke("SaveValue", {Str("kept"), Str("yes")}));
  // The bridge that saved the value is gone before the other one loads it, so the table cannot
  // belong to a bridge.
  otherBridge.reset();
  EXPECT_EQ(Call(Invoke("LoadValue", {Str("kept")})), "<string>yes</string>");
}

}  // namespace
}  // namespace gk
