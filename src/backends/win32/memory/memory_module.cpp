#include "backends/win32/win32_api.h"
#include "backends/win32/memory/memory_module.h"

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "backends/win32/memory/image_layout.h"
#include "backends/win32/memory/loaded_modules.h"
#include "backends/win32/memory/module_identity.h"
#include "backends/win32/memory/pe_image.h"
#include "backends/win32/memory/static_tls.h"
#include "backends/win32/memory/unwind_table.h"

namespace gk::win32 {
namespace {

using DllEntry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

constexpr std::uint16_t kOwnMachine = sizeof(void*) == 8 ? pe::kMachineAmd64 : pe::kMachineI386;

template <typename Function>
Function CodeAt(std::uint8_t* address) {
  return reinterpret_cast<Function>(reinterpret_cast<std::uintptr_t>(address));
}

std::wstring Widen(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// Where a DLL loaded from memory says it lies unless told: in the program's folder, under the
// name it was built with.
std::wstring DefaultPath(const pe::PeImage& image) {
  wchar_t program[MAX_PATH] = L"";
  const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring path(program, length);
  path.erase(path.find_last_of(L"\\/") + 1);
  return path + (image.ExportName.empty() ? L"memory.dll" : Widen(image.ExportName));
}

pe::PeImage ReadLoadable(std::span<const std::uint8_t> file) {
  pe::PeImage image;
  try {
    image = pe::ReadPeImage(file);
  } catch (const pe::PeImageError& e) {
    throw MemoryModuleError(std::string("not a loadable DLL: ") + e.what());
  }
  if (image.Machine != kOwnMachine || image.Is64 != (sizeof(void*) == 8))
    throw MemoryModuleError("the DLL is built for another machine");
  if (!image.IsDll) throw MemoryModuleError("the image is not a DLL");
  return image;
}

// The page protection for sections with the given characteristics.
DWORD Protection(std::uint32_t characteristics) {
  const bool exec = characteristics & pe::kSectionExecute;
  const bool read = characteristics & pe::kSectionRead;
  const bool write = characteristics & pe::kSectionWrite;
  if (exec) return write ? PAGE_EXECUTE_READWRITE : read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  if (write) return PAGE_READWRITE;
  return read ? PAGE_READONLY : PAGE_NOACCESS;
}

// Gives each page the protection of the sections on it; pages that several sections share get
// what each of them needs. Headers and gaps stay read-only.
void ProtectPages(const pe::PeImage& image, std::uint8_t* base) {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  const std::uint32_t page = info.dwPageSize;
  std::vector<std::uint32_t> pages((image.SizeOfImage + page - 1) / page, pe::kSectionRead);
  std::vector<bool> claimed(pages.size(), false);
  for (const pe::Section& s : image.Sections) {
    if (s.MappedSize == 0) continue;
    for (std::uint32_t p = s.VirtualAddress / page; p <= (s.VirtualAddress + s.MappedSize - 1) / page; ++p) {
      pages[p] = claimed[p] ? pages[p] | s.Characteristics : s.Characteristics;
      claimed[p] = true;
    }
  }
  for (std::size_t first = 0; first < pages.size();) {
    const DWORD protection = Protection(pages[first]);
    std::size_t end = first + 1;
    while (end < pages.size() && Protection(pages[end]) == protection) ++end;
    DWORD old = 0;
    if (!::VirtualProtect(base + first * page, (end - first) * page, protection, &old))
      throw MemoryModuleError("cannot set the DLL's page protections");
    first = end;
  }
}

void* ProcIn(HMODULE library, const std::string& name, std::uint16_t ordinal) {
  FARPROC proc =
      name.empty() ? ::GetProcAddress(library, MAKEINTRESOURCEA(ordinal)) : ::GetProcAddress(library, name.c_str());
  return reinterpret_cast<void*>(proc);
}

}  // namespace

struct MemoryModule::Image : loaded::MemoryImage {
  std::uint8_t* FBase = nullptr;
  std::uint32_t FSize = 0;
  std::wstring FPath;
  std::vector<HMODULE> FLibraries;  // loaded for the imports and forwarded exports, in order
  void* FUnwindTable = nullptr;
  std::vector<PIMAGE_TLS_CALLBACK> FTlsCallbacks;
  pe::TlsTemplate FTls;
  bool FHasTlsRoom = false;  // its static TLS lives in the program's room (static_tls.h)
  DllEntry FEntry = nullptr;
  bool FKnown = false;     // in the registry of DLLs loaded from memory
  bool FAttached = false;  // the TLS callbacks and the entry point were called to attach
  std::unordered_map<std::string, void*> FByName;
  std::unordered_map<std::uint32_t, void*> FByOrdinal;

  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  HMODULE LoadLibrary(const std::string& name);
  void BindImports(const pe::PeImage& image);
  void CollectExports(const pe::PeImage& image);
  void TakeTlsRoom();
  void FillTls();
  void Notify(DWORD reason);

  std::uint8_t* Base() const override { return FBase; }
  std::uint32_t Size() const override { return FSize; }
  const std::wstring& Path() const override { return FPath; }
  void* Export(const char* name) const override;
  void ThreadNotice(DWORD reason, bool callbacks) override;
};

HMODULE MemoryModule::Image::LoadLibrary(const std::string& name) {
  HMODULE library = ::LoadLibraryW(Widen(name).c_str());
  if (library == nullptr) throw MemoryModuleError("the DLL needs " + name + ", which cannot be loaded");
  FLibraries.push_back(library);
  return library;
}

void MemoryModule::Image::BindImports(const pe::PeImage& image) {
  for (const pe::ImportedLibrary& imported : image.Imports) {
    HMODULE library = LoadLibrary(imported.Name);
    for (const pe::ImportedFunction& f : imported.Functions) {
      // The DLL's questions about itself go to stand-ins that know it (module_identity.h).
      void* proc = IdentityReplacement(ProcIn(library, f.Name, f.Ordinal));
      if (proc == nullptr) {
        const std::string which = f.Name.empty() ? "ordinal " + std::to_string(f.Ordinal) : f.Name;
        throw MemoryModuleError("the DLL imports " + which + " from " + imported.Name + ", which does not export it");
      }
      *reinterpret_cast<void**>(FBase + f.SlotRva) = proc;
    }
  }
}

// A forwarded export is resolved in its library now; one that cannot be is left out.
void MemoryModule::Image::CollectExports(const pe::PeImage& image) {
  for (const pe::Export& e : image.Exports) {
    void* address = FBase + e.Rva;
    if (!e.Forwarder.empty()) {
      const std::size_t dot = e.Forwarder.rfind('.');
      if (dot == std::string::npos) continue;
      HMODULE library = ::LoadLibraryW(Widen(e.Forwarder.substr(0, dot) + ".dll").c_str());
      if (library == nullptr) continue;
      FLibraries.push_back(library);
      std::string name = e.Forwarder.substr(dot + 1);
      const bool byOrdinal = name.size() > 1 && name[0] == '#';
      address = ProcIn(library, byOrdinal ? "" : name,
                       byOrdinal ? static_cast<std::uint16_t>(std::strtoul(name.c_str() + 1, nullptr, 10)) : 0);
      if (address == nullptr) continue;
    }
    if (!e.Name.empty()) FByName.emplace(e.Name, address);
    FByOrdinal.emplace(e.Ordinal, address);
  }
}

// The TLS callbacks, then the entry point, as the system's loader calls them.
void MemoryModule::Image::Notify(DWORD reason) {
  auto instance = reinterpret_cast<HINSTANCE>(FBase);
  for (PIMAGE_TLS_CALLBACK callback : FTlsCallbacks) callback(instance, reason, nullptr);
  if (FEntry != nullptr && !FEntry(instance, reason, nullptr) && reason == DLL_PROCESS_ATTACH)
    throw MemoryModuleError("the DLL refused to attach (its DllMain failed)");
}

// The program's room for static TLS, when the DLL has a template and the room is free; its code
// then finds its data through the program's slot number. Without the room its slot number stays
// as built.
void MemoryModule::Image::TakeTlsRoom() {
  if (FTls.IndexRva == 0 || FTls.Size() == 0) return;
  if (!StaticTlsRoom::Claim(FTls.Size())) return;
  FHasTlsRoom = true;
  *reinterpret_cast<DWORD*>(FBase + FTls.IndexRva) = StaticTlsRoom::Index();
}

// This thread's copy of the template, as the system makes it for a thread of a DLL it loaded.
void MemoryModule::Image::FillTls() {
  if (FHasTlsRoom) StaticTlsRoom::Fill({FBase + FTls.DataRva, FTls.DataSize}, FTls.Size());
}

void* MemoryModule::Image::Export(const char* name) const {
  if (IS_INTRESOURCE(name)) {
    auto found = FByOrdinal.find(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name)));
    return found == FByOrdinal.end() ? nullptr : found->second;
  }
  auto found = FByName.find(name);
  return found == FByName.end() ? nullptr : found->second;
}

void MemoryModule::Image::ThreadNotice(DWORD reason, bool callbacks) {
  if (reason == DLL_THREAD_ATTACH) FillTls();
  if (callbacks) Notify(reason);
}

MemoryModule::Image::~Image() {
  if (FAttached) {
    loaded::SetAttached(*this, false);  // no thread is announced to it from here on
    Notify(DLL_PROCESS_DETACH);
  }
  if (FKnown) loaded::Remove(*this);
  if (FHasTlsRoom) StaticTlsRoom::Release();
  UnregisterUnwindTable(FUnwindTable);
  for (auto library = FLibraries.rbegin(); library != FLibraries.rend(); ++library) ::FreeLibrary(*library);
  if (FBase != nullptr) ::VirtualFree(FBase, 0, MEM_RELEASE);
}

std::unique_ptr<MemoryModule> MemoryModule::Load(std::span<const std::uint8_t> file, std::wstring path) {
  const pe::PeImage image = ReadLoadable(file);
  auto module = std::unique_ptr<MemoryModule>(new MemoryModule);
  module->FImage = std::make_unique<Image>();
  Image& loaded = *module->FImage;

  // At the preferred base when that is free, so nothing moves; anywhere else otherwise.
  void* base = nullptr;
  if (image.ImageBase <= UINTPTR_MAX) {
    base = ::VirtualAlloc(reinterpret_cast<void*>(static_cast<std::uintptr_t>(image.ImageBase)), image.SizeOfImage,
                          MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  }
  if (base == nullptr) base = ::VirtualAlloc(nullptr, image.SizeOfImage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base == nullptr) throw MemoryModuleError("no memory for the DLL's image");
  loaded.FBase = static_cast<std::uint8_t*>(base);
  loaded.FSize = image.SizeOfImage;
  loaded.FPath = path.empty() ? DefaultPath(image) : std::move(path);

  const std::span<std::uint8_t> mapped(loaded.FBase, image.SizeOfImage);
  try {
    pe::CopyImage(image, file, mapped);
    pe::ApplyRelocations(image, mapped, reinterpret_cast<std::uintptr_t>(base));
  } catch (const pe::PeImageError& e) {
    throw MemoryModuleError(std::string("cannot lay the DLL out: ") + e.what());
  }
  loaded.BindImports(image);
  loaded.FTls = image.Tls;
  loaded.TakeTlsRoom();  // writes its slot number, which may lie in a page about to become read-only
  ProtectPages(image, loaded.FBase);
  ::FlushInstructionCache(::GetCurrentProcess(), base, image.SizeOfImage);
  loaded.FUnwindTable = RegisterUnwindTable(loaded.FBase, image.ExceptionTable.Rva, image.ExceptionTable.Size);
  loaded.CollectExports(image);

  for (std::uint32_t rva : image.TlsCallbackRvas)
    loaded.FTlsCallbacks.push_back(CodeAt<PIMAGE_TLS_CALLBACK>(loaded.FBase + rva));
  if (image.EntryPointRva != 0) loaded.FEntry = CodeAt<DllEntry>(loaded.FBase + image.EntryPointRva);
  loaded.FillTls();  // the loading thread's copy, before the DLL's code first runs

  // Known by its handle while it attaches (it may ask for its own name); told of threads once
  // attached. A DLL that refuses to attach is still told to detach, as the system's loader does.
  loaded::Add(loaded);
  loaded.FKnown = true;
  loaded.FAttached = true;
  loaded.Notify(DLL_PROCESS_ATTACH);
  loaded::SetAttached(loaded, true);
  return module;
}

MemoryModule::~MemoryModule() = default;

void* MemoryModule::GetProcAddress(const std::string& name) const { return FImage->Export(name.c_str()); }

void* MemoryModule::GetProcAddress(std::uint16_t ordinal) const { return FImage->Export(MAKEINTRESOURCEA(ordinal)); }

HMODULE MemoryModule::Handle() const { return reinterpret_cast<HMODULE>(FImage->FBase); }

const std::wstring& MemoryModule::Path() const { return FImage->FPath; }

bool MemoryModule::HasStaticTls() const { return FImage->FHasTlsRoom; }

}  // namespace gk::win32
