#include "player_fixture.h"

#include "backends/win32/win32_api.h"

#include <ole2.h>

#include <sstream>

#include "backends/win32/player/wide_text.h"

namespace gk::win32::test {

std::string FakeFlashPath() {
  wchar_t program[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring folder(program, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  std::wstring path = folder + L"gk_fake_flash.dll";
  return Narrow(path.data(), path.size());
}

std::vector<std::uint8_t> Script(const std::string& lines) {
  std::string text = "fake-flash-movie\n" + lines;
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Invoke(const std::string& name) {
  return "<invoke name=\"" + name + "\" returntype=\"xml\"><arguments></arguments></invoke>";
}

void PlayerTest::SetUp() { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }

void PlayerTest::TearDown() {
  FControl.reset();
  FSource.reset();
  ::OleUninitialize();
}

void PlayerTest::MakeControl(std::shared_ptr<FlashPlayerSource> source) {
  FSource = source ? source : FlashPlayerSource::FromFile(FakeFlashPath());
  FControl = std::make_unique<TTransparentFlashPlayerControl>(CreateFlashPlayer(FSource));
}

std::vector<std::string> PlayerTest::Journal() {
  std::istringstream text(FControl->CallFunction(Invoke("journal")));
  std::vector<std::string> entries;
  for (std::string line; std::getline(text, line);) entries.push_back(line);
  return entries;
}

}  // namespace gk::win32::test
