// The movie's calls to the host and the host's calls into the movie, through the real container
// and the fake player: FlashCall events reach the control's DeliverFlashCall while the movie
// waits, and the reply goes back with SetReturnValue before the event returns.
#include <gmock/gmock.h>

#include "player_fixture.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class FlashCallTest : public PlayerTest {};

TEST_F(FlashCallTest, TheMoviesCallReachesTheHostAndItsReplyReturnsWithIt) {
  struct Case {
    std::string Request;
    std::optional<std::string> Reply;
    std::string Journaled;
  };
  // This request holds characters of two and three UTF-8 bytes, so the comparison below also shows
  // that text beyond ASCII reaches the host unchanged.
  const std::string text =
      "<invoke name=\"SetTitle\" returntype=\"xml\"><arguments><string>h\xC3\xA9llo \xE2\x98\x83"
      "</string></arguments></invoke>";
  for (const Case& c :
       {Case{Invoke("GetWidth"), "<number>300</number>", "reply <number>300</number>"},
        Case{text, std::nullopt, "no reply"},
        Case{Invoke("GetTitle"), "<string>\xE2\x98\x83</string>", "reply <string>\xE2\x98\x83</string>"}}) {
    SCOPED_TRACE(c.Request);
    MakeControl();
    std::vector<std::string> seen;
    FControl->OnFlashCall = [&](const std::string& request) {
      seen.push_back(request);
      // InCall holds only if the control marks the call before it runs the handler.
      EXPECT_TRUE(FControl->InCall());
      return c.Reply;
    };
    FControl->LoadMovieFromStream(Script("send " + c.Request + "\n"));
    FControl->Play();
    // ElementsAre demands exactly one call, so a request delivered twice fails as well as a
    // changed one.
    EXPECT_THAT(seen, ElementsAre(c.Request));
    EXPECT_THAT(Journal(), Contains(c.Journaled));
  }
}

TEST_F(FlashCallTest, TheHostCallsBackIntoTheMovieWhileTheMoviesCallWaits) {
  MakeControl();
  std::string inner;
  FControl->OnFlashCall = [&](const std::string&) -> std::optional<std::string> {
    // This runs while Play is still on the stack: Play sends Outer, the handler starts, and
    // CallFunction enters the movie again before Outer has its reply.
    inner = FControl->CallFunction(Invoke("Inner"));
    return "<string>outer</string>";
  };
  FControl->LoadMovieFromStream(Script("send " + Invoke("Outer") + "\nanswer Inner <string>inner</string>\n"));
  FControl->Play();
  EXPECT_EQ(inner, "<string>inner</string>");
  std::vector<std::string> journal = Journal();
  auto call = std::find(journal.begin(), journal.end(), "call Inner");
  auto reply = std::find(journal.begin(), journal.end(), "reply <string>outer</string>");
  ASSERT_NE(call, journal.end());
  // The inner call stands before the outer reply in the journal, which shows that it ran during
  // the wait and not after it.
  EXPECT_LT(call, reply);
}

TEST_F(FlashCallTest, TheMovieCallsTheHostFromInsideAFunctionTheHostCalled) {
  MakeControl();
  // The return type is spelled out because the two returns, a literal and nullopt, have no common
  // type to deduce.
  FControl->OnFlashCall = [](const std::string& request) -> std::optional<std::string> {
    if (request == Invoke("GetLeft")) return "<number>12</number>";
    return std::nullopt;
  };
  // Each relay line names a function whose call sends the given request to the host. Calling Ask
  // therefore sends GetLeft, and the host's 12 comes back as the result of Ask.
  FControl->LoadMovieFromStream(Script("relay Ask " + Invoke("GetLeft") + "\nrelay Quiet " + Invoke("Hide") + "\n"));
  EXPECT_EQ(FControl->CallFunction(Invoke("Ask")), "<number>12</number>");
  // A host that gives no reply shows up in the movie's function as undefined, not as an error.
  EXPECT_EQ(FControl->CallFunction(Invoke("Quiet")), "<undefined/>");
}

TEST_F(FlashCallTest, CallFunctionAnswersWithTheMoviesFunctionOrFailsWithoutOne) {
  MakeControl();
  FControl->LoadMovieFromStream(Script("answer StartDrag <undefined/>\nanswer Count <number>3</number>\n"));
  EXPECT_EQ(FControl->CallFunction(Invoke("StartDrag")), "<undefined/>");
  EXPECT_EQ(FControl->CallFunction(Invoke("Count")), "<number>3</number>");
  EXPECT_THROW(FControl->CallFunction(Invoke("NeverRegistered")), PlayerError);
  // The failed call is journaled too, so the error comes after the request has reached the player.
  EXPECT_THAT(Journal(), Contains("call NeverRegistered"));
}

}  // namespace
}  // namespace gk::test
