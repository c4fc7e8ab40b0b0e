// The watch on the simulated desktop: a skin played from its source opens a second window
// whose movie is made from note.as and a third that plays a movie file; each save plays again
// in exactly the windows that play the saved file, a source with an error leaves the old movie
// and shows its first error line in a window of its own until a save compiles. The file watch
// itself is the test's: it records what is watched, and the test says what was saved.
#include <string>
#include <vector>

#include "host/host_fixture.h"
#include "programs/compile_error_form.h"
#include "programs/movie_watch.h"
#include "programs/source_movies.h"

namespace gk::program {
namespace {

using gk::test::HostTest;

class RecordedWatch : public FileWatch {
 public:
  explicit RecordedWatch(std::vector<std::string>& added) : FAdded(added) {}
  void Add(const std::string& file) override { FAdded.push_back(file); }

 private:
  std::vector<std::string>& FAdded;
};

class MovieWatchTest : public HostTest {
 protected:
  bool StartsHost() const override { return false; }

  void SetUp() override {
    HostTest::SetUp();
    Write("skin.as", "GK.SetTitle(\"skin\");\n");
    Write("note.as", "GK.SetTitle(\"note\");\n");
    Write("plain.swf", std::string("FWS\x08\x0C\0\0\0 movie", 13));
    watch = std::make_unique<MovieWatch>(sources,
                                         [this](SavedHandler) { return std::make_unique<RecordedWatch>(watched); });
    Rebuild(Builder().WithSkin(Exe("skin.as")).WithMovieSource([this](const std::string& path) {
      return sources.MovieFor(path);
    }));
    host->Start();
    note = &Made<TTransparentFlashForm>("NewWindowTransparent", "note", 10, 20, 80, 60, "note.swf");
    plain = &Made<TFlashForm>("NewWindow", "plain", 10, 20, 80, 60, "plain.swf");
  }

  void TearDown() override {
    watch.reset();  // its error window before the host
    HostTest::TearDown();
  }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(exeFolder / name, std::ios::binary | std::ios::trunc) << text;
  }
  static std::vector<std::string> Loads(TMovieForm& form) { return Player(form).Loads(); }

  SourceMovies sources;
  std::vector<std::string> watched;
  std::unique_ptr<MovieWatch> watch;
  TTransparentFlashForm* note = nullptr;
  TFlashForm* plain = nullptr;
};

TEST_F(MovieWatchTest, EveryFileAWindowPlaysIsWatchedAndItsSourceCompiled) {
  EXPECT_EQ(watched, (std::vector<std::string>{Exe("skin.as"), Exe("note.as"), Exe("plain.swf")}));
  EXPECT_EQ(Loads(*MainForm()).back().rfind("stream:", 0), 0u) << "the skin, compiled";
  EXPECT_EQ(Loads(*note).back().rfind("stream:", 0), 0u) << "note.swf made from note.as";
  EXPECT_EQ(Loads(*plain).back(), Exe("plain.swf"));
  EXPECT_EQ(note->flash->Movie(), Exe("note.swf")) << "the window still plays the path the skin named";
}

TEST_F(MovieWatchTest, ASaveReloadsTheWindowsThatPlayTheFileFromTheirFirstFrame) {
  const auto mainLoads = Loads(*MainForm()).size(), plainLoads = Loads(*plain).size();
  const std::vector<std::uint8_t> before = Player(*note).LastStream();
  Player(*note).Deliver(gk::test::Invoke("SetTitle", {gk::test::Str("moved by the skin")}));
  Write("note.as", "GK.SetTitle(\"note, saved again\");\n");
  watch->Saved(Exe("note.as"));
  EXPECT_NE(Player(*note).LastStream(), before);
  const std::vector<std::string>& ops = Player(*note).Operations();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(ops.end() - 2, ops.end()), (std::vector<std::string>{"GotoFrame 1", "Play"}));
  EXPECT_EQ(Loads(*MainForm()).size(), mainLoads);
  EXPECT_EQ(Loads(*plain).size(), plainLoads);
  EXPECT_EQ(note->Caption(), "moved by the skin") << "the window is kept";

  Write("plain.swf", std::string("FWS\x08\x0E\0\0\0 movie2", 14));
  watch->Saved(Exe("plain.swf"));
  EXPECT_EQ(Loads(*plain).size(), plainLoads + 1);
  EXPECT_EQ(Loads(*plain).back(), Exe("plain.swf"));
}

TEST_F(MovieWatchTest, AFileNotYetWholeOrNotPlayedReloadsNothing) {
  const auto noteLoads = Loads(*note).size(), plainLoads = Loads(*plain).size();
  Write("note.as", "");                                           // truncated, not yet written
  Write("plain.swf", std::string("FWS\x08\x40\0\0\0 half", 13));  // shorter than its header says
  Write("other.as", "GK.SetTitle(\"x\");\n");
  for (const char* file : {"note.as", "plain.swf", "other.as"}) watch->Saved(Exe(file));
  EXPECT_EQ(Loads(*note).size(), noteLoads);
  EXPECT_EQ(Loads(*plain).size(), plainLoads);
  EXPECT_EQ(watch->ErrorForm(), nullptr);
}

TEST_F(MovieWatchTest, ABrokenSaveKeepsTheOldMovieAndShowsTheErrorUntilAGoodSave) {
  const auto mainLoads = Loads(*MainForm()).size();
  const std::vector<std::uint8_t> playing = Player(*MainForm()).LastStream();
  Write("skin.as", "GK.SetTitle(\"skin\");\nGK.SetTitle(;\n");
  watch->Saved(Exe("skin.as"));
  EXPECT_EQ(Loads(*MainForm()).size(), mainLoads);
  EXPECT_EQ(Player(*MainForm()).LastStream(), playing);
  TCompileErrorForm* shown = watch->ErrorForm();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Visible());
  EXPECT_EQ(shown->Caption().rfind("Glimmerkit: " + Exe("skin.as") + ":2: error: ", 0), 0u) << shown->Caption();
  EXPECT_EQ(shown->Caption().find('\n'), std::string::npos) << "the first line only";

  // The error window is itself a movie that shows the line.
  ASSERT_EQ(shown->Controls().size(), 1u);
  const auto& errorLoads = sim::SimPlayer::Of(*shown->Controls().front()).Loads();
  ASSERT_FALSE(errorLoads.empty());
  EXPECT_EQ(errorLoads.back().rfind("stream:", 0), 0u);

  // A window opened meanwhile gets the last movie that compiled.
  TFlashForm& again = Made<TFlashForm>("NewWindow", "again", 10, 20, 80, 60, "skin.as");
  EXPECT_EQ(Player(again).LastStream(), playing);

  Write("skin.as", "GK.SetTitle(\"skin, mended\");\n");
  watch->Saved(Exe("skin.as"));
  EXPECT_EQ(Loads(*MainForm()).size(), mainLoads + 1);
  EXPECT_NE(Player(*MainForm()).LastStream(), playing);
  EXPECT_EQ(watch->ErrorForm(), nullptr);
  EXPECT_FALSE(shown->Visible());
}

TEST(ErrorMovie, ShowsAnyLineTheCompilerWrites) {
  // Paths with backslashes, quotes in the source line, tabs, non-Latin names.
  const std::string line = "C:\\skins\\\"my\" skin.as:3: error: unexpected '\"'\tnear \xE4\xBD\xA0";
  const std::vector<std::uint8_t> movie = ErrorMovie(line, 640, 56);
  ASSERT_GT(movie.size(), 8u);
  EXPECT_EQ(std::string(movie.begin() + 1, movie.begin() + 3), "WS");
}

}  // namespace
}  // namespace gk::program
