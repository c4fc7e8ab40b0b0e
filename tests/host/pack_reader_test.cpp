// The pack reader on packs of every shape made by the pack builder (and damaged from its bytes).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/flash_loader.h"
#include "host/host.h"
#include "storage/pack_format.h"
#include "pack_builder.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"
#include "support/temp_folder.h"
#include "util/trace.h"

namespace gk {
namespace {
using pack::Bytes;
using pack::PackContents;

// The pattern mixes the index modulo 251 with the number of the 4096-byte block, so a read from
// the wrong place is likely to show, and different seeds keep the parts of one pack apart. With
// seed 4, byte 0 is 4 and byte 5000 is 231 ^ 1 ^ 4 = 226.
Bytes Filled(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i % 251) ^ (i / 4096) ^ seed);
  return b;
}

// A main movie: a SWF signature, then filler.
Bytes Movie(std::size_t size, std::uint8_t seed) {
  Bytes b = Filled(size, seed);
  const char signature[] = "FWS";
  // The signature overwrites filler instead of going before it, so the movie keeps the asked size,
  // and one shorter than three bytes gets as much of it as fits.
  for (std::size_t i = 0; i < 3 && i < size; ++i) b[i] = static_cast<std::uint8_t>(signature[i]);
  return b;
}

// Overwrites four bytes in little-endian order without growing the array, so pos + 3 must lie
// inside it. 1'000'000 (0x000F4240) is stored as 40 42 0F 00, and -1 as four FF bytes.
void PutInt32At(Bytes& b, std::int64_t pos, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(pos) + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A typical test builds a pack in memory, writes it into the temporary folder and opens a
// TFlashLoader on it. The outcome is read from the loader's fields, from the libraries the
// simulated platform received and from the traced errors.
class PackReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto platform = std::make_unique<sim::SimPlatform>();
    // The plain pointer has to be taken before the move below, which leaves the local owner empty.
    sim = platform.get();
    host = HostBuilder()
               .WithPlatform(std::move(platform))
               .WithTrace([this](const TraceEvent& e) {
                 // Other kinds of trace event are dropped, so a test can compare the whole list,
                 // even with an empty one.
                 if (e.kind == TraceEvent::Kind::Error) errors.push_back(e.text);
               })
               .Build();
  }
  std::string Write(const Bytes& bytes, const std::string& name = "app") {
    pack::WriteFileBytes(dir / name, bytes);
    return dir / name;
  }
  // The main movie as the loader hands it to a player control.
  Bytes MainMovie(TFlashLoader& loader) {
    // The control lives only for this call; the stream is returned by value, so the result stays
    // valid after the control is gone.
    TTransparentFlashPlayerControl control(CurrentPlatform().CreatePlayer());
    loader.LoadMainMovie(control);
    return sim::SimPlayer::Of(control).LastStream();
  }
  test::TempFolder dir;
  sim::SimPlatform* sim = nullptr;
  std::vector<std::string> errors;  // the errors of the trace
  // Declared last and so destroyed first: the trace callback writes into errors, which must still
  // exist while the host goes down.
  std::unique_ptr<Host> host;
};

TEST_F(PackReaderTest, AShortExecutableHasNoPackButIsHeldOpen) {
  // One byte too short to hold a pack flag: the flag stands at index 9,999,999, and the last index
  // here is 9,999,998.
  TFlashLoader loader(Write(Bytes(9'999'999, 0x90)));
  EXPECT_FALSE(loader.FHasPack);
  EXPECT_TRUE(loader.FFiles.empty());
  EXPECT_EQ(loader.FMovieOffset, 0);
  EXPECT_EQ(loader.FMovieSize, 0);
  EXPECT_NE(loader.FStream, nullptr);
  EXPECT_EQ(loader.FAppPath, dir.Path());
  EXPECT_EQ(loader.FBaseURL, BaseUrlOf(dir.Path()));
  EXPECT_TRUE(loader.FRejected.empty());
}

TEST_F(PackReaderTest, AnEmptyPackGivesAnEmptyMovie) {
  TFlashLoader loader(Write(pack::BuildPack({})));  // 10,000,004 bytes, flag 0, count 0
  EXPECT_TRUE(loader.FHasPack);
  EXPECT_TRUE(loader.FFiles.empty());
  // The movie begins right after the four bytes of the count, which is also the end of the file,
  // so its size comes out as 0.
  EXPECT_EQ(loader.FMovieOffset, 10'000'004);
  EXPECT_EQ(loader.FMovieSize, 0);
  EXPECT_TRUE(MainMovie(loader).empty());
}

TEST_F(PackReaderTest, TheMainMovieRunsToTheEndWithoutEntries) {
  PackContents c;
  // The length of the program does not move the pack: with 5,000 bytes here the movie offset is
  // the same as for the empty pack above.
  c.executable = Bytes(5000, 0x7F);
  c.mainMovie = Movie(1234, 1);
  TFlashLoader loader(Write(pack::BuildPack(c)));
  EXPECT_EQ(loader.FMovieOffset, 10'000'004);
  EXPECT_EQ(loader.FMovieSize, 1234);
  EXPECT_EQ(MainMovie(loader), c.mainMovie);
  EXPECT_TRUE(sim->playerLibraries.empty());
}

TEST_F(PackReaderTest, ACarriedLibraryIsHandedOverAndTheMovieFollowsIt) {
  PackContents c;
  Bytes library = Filled(static_cast<std::size_t>(pack::kLibrarySize), 2);
  c.libraryBlock = pack::CompressLibrary(library);
  c.mainMovie = Movie(100, 3);
  TFlashLoader loader(Write(pack::BuildPack(c)));
  // 10,000,000 for the program and flag, 1,180,754 for the library block and 4 for the count.
  EXPECT_EQ(loader.FMovieOffset, 11'180'758);
  EXPECT_EQ(MainMovie(loader), c.mainMovie);
  ASSERT_EQ(sim->playerLibraries.size(), 1u);
  EXPECT_EQ(sim->playerLibraries[0], library);
}

TEST_F(PackReaderTest, EntrySizesComeFromTheirOffsets) {
  // Three entries at 10,001,000, 10,001,600 and 10,001,650 in a file of 10,003,000 bytes.
  PackContents c;
  // The second name is given as the bytes the pack stores, two for the Chinese character, and the
  // loader must turn it into UTF-8. The table counts the stored bytes, so this name is 6 long, not
  // 7.
  c.files = {{"a.swf", Filled(600, 4)}, {"\xD6\xD0.txt", Filled(50, 5)}, {"c.bin", Filled(1350, 6)}};
  // An entry takes 4 bytes for the name length, the name itself and 4 bytes for the offset. The
  // table thus ends at 10,000,004 + 13 + 14 + 13 = 10,000,044, and a movie of 956 bytes fills the
  // gap up to the first entry at 10,001,000.
  std::int64_t tableEnd = 10'000'004 + (8 + 5) + (8 + 6) + (8 + 5);
  c.mainMovie = Movie(static_cast<std::size_t>(10'001'000 - tableEnd), 7);
  Bytes packed = pack::BuildPack(c);
  ASSERT_EQ(packed.size(), 10'003'000u);
  TFlashLoader loader(Write(packed));
  ASSERT_EQ(loader.FFiles.size(), 3u);
  EXPECT_EQ(loader.FFiles[0].Offset, 10'001'000);
  EXPECT_EQ(loader.FFiles[1].Offset, 10'001'600);
  EXPECT_EQ(loader.FFiles[2].Offset, 10'001'650);
  // The table stores no sizes. An entry ends where the next one begins, 10,001,600 - 10,001,000 =
  // 600, and the last one ends with the file, 10,003,000 - 10,001,650 = 1350.
  EXPECT_EQ(loader.FFiles[0].Size, 600);
  EXPECT_EQ(loader.FFiles[1].Size, 50);
  EXPECT_EQ(loader.FFiles[2].Size, 1350);
  EXPECT_EQ(loader.FFiles[1].Name, "中.txt");
  EXPECT_EQ(loader.FMovieOffset, tableEnd);
  EXPECT_EQ(MainMovie(loader), c.mainMovie);  // ends where the first entry begins
}

TEST_F(PackReaderTest, ALibraryOfAnotherLengthIsNotHandedOverAndTheTableIsStillRead) {
  // One byte less and one byte more than the expected length: both streams unpack properly, so it
  // is the length alone that keeps the library back. Unlike a broken stream, this does not make
  // the constructor throw.
  for (std::int64_t size : {pack::kLibrarySize - 1, pack::kLibrarySize + 1}) {
    SCOPED_TRACE(size);
    sim->playerLibraries.clear();
    PackContents c;
    c.libraryBlock = pack::CompressLibrary(Filled(static_cast<std::size_t>(size), 8));
    c.mainMovie = Movie(10, 9);
    c.files = {{"x", Filled(20, 10)}};
    TFlashLoader loader(Write(pack::BuildPack(c)));
    EXPECT_TRUE(loader.FHasPack);
    EXPECT_TRUE(sim->playerLibraries.empty());
    ASSERT_EQ(loader.FFiles.size(), 1u);
    EXPECT_EQ(loader.FFiles[0].Size, 20);
    EXPECT_EQ(MainMovie(loader), c.mainMovie);
  }
}

TEST_F(PackReaderTest, ADamagedLibraryStopsStartUpWithAnError) {
  Bytes good = pack::CompressLibrary(Filled(static_cast<std::size_t>(pack::kLibrarySize), 11));
  Bytes corrupt = good;
  // The first two bytes are the zlib header and stay intact, so the failure has to come from the
  // compressed data behind it.
  for (std::size_t i = 2; i < 200; ++i) corrupt[i] ^= 0x5A;
  // Fails already at the header, since FF does not name the deflate method.
  Bytes notZlib(good.size(), 0xFF);
  // A stream the block cuts off: a library that does not compress, so its stream is longer.
  Bytes noise(static_cast<std::size_t>(pack::kLibrarySize));
  std::uint32_t state = 12345;
  // The top byte of the generator's state is used because the low bits of such a generator repeat
  // after short periods. The fixed start value gives the same noise on every run.
  for (auto& byte : noise) byte = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  uLongf streamLength = compressBound(static_cast<uLong>(noise.size()));
  Bytes stream(streamLength);
  // compress replaces streamLength with the length really written, while the array keeps its
  // larger bound size.
  ASSERT_EQ(compress(stream.data(), &streamLength, noise.data(), static_cast<uLong>(noise.size())), Z_OK);
  Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(pack::kLibraryBlockSize));
  for (const Bytes& block : {corrupt, notZlib, cut}) {
    PackContents c;
    c.libraryBlock = block;
    // The table of these packs is sound, so the library alone causes the exception. A damaged
    // table, in the test below, is reported through FRejected without one.
    EXPECT_THROW(TFlashLoader loader(Write(pack::BuildPack(c))), PackError);
  }
  EXPECT_TRUE(sim->playerLibraries.empty());
}

TEST_F(PackReaderTest, ADamagedTableIsNeverReadPastItsBoundsAndThePackIsNotUsed) {
  PackContents c;
  c.mainMovie = Movie(300, 12);
  c.files = {{"one", Filled(40, 13)}, {"two", Filled(60, 14)}};
  const Bytes good = pack::BuildPack(c);
  // Positions of the fields to damage: the count at 10,000,000, the first name length at
  // 10,000,004, its offset field at 10,000,011 and the second offset field at 10,000,022. The
  // movie follows at 10,000,026, the two files at 10,000,326 and 10,000,366, and the file ends at
  // 10,000,426.
  const std::int64_t count = 10'000'000, name0 = count + 4, offset0 = name0 + 4 + 3, offset1 = offset0 + 4 + 4 + 3;
  const std::int64_t length = static_cast<std::int64_t>(good.size());

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Values are chosen against that layout. A cut at 10,000,010 leaves two of the three bytes of
  // the first name; length - 200 is 10,000,226, which lies before the first file; a count of
  // 1,000,000 would need at least 8,000,000 bytes of table where 426 are left.
  const Case cases[] = {
      {"no room for the count", [](Bytes& b) { b.resize(10'000'000); }},
      {"count cut short", [](Bytes& b) { b.resize(10'000'002); }},
      {"negative count", [&](Bytes& b) { PutInt32At(b, count, -1); }},
      {"count beyond the file", [&](Bytes& b) { PutInt32At(b, count, 1'000'000); }},
      {"negative name length", [&](Bytes& b) { PutInt32At(b, name0, -5); }},
      {"name beyond the file", [&](Bytes& b) { PutInt32At(b, name0, 0x7FFFFFFF); }},
      {"table cut inside an entry", [](Bytes& b) { b.resize(10'000'010); }},
      {"offset inside the table", [&](Bytes& b) { PutInt32At(b, offset0, 10'000'005); }},
      {"offset beyond the file", [&](Bytes& b) { PutInt32At(b, offset1, static_cast<std::int32_t>(length + 1)); }},
      {"negative offset", [&](Bytes& b) { PutInt32At(b, offset0, -100); }},
      {"offsets out of order", [&](Bytes& b) { PutInt32At(b, offset1, static_cast<std::int32_t>(length - 200)); }},
      {"library flag without the library", [](Bytes& b) { b[9'999'999] = 1; }},
      {"main movie that is not a SWF", [&](Bytes& b) { b[static_cast<std::size_t>(offset1 + 4)] = 'X'; }},
      {"library flag over garbage",
       [](Bytes& b) {
         // The block would begin with the old count, 02 00 00 00, which is no zlib stream either.
         // Still the constructor must not throw, so the bad count behind the block has to be
         // noticed before the library is unpacked.
         b[9'999'999] = 1;
         b.resize(11'180'754 + 4, 0xFF);  // bytes that only look like a library block, count -1
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh copy for each case, so that damage does not add up.
    Bytes damaged = good;
    k.damage(damaged);
    errors.clear();
    // Declared outside the assertion so that the loader can still be examined after it.
    std::unique_ptr<TFlashLoader> loader;
    ASSERT_NO_THROW(loader = std::make_unique<TFlashLoader>(Write(damaged)));
    EXPECT_FALSE(loader->FHasPack);
    EXPECT_TRUE(loader->FFiles.empty());
    EXPECT_EQ(loader->FMovieSize, 0);
    EXPECT_FALSE(loader->FRejected.empty());
    // Comparing the whole list demands exactly one error, with the same text that the loader keeps
    // in FRejected. That is why the list is cleared for each case.
    EXPECT_EQ(errors, std::vector<std::string>{loader->FRejected});  // a damaged pack is an error
    EXPECT_TRUE(sim->playerLibraries.empty());
  }
}

// A long program that was never packed (no zero padding before the flag) is a plain program:
// its skin is "skin.swf", and the trace says nothing about a pack.
TEST_F(PackReaderTest, ALongProgramWithoutAPackStartsPlainAndSilently) {
  // The filler puts 0x4C at index 9,999,999, where a flag would stand: 159 ^ 0x89 ^ 0x5A, as
  // 9,999,999 % 251 is 159 and the low byte of the block number 2441 is 0x89.
  TFlashLoader loader(Write(Filled(10'500'000, 0x5A)));
  EXPECT_FALSE(loader.FHasPack);
  EXPECT_TRUE(loader.FFiles.empty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(PackReaderTest, AMissingExecutableIsAnError) { EXPECT_THROW(TFlashLoader(dir / "none"), PackError); }

// The colon of a drive becomes a bar and backslashes become slashes, while spaces stay unescaped.
// A path that starts with a slash gets only two more in front, and the slash at the end is kept.
TEST(PackBaseUrlTest, FoldersBecomeFileUrls) {
  EXPECT_EQ(BaseUrlOf("C:\\Apps\\Sprite\\"), "file:///C|/Apps/Sprite/");
  EXPECT_EQ(BaseUrlOf("D:\\My Games\\"), "file:///D|/My Games/");
  EXPECT_EQ(BaseUrlOf("/opt/My Games/"), "file:///opt/My Games/");
}

TEST_F(PackReaderTest, GkpackMakesPacksTheReaderReads) {
  if (std::string_view(GKPACK_PATH).empty()) GTEST_SKIP() << "no POSIX shell to run gkpack from (Windows)";
  dir.Write("program", std::string(4096, 'P'));
  dir.Write("skin.swf", "FWS-main-movie");
  dir.Write("data.xml", "<x/>");
  dir.Write("pic.png", "PNG!");
  Bytes library = Filled(static_cast<std::size_t>(pack::kLibrarySize), 15);
  pack::WriteFileBytes(dir / "flash.ocx", library);
  // Single quotes keep paths with spaces in one piece for the shell. --name applies to the file
  // after it, so pic.png is stored under another name while data.xml keeps its own.
  std::string command = std::string(GKPACK_PATH) + " -o '" + (dir / "out") + "' -l '" + (dir / "flash.ocx") + "' '" +
                        (dir / "program") + "' '" + (dir / "skin.swf") + "' '" + (dir / "data.xml") +
                        "' --name 图片.png '" + (dir / "pic.png") + "'";
  // Must hold before going on, since the loader below opens the file this command writes.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  TFlashLoader loader(dir / "out");
  EXPECT_TRUE(loader.FHasPack);
  ASSERT_EQ(loader.FFiles.size(), 2u);
  EXPECT_EQ(loader.FFiles[0].Name, "data.xml");
  EXPECT_EQ(loader.FFiles[0].Size, 4);
  EXPECT_EQ(loader.FFiles[1].Name, "图片.png");
  EXPECT_EQ(loader.FFiles[1].Size, 4);
  EXPECT_EQ(MainMovie(loader), Bytes({'F', 'W', 'S', '-', 'm', 'a', 'i', 'n', '-', 'm', 'o', 'v', 'i', 'e'}));
  ASSERT_EQ(sim->playerLibraries.size(), 1u);
  EXPECT_EQ(sim->playerLibraries[0], library);

  EXPECT_EQ(std::system((std::string(GKPACK_PATH) + " --help > /dev/null").c_str()), 0);
  // An output name without a program or a movie has to give a failing exit status.
  EXPECT_NE(std::system((std::string(GKPACK_PATH) + " -o x 2> /dev/null").c_str()), 0);
}

}  // namespace
}  // namespace gk
