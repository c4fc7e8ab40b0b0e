// What a DLL loaded from memory gets of what Windows gives the DLLs it loads, on the stand-in
// gk_memory_standin.dll: its own name and handle, announcements of the threads that start and
// end while it is loaded, and its static thread-local data.
#include "backends/win32/win32_api.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "backends/win32/memory/memory_module.h"
#include "dll_beside_program.h"

namespace gk::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& StandIn() {
  static const Bytes bytes = ReadBesideProgram("gk_memory_standin.dll");
  return bytes;
}

template <typename Function>
Function Proc(const MemoryModule& module, const char* name) {
  void* address = module.GetProcAddress(name);
  if (address == nullptr) throw std::runtime_error(std::string("no export ") + name);
  return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(address));
}

// A thread made suspended, so that it can be named to the stand-in before it starts; Run lets it
// go and waits for it to end.
template <typename Body>
class NewThread {
 public:
  explicit NewThread(Body body) : body_(std::move(body)) {
    handle_ = ::CreateThread(
        nullptr, 0, [](LPVOID b) -> DWORD { return (*static_cast<Body*>(b))(), 0; }, &body_, CREATE_SUSPENDED,
        &id_);
    if (handle_ == nullptr) throw std::runtime_error("CreateThread failed");
  }
  NewThread(const NewThread&) = delete;
  NewThread& operator=(const NewThread&) = delete;
  ~NewThread() { ::CloseHandle(handle_); }
  DWORD Id() const { return id_; }
  void Run() {
    ::ResumeThread(handle_);
    ::WaitForSingleObject(handle_, INFINITE);
  }

 private:
  Body body_;
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
};

// Runs body on a new thread and waits for the thread to end.
template <typename Body>
void OnNewThread(Body body) {
  NewThread<Body>(std::move(body)).Run();
}

TEST(LoadedLikeWindows, TheDllKnowsItsOwnNameAndHandle) {
  const std::wstring path = (ProgramFolder() / "gk_memory_standin.dll").wstring();
  auto module = MemoryModule::Load(StandIn());  // named after the DLL, in the program's folder
  EXPECT_TRUE(_wcsicmp(module->Path().c_str(), path.c_str()) == 0) << module->Path().size();
  const HMODULE own = Proc<HMODULE (*)()>(*module, "Instance")();
  EXPECT_EQ(own, module->Handle());

  auto fileName = Proc<DWORD (*)(wchar_t*, DWORD)>(*module, "OwnFileNameW");
  wchar_t name[MAX_PATH] = L"";
  EXPECT_EQ(fileName(name, MAX_PATH), module->Path().size());
  EXPECT_EQ(name, module->Path());
  EXPECT_EQ(std::wstring(Proc<const wchar_t* (*)()>(*module, "NameAtAttach")()), module->Path());  // in DllMain
  wchar_t late[MAX_PATH] = L"";
  Proc<DWORD (*)(wchar_t*, DWORD)>(*module, "OwnFileNameLate")(late, MAX_PATH);
  EXPECT_EQ(late, module->Path());
  char narrow[MAX_PATH] = "";
  EXPECT_EQ(Proc<DWORD (*)(char*, DWORD)>(*module, "OwnFileNameA")(narrow, MAX_PATH), module->Path().size());
  EXPECT_EQ(std::filesystem::path(narrow).filename(), "gk_memory_standin.dll");
  wchar_t cut[5] = L"";
  EXPECT_EQ(fileName(cut, 5), 5u);  // cut to the buffer, terminated, as Windows does
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::wstring(cut), module->Path().substr(0, 4));

  auto byName = Proc<HMODULE (*)(const wchar_t*)>(*module, "HandleByName");
  EXPECT_EQ(byName(L"gk_memory_standin.dll"), own);
  EXPECT_EQ(byName(L"GK_MEMORY_STANDIN"), own);  // any case; ".dll" when no extension is given
  EXPECT_EQ(byName(path.c_str()), own);
  EXPECT_EQ(Proc<HMODULE (*)(const char*)>(*module, "HandleByNameA")("gk_memory_standin.dll"), own);
  EXPECT_EQ(byName(L"kernel32.dll"), ::GetModuleHandleW(L"kernel32.dll"));  // other names: the system's
  EXPECT_EQ(byName(nullptr), ::GetModuleHandleW(nullptr));
  EXPECT_EQ(Proc<HMODULE (*)()>(*module, "HandleFromAddress")(), own);
  EXPECT_EQ(Proc<void* (*)(const char*)>(*module, "OwnExport")("ReadPerThread"),
            module->GetProcAddress("ReadPerThread"));
  EXPECT_EQ(Proc<void* (*)(const char*)>(*module, "OwnExport")("NoSuchExport"), nullptr);
  // The system itself does not know the DLL: only the DLL's own questions are answered.
  EXPECT_EQ(::GetModuleHandleW(L"gk_memory_standin.dll"), nullptr);

  // A name chosen by the loader's user.
  const std::wstring chosen = L"C:\\Players\\player.ocx";
  auto named = MemoryModule::Load(StandIn(), chosen);
  wchar_t other[MAX_PATH] = L"";
  Proc<DWORD (*)(wchar_t*, DWORD)>(*named, "OwnFileNameW")(other, MAX_PATH);
  EXPECT_EQ(other, chosen);
  EXPECT_EQ(Proc<HMODULE (*)(const wchar_t*)>(*named, "HandleByName")(L"player.ocx"), named->Handle());
}

// Counts as the stand-in keeps them: DllMain's thread attaches and detaches, then its TLS callback's.
// Only the threads named to it are counted, so threads the system starts on its own do not blur them.
using Counts = volatile LONG[4];

TEST(LoadedLikeWindows, ThreadsAreAnnouncedWhileTheDllIsLoaded) {
  Counts counts = {};
  // A thread that was running before the DLL loaded is announced only as it ends, as by Windows.
  struct Events {
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  } events;
  DWORD earlierId = 0;
  HANDLE earlier = ::CreateThread(
      nullptr, 0,
      [](LPVOID e) -> DWORD {
        ::SetEvent(static_cast<Events*>(e)->started);
        return ::WaitForSingleObject(static_cast<Events*>(e)->go, INFINITE);
      },
      &events, 0, &earlierId);
  ::WaitForSingleObject(events.started, INFINITE);  // past its start, so truly earlier than the DLL
  auto module = MemoryModule::Load(StandIn());
  Proc<void (*)(volatile LONG*)>(*module, "Watch")(counts);
  auto watch = Proc<void (*)(DWORD)>(*module, "WatchThread");
  watch(earlierId);

  NewThread later([] {});
  watch(later.Id());
  later.Run();
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(counts[3], 1);
  ::SetEvent(events.go);
  ::WaitForSingleObject(earlier, INFINITE);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[3], 2);

  // A DLL that turns thread calls off hears of no more threads.
  EXPECT_TRUE(Proc<BOOL (*)()>(*module, "StopThreadCalls")());
  NewThread quiet([] {});
  watch(quiet.Id());
  quiet.Run();
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);

  // Once it is gone, threads are not announced to it (its code is no longer there to call).
  Counts after = {};
  auto again = MemoryModule::Load(StandIn());
  Proc<void (*)(volatile LONG*)>(*again, "Watch")(after);
  NewThread unseen([] {});
  Proc<void (*)(DWORD)>(*again, "WatchThread")(unseen.Id());
  again.reset();
  unseen.Run();
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(after[2], 0);
  ::CloseHandle(earlier);
  ::CloseHandle(events.go);
  ::CloseHandle(events.started);
}

TEST(LoadedLikeWindows, StaticThreadLocalDataIsEachThreadsOwn) {
  auto module = MemoryModule::Load(StandIn());
  ASSERT_TRUE(module->HasStaticTls());
  auto read = Proc<int (*)()>(*module, "ReadPerThread");
  auto write = Proc<void (*)(int)>(*module, "WritePerThread");
  EXPECT_EQ(read(), 4242);  // the loading thread has the template's value
  write(1);
  int seen[2] = {};
  OnNewThread([&] {
    seen[0] = read();  // a thread started later has its own copy of the template
    write(2);
    seen[1] = read();
  });
  EXPECT_EQ(seen[0], 4242);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(read(), 1);

  // The program keeps room for one such DLL: a second one loaded meanwhile gets none.
  auto second = MemoryModule::Load(StandIn());
  EXPECT_FALSE(second->HasStaticTls());
  second.reset();
  module.reset();
  EXPECT_TRUE(MemoryModule::Load(StandIn())->HasStaticTls());  // the room is free again
}

}  // namespace
}  // namespace gk::win32
