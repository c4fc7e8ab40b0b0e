// The player library loaded from memory, as the executable's pack hands it over: the fake
// library's bytes, released once the source is made, serve players like the file does.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "backends/win32/wide_text.h"
#include "player_fixture.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using ::testing::Contains;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(Widen(path).c_str(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MemorySourceTest : public PlayerTest {};

TEST_F(MemorySourceTest, ALibraryImageInMemoryServesPlayersAfterItsBytesAreGone) {
  std::shared_ptr<FlashPlayerSource> source;
  {
    std::vector<std::uint8_t> image = FileBytes(FakeFlashPath());
    ASSERT_FALSE(image.empty());
    source = FlashPlayerSource::FromImage(image);
  }
  MakeControl(source);
  FControl->OnFlashCall = [](const std::string&) -> std::optional<std::string> { return "<true/>"; };
  FControl->LoadMovieFromStream(Script("send " + Invoke("Ready") + "\nanswer Echo <string>memory</string>\n"));
  FControl->Play();
  EXPECT_EQ(FControl->CallFunction(Invoke("Echo")), "<string>memory</string>");
  EXPECT_THAT(Journal(), Contains("reply <true/>"));
}

TEST_F(MemorySourceTest, BytesThatAreNoLibraryAreAPlayerError) {
  std::vector<std::uint8_t> notALibrary = Script("answer Echo <undefined/>\n");
  EXPECT_THROW(FlashPlayerSource::FromImage(notALibrary), PlayerError);
}

}  // namespace
}  // namespace gk::test
