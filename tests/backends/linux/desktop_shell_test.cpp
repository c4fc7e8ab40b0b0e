// The Linux desktop's shell on real files: what runs, with which arguments, and that no shell
// ever reads the movie's text.
#include "backends/linux/desktop_shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/temp_folder.h"
#include "support/wait.h"

namespace gk {
namespace {
namespace fs = std::filesystem;
using namespace linux_desktop;

// Runs ShellExecuteFile against small shell scripts in a temporary folder and reads back the files
// they leave, so a test sees which program ran and with which arguments. SetUp makes two such
// scripts: one is the program to launch, the other is passed in as the opener for whatever is not
// itself a program. The last test needs no launch: it looks up Exec lines in desktop entries and
// turns them into commands.
class DesktopShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program that writes each argument it gets on a line of its own.
    recorder = Script("recorder", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"");
    // Same body as recorder, but $0 differs, so each script writes its own .out file and the file
    // that appears tells which of the two ran.
    opener = Script("opener", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"");
  }
  std::string Script(const std::string& name, const std::string& body) {
    fs::path p = root / name;
    // The temporary stream closes at the end of this statement. Linux refuses to execute a file
    // that is still open for writing, so it must not outlive the launch.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms(0755));
    return p.string();
  }
  // What the program at path wrote, once it has run (waits a little for it).
  std::string Recorded(const std::string& path) {
    test::WaitUntil([&] { return fs::exists(path + ".out"); }, 5000);
    // The script's redirection creates the .out file before the loop writes to it, so existence
    // alone does not mean the text is complete. If the file never appeared, the result is an empty
    // string.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path + ".out");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test::TempFolder folder;
  // Bound to folder's path, so folder has to stay declared before it.
  const fs::path& root = folder.Dir();
  std::string recorder;
  std::string opener;
};

TEST_F(DesktopShellTest, AProgramRunsDirectlyWithTheParameterTextAsOneArgument) {
  // Were a shell to parse this text, the part after the semicolon would create the file pwned.
  // Passed whole, it comes back as a single line.
  const std::string hostile = "http://x/?a=1;touch " + (root / "pwned").string() + " `id` $(id) | & \"q\"";
  EXPECT_GT(ShellExecuteFile(recorder, hostile, ShellShow::Maximized, opener), 32);
  EXPECT_EQ(Recorded(recorder), hostile + "\n");
  EXPECT_FALSE(fs::exists(root / "pwned"));
}

TEST_F(DesktopShellTest, DocumentsFoldersAndAddressesGoToTheOpener) {
  std::ofstream(root / "notes.txt") << "x";
  const std::pair<std::string, std::string> cases[] = {
      {(root / "notes.txt").string(), (root / "notes.txt").string()},
      {root.string(), root.string()},
      {"https://example.com/a b", "https://example.com/a b"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
  };
  for (const auto& [text, handed] : cases) {
    SCOPED_TRACE(text);
    // Without this, Recorded would find the previous case's file and return its text at once.
    fs::remove(opener + ".out");
    EXPECT_GT(ShellExecuteFile(text, "", ShellShow::Show, opener), 32);
    EXPECT_EQ(Recorded(opener), handed + "\n");
  }
}

TEST_F(DesktopShellTest, WhatNamesNothingOpensNothing) {
  const std::string cases[] = {
      recorder + " --flag",        // a program with arguments in the same text is one file name
      "C:\\Games\\game.exe",       // a Windows path
      "no-such-program-anywhere",  // neither a file nor a program in PATH
      (root / "missing.txt").string(),
      "",
  };
  for (const std::string& text : cases) EXPECT_LE(ShellExecuteFile(text, "", ShellShow::Show, opener), 32) << text;
  EXPECT_FALSE(fs::exists(recorder + ".out"));
  EXPECT_FALSE(fs::exists(opener + ".out"));
}

TEST_F(DesktopShellTest, AParameterThatReadsAsAnOptionIsRefused) {
  // The program is the same runnable recorder as in the first test, so the refusal comes from the
  // parameter's leading dashes.
  EXPECT_LE(ShellExecuteFile(recorder, "--remote-debugging-port=9222", ShellShow::Maximized, opener), 32);
  EXPECT_FALSE(fs::exists(recorder + ".out"));
}

TEST_F(DesktopShellTest, ResultsFollowTheWindowsCodes) {
  std::ofstream(root / "plain") << "not a program";
  fs::permissions(root / "plain", fs::perms(0644));
  EXPECT_EQ(ShellExecuteFile((root / "nothing").string(), "", ShellShow::Show, opener), shell_result::kFileNotFound);
  // plain exists but has no execute permission, so it needs the opener, and that path does not
  // exist either. The line before names a missing file, which gives the other code.
  EXPECT_EQ(ShellExecuteFile((root / "plain").string(), "", ShellShow::Show, (root / "no-opener").string()),
            shell_result::kNoAssociation);
}

TEST_F(DesktopShellTest, TheBrowserCommandComesFromTheDesktopEntry) {
  fs::create_directories(root / "home/applications");
  fs::create_directories(root / "share/applications");
  // The same entry name is in both folders, and the earlier folder in dirs wins. The second Exec
  // belongs to an action's group and must not replace the main one.
  std::ofstream(root / "home/applications/web.desktop")
      << "[Desktop Entry]\nName=Web\nExec=recorder --new-window %u\n[Desktop Action x]\nExec=other\n";
  std::ofstream(root / "share/applications/web.desktop") << "[Desktop Entry]\nExec=ignored\n";
  std::ofstream(root / "share/applications/quoted.desktop") << "[Desktop Entry]\nExec=\"" << recorder << "\" %U\n";
  const std::vector<std::string> dirs = {(root / "home").string(), (root / "share").string()};

  EXPECT_EQ(DesktopEntryExec("web.desktop", dirs), "recorder --new-window %u");
  EXPECT_EQ(DesktopEntryExec("none.desktop", dirs), std::nullopt);
  EXPECT_EQ(DesktopEntryExec("../x.desktop", dirs), std::nullopt);

  const std::string path = "/nonexistent:" + root.string();
  EXPECT_EQ(CommandFromExec("recorder --new-window %u", path), "\"" + recorder + "\" --new-window %u");
  // A program already quoted with its full path comes out unchanged, not quoted twice.
  EXPECT_EQ(CommandFromExec(*DesktopEntryExec("quoted.desktop", dirs), path), "\"" + recorder + "\" %U");
  EXPECT_EQ(CommandFromExec("no-such-browser %u", path), "");
  EXPECT_EQ(FindInPath("recorder", "relative:" + root.string()), recorder);
}

}  // namespace
}  // namespace gk
