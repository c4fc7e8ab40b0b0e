#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/sim/sim_platform.h"
#include "host/host.h"
#include "support/temp_folder.h"
#include "util/paths.h"
#include "util/utf8_path.h"

namespace gk {
namespace {
namespace fs = std::filesystem;

TEST(PathsTest, MoviePathsAreJoinedToTheExecutableFolderAndFindFilesWhateverTheirCase) {
  test::TempFolder folder;
  const fs::path& root = folder.Dir();
  fs::create_directories(root / "Movies" / "Sub");
  std::ofstream(root / "Movies" / "Sub" / "Other.SWF") << "x";
  std::unique_ptr<Host> host =
      HostBuilder().WithPlatform(std::make_unique<sim::SimPlatform>()).WithFolder(root.string()).Build();

  // The names found are the same file and folder (on a file system that ignores case, the
  // movie's own spelling may stay).
  const std::string base = root.string() + "/";
  const fs::path other = root / "Movies" / "Sub" / "Other.SWF";
  EXPECT_TRUE(fs::equivalent(Utf8Path(ResolveMoviePath("movies\\sub\\other.swf")), other));
  EXPECT_EQ(ResolveMoviePath("Movies/Sub/Other.SWF"), base + "Movies/Sub/Other.SWF");
  const fs::path made = Utf8Path(ResolveMoviePath("movies\\new.ini"));  // a file yet to be made
  EXPECT_TRUE(fs::equivalent(made.parent_path(), root / "Movies"));
  EXPECT_EQ(made.filename(), "new.ini");
  EXPECT_EQ(ResolveMoviePath(""), base);
  EXPECT_EQ(ResolveMoviePath("..\\x.ini"), base + "../x.ini");

  host.reset();
}

TEST(PathsTest, NamesThatStepOutOrAreAbsoluteAreRecognisedWhateverTheirSeparators) {
  struct Case {
    const char* name;
    bool parentStep;
    bool absolute;
  };
  const Case cases[] = {
      {"a.ini", false, false},
      {"sub\\a.ini", false, false},
      {"x..y\\..a", false, false},
      {"...\\a", false, false},
      {"..\\a.ini", true, false},
      {"../a.ini", true, false},
      {"sub\\..\\a.ini", true, false},
      {"sub/..", true, false},
      {"..", true, false},
      {"/abs", false, true},
      {"\\abs", false, true},
      {"\\\\server\\share", false, true},
      {"C:\\x", false, true},
      {"c:x", false, true},
      {"/../x", true, true},
      {"", false, false},
      {"1:x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasParentStep(c.name), c.parentStep) << c.name;
    EXPECT_EQ(LooksAbsolute(c.name), c.absolute) << c.name;
  }
}

}  // namespace
}  // namespace gk
