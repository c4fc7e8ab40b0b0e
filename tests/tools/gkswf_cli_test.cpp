// The gkswf command line: compile, dump and embed on real files in a temporary folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_folder.h"
#include "swf/swf_reader.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder to work in and runs the real program there. googletest builds a new
// fixture object for each test, so the output texts start empty.
class GkswfCli : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the bytes as given. The unnamed stream is closed at the end of this
    // statement, so the file is complete before its path is handed out.
    std::ofstream(FDir / name, std::ios::binary) << text;
    return FDir / name;
  }

  // A file that cannot be opened reads as an empty string, not as an error.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs gkswf with `args`; returns its exit status, with stdout and stderr in FOut and FErr.
  int Run(const std::string& args) {
    // The command goes through the shell, which splits the arguments at spaces and empties both
    // output files before each run, so nothing of an earlier run remains in them.
    std::string command =
        std::string(GKSWF_PATH) + " " + args + " >" + (FDir / "out.txt").string() + " 2>" + (FDir / "err.txt").string();
    int status = std::system(command.c_str());
    FOut = Read(FDir / "out.txt");
    FErr = Read(FDir / "err.txt");
    // std::system returns a wait status, not the exit code itself. An end by signal becomes -1,
    // which matches no status the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  gk::test::TempFolder FTemp;
  // Refers to the folder held by FTemp, so it must stay declared after it: members are initialised
  // in the order of their declaration.
  const fs::path& FDir = FTemp.Dir();
  std::string FOut, FErr;
};

TEST_F(GkswfCli, CompilesAndDumpsAMovie) {
  auto source =
      Write("hello.as", "//#swf width=2 height=3 compress=true\n//#rect 0 0 2 3 #00FF00\ntrace(\"hello\");\n");
  auto movie = FDir / "hello.swf";
  // An ASSERT, because the steps below need the movie file.
  ASSERT_EQ(Run("compile " + source.string() + " -o " + movie.string()), 0) << FErr;
  EXPECT_EQ(FErr, "");
  std::string bytes = Read(movie);
  auto swf = gk::swf::ReadSwf({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_TRUE(swf.header.compressed);

  ASSERT_EQ(Run("dump " + movie.string()), 0) << FErr;
  // The stage is given in twips, 20 to a pixel, so 2 by 3 pixels become 40 by 60. The order of
  // these texts is not checked.
  for (const char* expected :
       {"signature CWS  version 8", "stage 0 0 40 60 twips (2 x 3 pixels)", "DefineShape (2)", "PlaceObject2 (26)",
        "DoAction (12)", "Push \"hello\"", "Trace", "ShowFrame (1)", "End (0)"}) {
    EXPECT_NE(FOut.find(expected), std::string::npos) << expected << "\n" << FOut;
  }
}

TEST_F(GkswfCli, ReportsErrorsWithFileAndLineAndWritesNothing) {
  auto source = Write("bad.as", "var a = 1;\nvar b = ;\n");
  auto movie = FDir / "bad.swf";
  EXPECT_EQ(Run("compile " + source.string() + " -o " + movie.string()), 1);
  EXPECT_EQ(FErr, source.string() + ":2: error: expected an expression but found ';'\n");
  // A failed compilation must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(movie));
}

TEST_F(GkswfCli, NamesWhereAMovieOrSourceIsBroken) {
  // A 20 by 20 twip movie whose SetBackgroundColor tag (offset 16) holds one byte.
  auto movie = Write("short.swf", std::string("FWS\x08\x13\0\0\0\x30\x0a\x00\xa0\x00\x0c\x01\x00\x41\x02\xff", 19));
  // The tag's header fills bytes 16 and 17 and its only body byte is at 18, so reading the second
  // colour byte fails at 19, which is 0x13.
  EXPECT_EQ(Run("dump " + movie.string()), 1);
  EXPECT_EQ(FErr, "gkswf: bad movie at offset 0x13: SetBackgroundColor tag (code 9) at 0x10: unexpected end of data\n");
  auto source = Write("deep.as", "var a;\nvar x = " + std::string(3000, '[') + std::string(3000, ']') + ";\n");
  EXPECT_EQ(Run("compile " + source.string() + " -o " + (FDir / "deep.swf").string()), 1);
  EXPECT_EQ(FErr, source.string() + ":2: error: nested more than 200 levels deep\n");
}

// Bytes past the end the header declares are not read; the dump says so on stderr and succeeds.
TEST_F(GkswfCli, DumpsAMovieWithBytesPastItsDeclaredEnd) {
  // The explicit length keeps the zero bytes, at which a plain C string would end. The header
  // declares 18 bytes and the file has 22, hence the 4 in the warning.
  auto movie = Write("long.swf", std::string("FWS\x08\x12\0\0\0\x30\x0a\x00\xa0\x00\x0c\x01\x00\x00\x00junk", 22));
  EXPECT_EQ(Run("dump " + movie.string()), 0) << FErr;
  EXPECT_EQ(FErr, "gkswf: warning: the file holds 4 bytes past the end its header declares; they are not read\n");
  EXPECT_NE(FOut.find("End (0) length 0"), std::string::npos) << FOut;
}

TEST_F(GkswfCli, EmbedsAFileAsCppSource) {
  auto data = Write("data.bin", std::string("\x01\x02\xff", 3));
  auto cpp = FDir / "data.cpp";
  ASSERT_EQ(Run("embed " + data.string() + " -o " + cpp.string() + " --symbol ns::kData"), 0) << FErr;
  std::string text = Read(cpp);
  EXPECT_NE(text.find("0x01, 0x02, 0xff,"), std::string::npos) << text;
  EXPECT_NE(text.find("kDataSize = 3;"), std::string::npos) << text;
}

TEST_F(GkswfCli, ExplainsItsUsage) {
  EXPECT_EQ(Run("--help"), 0);
  for (const char* expected : {"gkswf compile IN.as -o OUT.swf", "gkswf dump MOVIE.swf", "gkswf embed", "//#rect",
                               "//#circle", "//#swf version=8"}) {
    EXPECT_NE(FOut.find(expected), std::string::npos) << expected;
  }
  // Wrong usage ends with status 2, while a proper command that fails on its input, such as the
  // missing file below, ends with 1.
  EXPECT_EQ(Run("compile"), 2);
  EXPECT_NE(FErr.find("compile needs IN.as and -o OUT.swf"), std::string::npos) << FErr;
  EXPECT_EQ(Run("frobnicate x"), 2);
  EXPECT_EQ(Run("dump " + (FDir / "missing.swf").string()), 1);
}

}  // namespace
