// Where players come from and what they are given: the fake library found by class id, the
// settings every movie window's control starts with, movies from memory and from files, and the
// play operations.
#include <gmock/gmock.h>

#include "backends/win32/win32_api.h"

#include <fstream>

#include "backends/win32/wide_text.h"
#include "player_fixture.h"
#include "support/temp_folder.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

class MovieLoadingTest : public PlayerTest {};

TEST_F(MovieLoadingTest, APlayerFromALibraryFileStartsWithTheMovieWindowSettings) {
  MakeControl();
  EXPECT_THAT(Journal(), IsSupersetOf({"InitNew", "set WMode=window", "set Menu=True", "set Scale=ShowAll",
                                       "set Quality2=High", "set Loop=True", "set Playing=False",
                                       "set BackgroundColor=-1", "set AllowScriptAccess=always"}));
}

TEST_F(MovieLoadingTest, ALibraryThatCannotServeThePlayerIsAPlayerError) {
  EXPECT_THROW(FlashPlayerSource::FromFile("no-such-player.dll"), PlayerError);
  // A real library without the class factory: the system's own.
  EXPECT_THROW(FlashPlayerSource::FromFile("kernel32.dll"), PlayerError);
}

TEST_F(MovieLoadingTest, MoviesFromMemoryArePassedWholeToThePlayer) {
  MakeControl();
  const std::vector<std::uint8_t> swf = {'F', 'W', 'S', 8, 12, 0, 0, 0, 0x78, 0x00, 0x05, 0x5F};
  FControl->LoadMovieFromStream(swf);
  FControl->LoadMovieFromStream(Script("answer Loaded <true/>\n"));
  std::vector<std::string> journal = Journal();
  EXPECT_THAT(journal, Contains("load swf 12"));
  EXPECT_THAT(journal, Contains("load script"));
  EXPECT_EQ(FControl->CallFunction(Invoke("Loaded")), "<true/>");
}

TEST_F(MovieLoadingTest, AMovieFileIsGivenByItsPathAndAnEmptyPathUnloads) {
  MakeControl();
  TempFolder folder;
  std::wstring widePath = (folder.Dir() / L"gk player movie \x00e9.swf").wstring();
  std::string path = Narrow(std::wstring_view(widePath.data(), widePath.size()));
  {
    std::ofstream out(widePath.c_str(), std::ios::binary);
    std::vector<std::uint8_t> movie = Script("answer FromFile <string>yes</string>\n");
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
  }
  FControl->SetMovie(path);
  EXPECT_EQ(FControl->CallFunction(Invoke("FromFile")), "<string>yes</string>");
  FControl->SetMovie("");
  EXPECT_THROW(FControl->CallFunction(Invoke("FromFile")), PlayerError);
  std::vector<std::string> journal = Journal();
  EXPECT_THAT(journal, Contains("set Movie=" + path));
  EXPECT_THAT(journal, Contains("unload"));
}

TEST_F(MovieLoadingTest, PlayOperationsReachThePlayer) {
  MakeControl();
  FControl->Play();
  FControl->Stop();
  FControl->StopPlay();
  FControl->Rewind();
  FControl->GotoFrame(1);
  FControl->GotoFrame(7);
  std::vector<std::string> journal = Journal();
  // The control counts frames from 1, the ActiveX control from 0.
  EXPECT_THAT(journal, IsSupersetOf({"Play", "Stop", "Rewind", "GotoFrame 0", "GotoFrame 6"}));
  EXPECT_THAT(journal, Not(Contains("GotoFrame 1")));
}

}  // namespace
}  // namespace gk::test
