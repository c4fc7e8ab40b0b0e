// Skins played from their source: which path is made from which source, what a compile gives
// and what an error leaves, with real files in a temporary folder and the real compiler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/source_movies.h"
#include "support/temp_folder.h"

namespace gk::program {
namespace {

const char kGood[] = "GK.SetTitle(\"one\");\n";
const char kBetter[] = "GK.SetTitle(\"two, longer\");\n";
const char kBroken[] = "GK.SetTitle(\"one\");\nvar = ;\n";

bool IsMovie(const std::optional<SourceMovies::Movie>& movie) {
  return movie && movie->size() > 8 && ((*movie)[0] == 'F' || (*movie)[0] == 'C') && (*movie)[1] == 'W' &&
         (*movie)[2] == 'S';
}

TEST(SourceMovies, AMovieIsMadeFromItsSourceOnlyWhereTheMovieIsMissing) {
  test::TempFolder dir;
  dir.Write("skin.as", kGood);
  dir.Write("note.as", kGood);
  dir.Write("Other.AS", kGood);
  dir.Write("both.as", kGood);
  dir.Write("both.swf", "FWS\x08 a movie");
  struct Case {
    std::string path;
    std::string source;
  };
  const Case cases[] = {
      {dir / "skin.as", dir / "skin.as"},
      {dir / "note.swf", dir / "note.as"},
      {dir / "other.SWF", dir / "Other.AS"},  // letter case as the file has it
      {dir / "both.swf", ""},                 // the movie itself plays
      {dir / "none.swf", ""},
      {dir / "note.txt", ""},
  };
  for (const Case& c : cases) {
    const std::string source = SourceMovies::SourceOf(c.path);
    if (c.source.empty()) {
      EXPECT_EQ(source, "") << c.path;
    } else {
      // Windows names the same file in any letter case.
      EXPECT_TRUE(!source.empty() && std::filesystem::equivalent(source, c.source)) << c.path << ": " << source;
    }
  }
}

TEST(SourceMovies, ASourceCompilesToTheMovieItsWindowsPlay) {
  test::TempFolder dir;
  dir.Write("note.as", kGood);
  dir.Write("movie.swf", "FWS\x08 a movie");
  SourceMovies sources;
  std::vector<std::string> played;
  sources.OnPlayed = [&](const std::string& movie, const std::string& file) { played.push_back(movie + " " + file); };
  EXPECT_TRUE(IsMovie(sources.MovieFor(dir / "note.swf")));
  EXPECT_EQ(sources.MovieFor(dir / "movie.swf"), std::nullopt) << "a movie file plays as it is";
  EXPECT_EQ(played, (std::vector<std::string>{(dir / "note.swf") + " " + (dir / "note.as"),
                                              (dir / "movie.swf") + " " + (dir / "movie.swf")}));
}

TEST(SourceMovies, AnErrorIsToldAsTheCompilerTellsItAndLeavesTheLastMovie) {
  test::TempFolder dir;
  const std::string source = dir / "skin.as";
  SourceMovies sources;
  std::vector<std::string> errors, compiled;
  sources.OnError = [&](const std::string& file, const std::string& error) { errors.push_back(file + " | " + error); };
  sources.OnCompiled = [&](const std::string& file) { compiled.push_back(file); };

  // A source that never compiled has no movie: its path plays as it would without a source.
  dir.Write("skin.as", kBroken);
  EXPECT_EQ(sources.MovieFor(source), std::nullopt);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(source + " | " + source + ":2: error: ", 0), 0u) << errors[0];
  EXPECT_EQ(sources.MovieFor(source), std::nullopt);
  EXPECT_EQ(errors.size(), 1u) << "the same broken file is not compiled and told again";

  dir.Write("skin.as", kGood);
  const auto first = sources.MovieFor(source);
  ASSERT_TRUE(IsMovie(first));
  EXPECT_EQ(compiled, std::vector<std::string>{source});

  // Saved broken: the error is told, and the windows keep the movie they had.
  dir.Write("skin.as", kBroken);
  EXPECT_NE(sources.Compile(source), "");
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(sources.MovieFor(source), first);
  EXPECT_EQ(errors.size(), 2u);

  // Saved good again: a new movie, compiled once.
  dir.Write("skin.as", kBetter);
  EXPECT_EQ(sources.Compile(source), "");
  const auto second = sources.MovieFor(source);
  ASSERT_TRUE(IsMovie(second));
  EXPECT_NE(second, first);
  EXPECT_EQ(compiled.size(), 2u);

  EXPECT_EQ(sources.Compile(dir / "gone.as"), (dir / "gone.as") + ": error: cannot read file");
}

}  // namespace
}  // namespace gk::program
