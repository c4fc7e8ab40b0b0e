// The memory loader on a real DLL (gk_memory_test.dll, built beside this program) loaded from
// its bytes, and on damaged copies of it.
#include "backends/win32/win32_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/win32/memory/memory_module.h"
#include "dll_beside_program.h"
#include "backends/win32/memory/pe_image.h"

namespace gk::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes& TestDll() {
  // Read once, at the first call, and shared by the tests, so a test that damages the image must
  // work on a copy. A missing file gives an empty vector here, not an error.
  static const Bytes bytes = ReadBesideProgram("gk_memory_test.dll");
  return bytes;
}

// GetModuleHandleW takes no reference, so asking does not itself keep the helper loaded. The tests
// use this to see whether the loader released what it loaded for the imports.
bool HelperLoaded() { return ::GetModuleHandleW(L"gk_memory_helper.dll") != nullptr; }

template <typename Function>
Function Proc(const MemoryModule& module, const std::string& name) {
  void* address = module.GetProcAddress(name);
  // Throwing ends the test with the export's name in the message, where a null pointer would crash
  // at the call.
  if (address == nullptr) throw std::runtime_error("no export " + name);
  return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(address));
}

// The reference points into the module's own memory, so it must not be used after the module is
// reset.
template <typename T>
T& Data(const MemoryModule& module, const std::string& name) {
  void* address = module.GetProcAddress(name);
  if (address == nullptr) throw std::runtime_error("no export " + name);
  return *static_cast<T*>(address);
}

TEST(MemoryModule, ExportsByNameAndOrdinalCallTheirImports) {
  // Stops the test early when the DLL was not found beside the program and no bytes were read.
  ASSERT_GT(TestDll().size(), 1024u);
  auto module = MemoryModule::Load(TestDll());
  EXPECT_EQ(Proc<int (*)(int, int)>(*module, "Add")(2, 3), 5);
  auto triple = reinterpret_cast<int (*)(int)>(reinterpret_cast<std::uintptr_t>(module->GetProcAddress(7)));
  ASSERT_NE(triple, nullptr);
  EXPECT_EQ(triple(7), 21);
  EXPECT_EQ(module->GetProcAddress("Triple"), nullptr);  // exported by ordinal only
  EXPECT_EQ(module->GetProcAddress("NoSuchExport"), nullptr);
  EXPECT_EQ(module->GetProcAddress(999), nullptr);

  EXPECT_EQ(Proc<unsigned (*)()>(*module, "ProcessId")(), ::GetCurrentProcessId());  // kernel32
  wchar_t text[] = L"glimmer";
  Proc<void (*)(wchar_t*)>(*module, "Upper")(text);  // user32
  EXPECT_STREQ(text, L"GLIMMER");
  EXPECT_EQ(Proc<int (*)(int)>(*module, "HelperQuadruple")(5), 20);  // the helper, by ordinal
  // A forwarded export has no code in this DLL, so the lookup must follow it and give the very
  // address kernel32 exports.
  EXPECT_EQ(module->GetProcAddress("ForwardedTickCount"),
            reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetTickCount")));
  wchar_t resource[64] = L"";
  EXPECT_GT(Proc<int (*)(wchar_t*, int)>(*module, "OwnString")(resource, 64), 0);
  EXPECT_STREQ(resource, L"Glimmer from a resource");
}

// The DLL prefers the base this program runs at, so it moves; a second copy moves elsewhere.
TEST(MemoryModule, RelocatedCopiesKeepTheirOwnData) {
  auto first = MemoryModule::Load(TestDll());
  auto second = MemoryModule::Load(TestDll());
  int& firstValue = Data<int>(*first, "gValue");
  int& secondValue = Data<int>(*second, "gValue");
  ASSERT_NE(&firstValue, &secondValue);
  // gValuePointer holds an absolute address, which is right only if the loader relocated it for
  // the base this copy got. Each copy must point to its own gValue, not to the other's or to the
  // preferred base.
  EXPECT_EQ(Data<int*>(*first, "gValuePointer"), &firstValue);
  EXPECT_EQ(Data<int*>(*second, "gValuePointer"), &secondValue);
  firstValue = 99;
  // The second copy still has the initial value from the file, so the write of 99 did not reach
  // it.
  EXPECT_EQ(secondValue, 1234);
}

TEST(MemoryModule, AttachAndDetachRunTlsCallbackAndDllMainOnce) {
  // The detach counters live in the test because the DLL's own variables are gone once the module
  // is reset. WatchDetach has to hand over their addresses before that.
  int tlsDetaches = 0;
  int mainDetaches = 0;
  auto module = MemoryModule::Load(TestDll());
  EXPECT_EQ(Data<int>(*module, "gTlsAttaches"), 1);
  EXPECT_EQ(Data<int>(*module, "gMainAttaches"), 1);
  EXPECT_TRUE(HelperLoaded());
  Proc<void (*)(int*, int*)>(*module, "WatchDetach")(&tlsDetaches, &mainDetaches);
  module.reset();
  EXPECT_EQ(tlsDetaches, 1);
  EXPECT_EQ(mainDetaches, 1);
  EXPECT_FALSE(HelperLoaded());  // the library its imports loaded is released
}

TEST(MemoryModule, ExceptionsUnwindThroughTheDll) {
  auto module = MemoryModule::Load(TestDll());
  EXPECT_EQ(Proc<int (*)(const char*)>(*module, "CatchInside")("inside"), 1);
  auto throwOut = Proc<void (*)(const char*)>(*module, "ThrowOut");
  try {
    throwOut("escaped");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "escaped");
  }
  // A second catch inside the DLL shows that unwinding still works there after an exception has
  // left it.
  EXPECT_EQ(Proc<int (*)(const char*)>(*module, "CatchInside")("again"), 1);
}

TEST(MemoryModule, PagesTakeTheirSectionsProtections) {
  auto module = MemoryModule::Load(TestDll());
  // Asks Windows for the protection of the page an export lies in. The three names stand for code,
  // writable data and constant data, so each must come from a different section.
  auto protection = [&](const char* name) {
    MEMORY_BASIC_INFORMATION info{};
    ::VirtualQuery(module->GetProcAddress(name), &info, sizeof info);
    return info.Protect;
  };
  EXPECT_EQ(protection("Add"), static_cast<DWORD>(PAGE_EXECUTE_READ));
  EXPECT_EQ(protection("gValue"), static_cast<DWORD>(PAGE_READWRITE));
  EXPECT_EQ(protection("gConstant"), static_cast<DWORD>(PAGE_READONLY));
  EXPECT_EQ(Data<const int>(*module, "gConstant"), 7);
}

// The file offset of an exported variable's initial value, found with the PE reader.
std::size_t FileOffsetOfExport(const Bytes& file, const std::string& name) {
  const pe::PeImage image = pe::ReadPeImage(file);
  for (const pe::Export& e : image.Exports) {
    if (e.Name != name) continue;
    // The export's address must fall within the part of a section that is copied from the file, as
    // only that part has bytes to patch. With VirtualAddress 0x3000 and RawOffset 0x1800, an Rva
    // of 0x3010 lies at file offset 0x1810.
    for (const pe::Section& s : image.Sections)
      if (e.Rva >= s.VirtualAddress && e.Rva - s.VirtualAddress < s.CopySize)
        return s.RawOffset + e.Rva - s.VirtualAddress;
  }
  // Reached when the name is not exported, and also when its variable has no bytes in the file.
  throw std::runtime_error("no initialised export " + name);
}

TEST(MemoryModule, ADllMainThatRefusesFailsTheLoadAndIsDetached) {
  Bytes refusing = TestDll();
  // The file's bytes are changed because DllMain runs inside Load, before a test could write to
  // the loaded variable.
  refusing[FileOffsetOfExport(refusing, "gAttachResult")] = 0;  // FALSE
  try {
    MemoryModule::Load(refusing);
    ADD_FAILURE() << "loaded";
  } catch (const MemoryModuleError& e) {
    EXPECT_NE(std::string(e.what()).find("refused to attach"), std::string::npos) << e.what();
  }
  // A refused attach comes after the imports are bound, so the failed load must still release the
  // helper.
  EXPECT_FALSE(HelperLoaded());
}

// Little-endian fields of the image, found through its headers (PE32+).
std::uint32_t U32(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
// The DOS header keeps the file offset of the PE signature at 0x3c. The helpers below count from
// that signature.
std::size_t PeHeader(const Bytes& b) { return U32(b, 0x3c); }
// The section table follows the 4-byte signature, the 20-byte file header and the optional header,
// whose size is read from the file header. With an optional header of 240 bytes, section 1 starts
// at 24 + 240 + 40 = 304 from the signature.
std::size_t SectionHeader(const Bytes& b, std::size_t index) {
  const std::size_t optionalSize = b[PeHeader(b) + 20] | b[PeHeader(b) + 21] << 8;
  return PeHeader(b) + 24 + optionalSize + 40 * index;
}
// In a PE32+ optional header the data directories start at byte 112 and take 8 bytes each. Slot 0
// is the export table and slot 1 the import table, so slot 1 is 24 + 112 + 8 = 144 from the
// signature.
std::size_t Directory(const Bytes& b, std::size_t slot) { return PeHeader(b) + 24 + 112 + 8 * slot; }
std::uint32_t SizeOfImage(const Bytes& b) { return U32(b, PeHeader(b) + 24 + 56); }

// Overwrites the first match in place. Both strings must have the same length, or the tail of the
// old name would remain or the bytes after it would be lost.
void Replace(Bytes& b, const std::string& from, const std::string& to) {
  auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
  ASSERT_NE(at, b.end()) << from;
  std::copy(to.begin(), to.end(), at);
}

struct Damage {
  const char* Name;
  std::function<void(Bytes&)> Apply;
  const char* Message;  // part of the error's text
};

TEST(MemoryModule, DamagedImagesAreRefusedWithoutLeaks) {
  // Each case breaks one thing and names the text its error must contain. In a section header,
  // offset 12 is the address in the image and offset 20 the position in the file. Byte 23 from the
  // signature is the high half of the file header's flags, where 0x20 marks a DLL. An import table
  // 8 bytes before the image's end cannot hold even one 20-byte descriptor.
  const std::vector<Damage> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "no MZ header"},
      {"truncated headers", [](Bytes& b) { b.resize(PeHeader(b) + 60); }, "beyond the end of the file"},
      {"not a PE image", [](Bytes& b) { b[PeHeader(b)] = 'X'; }, "no PE signature"},
      {"wrong machine", [](Bytes& b) { Put16(b, PeHeader(b) + 4, 0x014c); }, "another machine"},
      {"not a DLL", [](Bytes& b) { b[PeHeader(b) + 23] &= ~0x20; }, "not a DLL"},
      {"section beyond the file",
       [](Bytes& b) { Put32(b, SectionHeader(b, 1) + 20, static_cast<std::uint32_t>(b.size())); },
       "beyond the end of the file"},
      {"section beyond the image", [](Bytes& b) { Put32(b, SectionHeader(b, 1) + 12, SizeOfImage(b)); },
       "beyond the end of the image"},
      {"import table beyond the image", [](Bytes& b) { Put32(b, Directory(b, 1), SizeOfImage(b) - 8); },
       "beyond the end of the image"},
      {"export table outside the file's data", [](Bytes& b) { Put32(b, Directory(b, 0), SizeOfImage(b) - 0x1000); },
       "outside the file's data"},
      {"import of a missing DLL", [](Bytes& b) { Replace(b, "gk_memory_helper.dll", "gk_memory_absent.dll"); },
       "gk_memory_absent.dll, which cannot be loaded"},
      {"import of a missing function", [](Bytes& b) { Replace(b, "GetCurrentProcessId", "GetCurrentProcessIx"); },
       "GetCurrentProcessIx from KERNEL32.dll"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh copy for each case, since Apply edits in place and the damages must not add up.
    Bytes damaged = TestDll();
    c.Apply(damaged);
    try {
      MemoryModule::Load(damaged);
      ADD_FAILURE() << "loaded";
    } catch (const MemoryModuleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    // Checked after each case, because a load that fails over one import may already have loaded
    // the libraries of others.
    EXPECT_FALSE(HelperLoaded());
  }
}

}  // namespace
}  // namespace gk::win32
