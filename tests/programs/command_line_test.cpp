// The desktop programs' command line: the options as parsed, then what they start, checked
// against real files (a movie, a packed executable, a folder) in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pack_builder.h"
#include "programs/command_line.h"
#include "programs/source_movies.h"
#include "support/temp_folder.h"

namespace gk::program {
namespace {
namespace fs = std::filesystem;

// Whether two paths name the same folder; a trailing separator, which Windows' file status
// calls refuse, does not count.
bool SameFolder(std::string a, std::string b) {
  // Works on copies, so the caller's strings keep their separators. "x/chosen//" becomes
  // "x/chosen", and a path made only of separators would end up empty.
  for (std::string* folder : {&a, &b})
    while (!folder->empty() && (folder->back() == '/' || folder->back() == '\\')) folder->pop_back();
  // Compares the folders on disk rather than their spelling, so the paths must exist: equivalent
  // reports an error when neither does.
  return fs::equivalent(a, b);
}

TEST(ParseOptions, ReadsEachOptionAndTheSkin) {
  // The word after --folder is taken as its value, space included, and is not mistaken for the
  // skin. Options may stand on either side of it.
  const Options options = ParseOptions({"--trace", "--folder", "some dir", "--watch", "my skin.swf"});
  EXPECT_EQ(options.error, "");
  EXPECT_TRUE(options.trace);
  EXPECT_TRUE(options.watch);
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.folder, "some dir");
  EXPECT_EQ(options.skin, "my skin.swf");

  const Options none = ParseOptions({});
  EXPECT_EQ(none.error, "");
  EXPECT_EQ(none.folder, "");
  EXPECT_EQ(none.skin, "");
  EXPECT_FALSE(none.watch);
  EXPECT_TRUE(ParseOptions({"--help", "--unknown"}).help) << "the help text, whatever follows";
  EXPECT_FALSE(none.toggle);

  const Options toggle = ParseOptions({"--toggle", "--folder", "some dir"});
  EXPECT_EQ(toggle.error, "");
  EXPECT_TRUE(toggle.toggle);
  EXPECT_EQ(toggle.folder, "some dir");
}

TEST(ParseOptions, NamesWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An empty value after --folder gets the same message as no value at all, while an empty
  // argument elsewhere is reported as a bad skin. With two skins, both are named in the order
  // given.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "a.swf"}, "unknown option -x"},
      {{"--folder"}, "--folder needs a folder"},
      {{"a.swf", "--folder", ""}, "--folder needs a folder"},
      {{"a.swf", "b.swf"}, "more than one skin: a.swf and b.swf"},
      {{""}, "an empty argument where a skin file was expected"},
  };
  for (const Case& c : cases) {
    // front() needs a first argument, so each row must hold at least one, even if it is an empty
    // string.
    EXPECT_EQ(ParseOptions(c.args).error, c.error) << c.args.front();
  }
}

// Gives each test a folder with one sample of every kind of skin argument: a movie, a text file, a
// file too short for a signature, a source and a subfolder. Resolve runs parsing and resolving
// together, as the expected errors and paths depend on both.
class ResolveLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The signature is enough to pass as a movie here, as the rest is plain text. The space after
    // \x08 also ends the hex escape, which would otherwise take in a following "a".
    dir.Write("skin.swf", "FWS\x08 a movie");
    dir.Write("notes.txt", "not a movie");
    // Two bytes that match the start of a signature but stop before its third letter, so a check
    // that compares only the bytes present would wrongly accept the file.
    dir.Write("ab", "FW");
    dir.Write("Skin Source.AS", "GK.SetTitle(\"from source\");\n");
    // Serves both as a valid --folder value and as a skin argument that must be refused for being
    // a folder.
    fs::create_directory(fs::path(dir / "chosen"));
  }
  // The second argument stands for the running program's own path. The tests expect it back
  // unchanged as the pack whenever the skin is not itself a packed file.
  static Launch Resolve(const std::vector<std::string>& args) {
    return ResolveLaunch(ParseOptions(args), "/opt/gk/glimmerkit");
  }
  test::TempFolder dir;
};

TEST_F(ResolveLaunchTest, WithoutArgumentsTheExecutableKeepsItsFolderAndPack) {
  const Launch launch = Resolve({"--trace"});
  EXPECT_EQ(launch.error, "");
  // An empty folder and an empty movie mean that the command line chose neither; only the pack is
  // filled in.
  EXPECT_EQ(launch.folder, "");
  EXPECT_EQ(launch.movie, "");
  EXPECT_EQ(launch.pack, "/opt/gk/glimmerkit");
}

TEST_F(ResolveLaunchTest, AMoviePlaysInItsOwnFolderUnlessAnotherIsChosen) {
  Launch launch = Resolve({dir / "skin.swf"});
  ASSERT_EQ(launch.error, "");
  EXPECT_TRUE(fs::equivalent(launch.movie, dir / "skin.swf"));
  EXPECT_TRUE(SameFolder(launch.folder, dir.Path()));
  // Checked on its own because SameFolder ignores trailing separators and would pass without it.
  EXPECT_EQ(launch.folder.back(), '/');
  EXPECT_EQ(launch.pack, "/opt/gk/glimmerkit") << "a player library the executable carries still counts";

  // The chosen folder is given with a trailing slash here and without one in the source test
  // below, so both spellings are covered.
  launch = Resolve({"--folder", (dir / "chosen") + "/", dir / "skin.swf"});
  ASSERT_EQ(launch.error, "");
  EXPECT_TRUE(fs::equivalent(launch.movie, dir / "skin.swf"));
  EXPECT_TRUE(SameFolder(launch.folder, dir / "chosen"));
  EXPECT_EQ(launch.folder.back(), '/');
}

TEST_F(ResolveLaunchTest, ASourcePlaysInItsOwnFolderUnlessAnotherIsChosen) {
  // Told by its name, whatever its letter case: the program compiles it before any window.
  Launch launch = Resolve({"--watch", dir / "Skin Source.AS"});
  ASSERT_EQ(launch.error, "");
  EXPECT_TRUE(fs::equivalent(launch.movie, dir / "Skin Source.AS"));
  EXPECT_TRUE(IsSource(launch.movie));
  EXPECT_TRUE(SameFolder(launch.folder, dir.Path()));

  // The folder option replaces only the folder; the source is still found where its own path says.
  launch = Resolve({"--folder", dir / "chosen", dir / "Skin Source.AS"});
  ASSERT_EQ(launch.error, "");
  EXPECT_TRUE(SameFolder(launch.folder, dir / "chosen"));

  EXPECT_EQ(Resolve({dir / "gone.as"}).error, "the skin " + (dir / "gone.as") + " does not exist");
}

TEST(Help, NamesEveryOption) {
  // A new option has to be added to this list by hand, since the test only looks for these words
  // in the help text.
  for (const char* option : {"--trace", "--watch", "--folder DIR", "SKIN.as", "--help"})
    EXPECT_NE(std::string(kHelp).find(option), std::string::npos) << option;
}

TEST_F(ResolveLaunchTest, APackedExecutableIsToldByItsContent) {
  pack::PackContents contents;
  // Filler that does not begin with a movie signature, so the file can be recognised only by what
  // BuildPack adds to it.
  contents.executable = pack::Bytes(1000, 0x90);
  contents.mainMovie = pack::Bytes{'C', 'W', 'S', 8};
  pack::WriteFileBytes(dir / "packed.exe", pack::BuildPack(contents));
  const Launch launch = Resolve({dir / "packed.exe"});
  ASSERT_EQ(launch.error, "");
  // The movie stays empty because it lies inside the pack, and the pack now names the given file
  // instead of the running program. The folder is still the one that holds the file.
  EXPECT_EQ(launch.movie, "");
  EXPECT_TRUE(fs::equivalent(launch.pack, dir / "packed.exe"));
  EXPECT_TRUE(SameFolder(launch.folder, dir.Path()));
}

TEST_F(ResolveLaunchTest, AFolderOrSkinThatCannotBeUsedIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The messages separate three stages: the path is missing, it is the wrong kind of entry, or its
  // content is not recognised. The first two rows give no skin, so a bad folder is an error by
  // itself.
  const Case cases[] = {
      {{"--folder", dir / "missing"}, "the folder " + (dir / "missing") + " does not exist"},
      {{"--folder", dir / "skin.swf"}, (dir / "skin.swf") + " is not a folder"},
      {{dir / "missing.swf"}, "the skin " + (dir / "missing.swf") + " does not exist"},
      {{dir / "chosen"}, "the skin " + (dir / "chosen") + " is a folder, not a file"},
      {{dir / "notes.txt"}, "the skin " + (dir / "notes.txt") + " is neither a SWF movie nor a packed skin"},
      {{dir / "ab"}, "the skin " + (dir / "ab") + " is neither a SWF movie nor a packed skin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Resolve(c.args).error, c.error);
  }
}

}  // namespace
}  // namespace gk::program
