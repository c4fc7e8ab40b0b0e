// The PE reader and the layout on small DLL images written field by field, 32- and 64-bit:
// what they read from a good image, and the error each kind of damage gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backends/win32/memory/image_layout.h"
#include "backends/win32/memory/pe_image.h"

namespace gk::pe {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low `width` bytes of `value` in little-endian order, as PE fields are stored: Put(b,
// 0x3c, 0x40, 4) gives 40 00 00 00. Higher bytes are dropped, and nothing checks that `at + width`
// stays inside the buffer.
void Put(Bytes& b, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Copies the terminating zero as well, so each text needs size + 1 free bytes: "kernel32.dll" at
// 0x1180 takes 13 and ends before the hint at 0x1190.
void PutText(Bytes& b, std::size_t at, const std::string& text) { std::memcpy(&b[at], text.c_str(), text.size() + 1); }

// The image's layout: headers in the first 0x200 bytes; one section, RVA 0x1000, file 0x200,
// 0x400 bytes, holding every table at a fixed place; the image is 0x2000 bytes.
constexpr std::size_t kPe = 0x40;
constexpr std::size_t kData = 0x200;  // the section's file offset; its RVA is 0x1000
constexpr std::uint32_t kSectionRva = 0x1000;

// The constructor builds a good image; a test then damages single fields through Put, finding them
// with the same offset helpers. Moving a table means changing both the constructor and the tests
// that name its RVA.
struct TestImage {
  bool Is64;
  // 0x200 bytes of headers and 0x400 of section data. The zero fill matters: the lists below end
  // in a zero entry that is never written.
  Bytes File = Bytes(0x600, 0);

  std::uint32_t Width() const { return Is64 ? 8 : 4; }
  // The 64-bit base does not fit in 32 bits, so a reader that cuts addresses to four bytes fails
  // the 64-bit run.
  std::uint64_t Base() const { return Is64 ? 0x180000000ull : 0x10000000ull; }
  // Skips the 4-byte signature and the 20-byte file header, giving 0x58.
  std::size_t Optional() const { return kPe + 24; }
  // The directory array follows the fixed part of the optional header, 96 bytes in PE32 and 112 in
  // PE32+, with 8 bytes a slot. Imports, slot 1, are thus at 0x58 + 96 + 8 = 0xc0 in the 32-bit
  // image.
  std::size_t Directory(int slot) const { return Optional() + (Is64 ? 112 : 96) + 8 * slot; }
  // The fixed part plus 16 directories of 8 bytes: 96 + 128 = 224, or 112 + 128 = 240. The same
  // number must stand in the header's size field, since the section table is found through it.
  std::size_t SectionHeader() const { return Optional() + (Is64 ? 240 : 224); }
  // The file offset of an RVA in the section.
  static std::size_t At(std::uint32_t rva) { return kData + (rva - kSectionRva); }

  explicit TestImage(bool is64) : Is64(is64) {
    Bytes& b = File;
    b[0] = 'M', b[1] = 'Z';
    Put(b, 0x3c, kPe, 4);
    PutText(b, kPe, "PE");
    Put(b, kPe + 4, is64 ? kMachineAmd64 : kMachineI386, 2);
    Put(b, kPe + 6, 1, 2);                  // one section
    Put(b, kPe + 20, is64 ? 240 : 224, 2);  // optional header size
    Put(b, kPe + 22, 0x2002, 2);            // a DLL, executable
    const std::size_t o = Optional();
    Put(b, o, is64 ? 0x20b : 0x10b, 2);
    Put(b, o + 16, 0x1010, 4);  // entry point
    // PE32 has an extra 4-byte field at offset 24, which pushes its 4-byte image base to 28; PE32+
    // drops that field and widens the base to 8 bytes.
    if (is64)
      Put(b, o + 24, Base(), 8);
    else
      Put(b, o + 28, Base(), 4);
    Put(b, o + 32, 0x1000, 4);
    Put(b, o + 36, 0x200, 4);
    Put(b, o + 56, 0x2000, 4);  // size of image
    Put(b, o + 60, 0x200, 4);   // size of headers
    // The number of directories, stored just before the first of them in both formats.
    Put(b, Directory(0) - 4, 16, 4);
    auto directory = [&](int slot, std::uint32_t rva, std::uint32_t size) {
      Put(b, Directory(slot), rva, 4);
      Put(b, Directory(slot) + 4, size, 4);
    };
    // The range 0x1200 to 0x12a0 has to cover the text at 0x1270: an exported address inside the
    // export directory is what marks a forwarder.
    directory(0, 0x1200, 0xa0);            // exports
    // Room for three 20-byte descriptors; only the first is filled, and the zero one after it ends
    // the list.
    directory(1, 0x1080, 60);              // imports
    directory(3, 0x1380, 24);              // exception table
    // One block: an 8-byte header and two 2-byte entries.
    directory(5, 0x1040, 12);              // relocations
    // Four addresses and two 4-byte fields: 4 * 8 + 8 = 40, or 4 * 4 + 8 = 24.
    directory(9, 0x1300, is64 ? 40 : 24);  // TLS
    const std::size_t s = SectionHeader();
    PutText(b, s, ".data");
    Put(b, s + 8, 0x400, 4);
    Put(b, s + 12, kSectionRva, 4);
    Put(b, s + 16, 0x400, 4);
    Put(b, s + 20, kData, 4);
    Put(b, s + 36, kSectionExecute | kSectionRead | kSectionWrite, 4);

    Put(b, At(0x1000), Base() + 0x1010, Width());  // an address to relocate
    Put(b, At(0x1040), 0x1000, 4);                 // relocation block: page, size, entries
    Put(b, At(0x1044), 12, 4);
    // The kind is in the top four bits and the offset within the page in the low twelve. Kind 10
    // patches 8 bytes and kind 3 patches 4; offset 0 on page 0x1000 hits the address stored above.
    Put(b, At(0x1048), (is64 ? 10 : 3) << 12, 2);
    Put(b, At(0x104a), 0, 2);  // padding
    // Imports: kernel32.dll, Sleep by name and ordinal 42; name table 0x1100, slots 0x1140.
    Put(b, At(0x1080), 0x1100, 4);
    Put(b, At(0x1080 + 12), 0x1180, 4);
    Put(b, At(0x1080 + 16), 0x1140, 4);
    // Before binding, the lookup table and the slots hold the same entries. The unwritten third
    // entry of each is zero and ends it.
    for (std::uint32_t table : {0x1100u, 0x1140u}) {
      // Points at a 2-byte hint, left zero, with the name right behind it at 0x1192.
      Put(b, At(table), 0x1190, Width());
      // The top bit marks an import by ordinal: 0x8000002a in the 32-bit image, 0x800000000000002a
      // in the 64-bit one.
      Put(b, At(table) + Width(), (std::uint64_t{1} << (8 * Width() - 1)) | 42, Width());
    }
    PutText(b, At(0x1180), "kernel32.dll");
    PutText(b, At(0x1192), "Sleep");
    // Exports from ordinal 5: Alpha (0x1010), one without a name (0x1020), Fwd forwarded.
    Put(b, At(0x1200 + 16), 5, 4);
    // Three functions but two names, so one function can be reached by ordinal only.
    Put(b, At(0x1200 + 20), 3, 4);
    Put(b, At(0x1200 + 24), 2, 4);
    Put(b, At(0x1200 + 28), 0x1240, 4);
    Put(b, At(0x1200 + 32), 0x1250, 4);
    Put(b, At(0x1200 + 36), 0x1260, 4);
    Put(b, At(0x1240), 0x1010, 4);
    Put(b, At(0x1244), 0x1020, 4);
    Put(b, At(0x1248), 0x1270, 4);
    Put(b, At(0x1250), 0x1280, 4);
    Put(b, At(0x1254), 0x1288, 4);
    // These are indexes into the function table, not ordinals: Alpha has 0 and Fwd has 2, which
    // the base of 5 turns into ordinals 5 and 7. Index 1 has no name and becomes 6.
    Put(b, At(0x1260), 0, 2);
    Put(b, At(0x1262), 2, 2);
    PutText(b, At(0x1270), "NTDLL.RtlZero");
    PutText(b, At(0x1280), "Alpha");
    PutText(b, At(0x1288), "Fwd");
    Put(b, At(0x1200 + 12), 0x1290, 4);  // the DLL's own name
    PutText(b, At(0x1290), "model.dll");
    // TLS: a 16-byte template at 0x13a0 and 32 bytes of zero fill, the index at 0x13c0; the
    // callback list at 0x1340 holds two callbacks.
    Put(b, At(0x1300), Base() + 0x13a0, Width());
    // The end is exclusive, so the template is 0x13b0 - 0x13a0 = 16 bytes. TLS fields hold full
    // addresses, unlike the RVAs of the other tables, hence the added base.
    Put(b, At(0x1300) + Width(), Base() + 0x13b0, Width());
    Put(b, At(0x1300) + 2 * Width(), Base() + 0x13c0, Width());
    Put(b, At(0x1300) + 4 * Width(), 0x20, 4);
    Put(b, At(0x1300) + 3 * Width(), Base() + 0x1340, Width());
    Put(b, At(0x1340), Base() + 0x1010, Width());
    // The zero entry after this one ends the callback list.
    Put(b, At(0x1340) + Width(), Base() + 0x1020, Width());
  }
};

// The parameter is true for the 64-bit image, and each test below runs once for each width.
class PeImageTest : public testing::TestWithParam<bool> {};

TEST_P(PeImageTest, ReadsEveryTable) {
  const TestImage t(GetParam());
  const PeImage image = ReadPeImage(t.File);
  EXPECT_EQ(image.Machine, t.Is64 ? kMachineAmd64 : kMachineI386);
  EXPECT_EQ(image.Is64, t.Is64);
  EXPECT_TRUE(image.IsDll);
  EXPECT_FALSE(image.RelocsStripped);
  EXPECT_EQ(image.ImageBase, t.Base());
  EXPECT_EQ(image.SizeOfImage, 0x2000u);
  EXPECT_EQ(image.SizeOfHeaders, 0x200u);
  EXPECT_EQ(image.EntryPointRva, 0x1010u);
  ASSERT_EQ(image.Sections.size(), 1u);
  EXPECT_EQ(image.Sections[0].Name, ".data");
  EXPECT_EQ(image.Sections[0].VirtualAddress, 0x1000u);
  EXPECT_EQ(image.Sections[0].MappedSize, 0x400u);
  EXPECT_EQ(image.Sections[0].RawOffset, 0x200u);
  EXPECT_EQ(image.Sections[0].CopySize, 0x400u);

  ASSERT_EQ(image.Relocations.size(), 1u);  // the padding entry moves nothing
  EXPECT_EQ(image.Relocations[0].Rva, 0x1000u);
  EXPECT_EQ(image.Relocations[0].Width, t.Width());

  ASSERT_EQ(image.Imports.size(), 1u);
  EXPECT_EQ(image.Imports[0].Name, "kernel32.dll");
  ASSERT_EQ(image.Imports[0].Functions.size(), 2u);
  EXPECT_EQ(image.Imports[0].Functions[0].Name, "Sleep");
  EXPECT_EQ(image.Imports[0].Functions[0].SlotRva, 0x1140u);
  EXPECT_EQ(image.Imports[0].Functions[1].Name, "");
  EXPECT_EQ(image.Imports[0].Functions[1].Ordinal, 42);
  EXPECT_EQ(image.Imports[0].Functions[1].SlotRva, 0x1140u + t.Width());

  ASSERT_EQ(image.Exports.size(), 3u);
  auto expectExport = [](const Export& e, const char* name, std::uint32_t ordinal, std::uint32_t rva,
                         const char* forwarder) {
    EXPECT_EQ(e.Name, name);
    EXPECT_EQ(e.Ordinal, ordinal);
    EXPECT_EQ(e.Forwarder, forwarder);
    // The RVA of a forwarded export is left unchecked, so the 0 passed for Fwd below is only a
    // filler.
    if (*forwarder == '\0') {
      EXPECT_EQ(e.Rva, rva);
    }
  };
  // Named exports come first, in name table order, then those without a name; that is why ordinal
  // 7 stands before 6.
  expectExport(image.Exports[0], "Alpha", 5, 0x1010, "");
  expectExport(image.Exports[1], "Fwd", 7, 0, "NTDLL.RtlZero");
  expectExport(image.Exports[2], "", 6, 0x1020, "");

  EXPECT_EQ(image.ExportName, "model.dll");

  EXPECT_EQ(image.TlsCallbackRvas, (std::vector<std::uint32_t>{0x1010, 0x1020}));
  EXPECT_EQ(image.Tls.DataRva, 0x13a0u);
  EXPECT_EQ(image.Tls.DataSize, 0x10u);
  EXPECT_EQ(image.Tls.ZeroFill, 0x20u);
  EXPECT_EQ(image.Tls.IndexRva, 0x13c0u);
  EXPECT_EQ(image.ExceptionTable.Rva, 0x1380u);
  EXPECT_EQ(image.ExceptionTable.Size, 24u);
}

TEST_P(PeImageTest, LaysOutAndRelocates) {
  TestImage t(GetParam());
  const PeImage image = ReadPeImage(t.File);
  // Sized by the image, not the file, and zeroed here: CopyImage must leave the 0xc00 bytes behind
  // the section's data at zero.
  Bytes mapped(image.SizeOfImage, 0);
  CopyImage(image, t.File, mapped);
  EXPECT_EQ(mapped[0], 'M');
  EXPECT_TRUE(std::equal(mapped.begin() + 0x1000, mapped.begin() + 0x1400, t.File.begin() + kData));
  EXPECT_EQ(std::count(mapped.begin() + 0x1400, mapped.end(), 0), 0xc00);

  // Reads the relocated address back from the mapped bytes, little-endian and as wide as the
  // image's pointers.
  auto stored = [&] {
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < t.Width(); ++i) v |= std::uint64_t{mapped[0x1000 + i]} << (8 * i);
    return v;
  };
  ApplyRelocations(image, mapped, t.Base());  // at the preferred base nothing moves
  EXPECT_EQ(stored(), t.Base() + 0x1010);
  ApplyRelocations(image, mapped, t.Base() + 0x250000);
  EXPECT_EQ(stored(), t.Base() + 0x250000 + 0x1010);
  // Each call adds the new base minus the preferred one to whatever is stored, so calls
  // accumulate: the earlier +0x250000 and this -0x250000 cancel, and the expected value comes to
  // Base() + 0x1010.
  ApplyRelocations(image, mapped, t.Base() - 0x250000);  // a base below the preferred one
  EXPECT_EQ(stored(), t.Base() - 0x250000 + 0x250000 + 0x1010);

  // Sets bit 0 of the characteristics. The flag is taken from the file, so the image has to be
  // read again before it counts.
  Put(t.File, kPe + 22, 0x2003, 2);  // relocations stripped: it may not move
  const PeImage fixed = ReadPeImage(t.File);
  EXPECT_NO_THROW(ApplyRelocations(fixed, mapped, t.Base()));
  EXPECT_THROW(ApplyRelocations(fixed, mapped, t.Base() + 0x10000), PeImageError);
}

struct Damage {
  const char* Name;
  std::function<void(TestImage&)> Apply;
  // Matched as a substring, so the rest of the wording may change without breaking the case.
  const char* Message;  // part of the error's text
};

TEST_P(PeImageTest, DamagedImagesThrowWithAReason) {
  // Each case breaks one rule and leaves earlier checks satisfied. An import directory at 0x1ff0
  // ends at 0x202c, past the image, while one at 0x1800 fits the image but lies past the file's
  // data, which ends at 0x1400. The unterminated name overwrites everything from 0x1180 on,
  // exports and TLS included, so its message depends on imports being read before those.
  const std::vector<Damage> cases = {
      {"too short for a header", [](TestImage& t) { t.File.resize(40); }, "no MZ header"},
      {"truncated headers", [](TestImage& t) { t.File.resize(kPe + 60); }, "beyond the end of the file"},
      {"PE header beyond the file", [](TestImage& t) { Put(t.File, 0x3c, 0xfffffff0, 4); },
       "beyond the end of the file"},
      {"no PE signature", [](TestImage& t) { t.File[kPe + 1] = 'X'; }, "no PE signature"},
      {"unknown optional header", [](TestImage& t) { Put(t.File, t.Optional(), 0x107, 2); }, "unknown kind"},
      {"optional header too short", [](TestImage& t) { Put(t.File, kPe + 20, 100, 2); }, "too short"},
      {"too many sections", [](TestImage& t) { Put(t.File, kPe + 6, 200, 2); }, "too many sections"},
      {"section table beyond the headers", [](TestImage& t) { Put(t.File, kPe + 6, 20, 2); }, "section table"},
      {"empty image", [](TestImage& t) { Put(t.File, t.Optional() + 56, 0, 4); }, "size is out of range"},
      {"huge image", [](TestImage& t) { Put(t.File, t.Optional() + 56, 0x40000000, 4); }, "size is out of range"},
      {"headers beyond the file", [](TestImage& t) { Put(t.File, t.Optional() + 60, 0x1000, 4); }, "headers"},
      {"entry point beyond the image", [](TestImage& t) { Put(t.File, t.Optional() + 16, 0x2000, 4); }, "entry point"},
      {"section beyond the file", [](TestImage& t) { Put(t.File, t.SectionHeader() + 20, 0x400, 4); },
       "beyond the end of the file"},
      {"section beyond the image", [](TestImage& t) { Put(t.File, t.SectionHeader() + 12, 0x1d00, 4); },
       "beyond the end of the image"},
      {"section over the headers", [](TestImage& t) { Put(t.File, t.SectionHeader() + 12, 0x100, 4); }, "overlaps"},
      {"directory beyond the image", [](TestImage& t) { Put(t.File, t.Directory(1), 0x1ff0, 4); },
       "beyond the end of the image"},
      {"directory outside the file's data", [](TestImage& t) { Put(t.File, t.Directory(1), 0x1800, 4); },
       "outside the file's data"},
      {"relocation block of a bad size", [](TestImage& t) { Put(t.File, TestImage::At(0x1044), 6, 4); }, "bad size"},
      {"relocation block beyond its table", [](TestImage& t) { Put(t.File, TestImage::At(0x1044), 16, 4); },
       "bad size"},
      {"relocation of an unknown kind", [](TestImage& t) { Put(t.File, TestImage::At(0x1048), 5 << 12, 2); },
       "kind this loader"},
      {"relocation beyond the image", [](TestImage& t) { Put(t.File, TestImage::At(0x1040), 0x1ffe, 4); },
       "beyond the end of the image"},
      {"import name not terminated",
       [](TestImage& t) { std::fill(t.File.begin() + TestImage::At(0x1180), t.File.end(), 'a'); }, "not terminated"},
      {"import name outside the file's data", [](TestImage& t) { Put(t.File, TestImage::At(0x1080 + 12), 0x1900, 4); },
       "outside the file's data"},
      {"import slot beyond the image", [](TestImage& t) { Put(t.File, TestImage::At(0x1080 + 16), 0x1ffc, 4); },
       "beyond the end of the image"},
      {"export name without a function", [](TestImage& t) { Put(t.File, TestImage::At(0x1262), 3, 2); },
       "refers to no function"},
      {"exported function beyond the image", [](TestImage& t) { Put(t.File, TestImage::At(0x1240), 0x2000, 4); },
       "beyond the end of the image"},
      {"export tables outside the file's data", [](TestImage& t) { Put(t.File, TestImage::At(0x1200 + 20), 0x100, 4); },
       "outside the file's data"},
      {"TLS callback outside the image",
       [](TestImage& t) { Put(t.File, TestImage::At(0x1340), t.Base() + 0x3000, t.Width()); }, "outside the image"},
      {"TLS callback list outside the image",
       [](TestImage& t) { Put(t.File, TestImage::At(0x1300) + 3 * t.Width(), 0x10, t.Width()); }, "outside the image"},
      {"TLS template ending before it starts",
       [](TestImage& t) { Put(t.File, TestImage::At(0x1300) + t.Width(), t.Base() + 0x1390, t.Width()); },
       "ends before it starts"},
      {"TLS template beyond the image",
       [](TestImage& t) { Put(t.File, TestImage::At(0x1300) + t.Width(), t.Base() + 0x2100, t.Width()); },
       "beyond the end of the image"},
      {"TLS index outside the image",
       [](TestImage& t) { Put(t.File, TestImage::At(0x1300) + 2 * t.Width(), t.Base() + 0x2000, t.Width()); },
       "outside the image"},
      {"DLL name outside the file's data", [](TestImage& t) { Put(t.File, TestImage::At(0x1200 + 12), 0x1f00, 4); },
       "outside the file's data"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh image for each case, so that damage does not add up.
    TestImage t(GetParam());
    c.Apply(t);
    try {
      ReadPeImage(t.File);
      // Reached when the damaged image was accepted. The failure does not end the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const PeImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
}

// Every prefix of a good image lacks part of its section, and is refused without being read past.
TEST_P(PeImageTest, EveryTruncationIsRefused) {
  const TestImage t(GetParam());
  // Stops one byte short of the full size, since the whole file is a good image.
  for (std::size_t length = 0; length < t.File.size(); ++length) {
    // A copy of exactly this length, so that a read past it leaves the vector rather than landing
    // in the rest of the good file.
    const Bytes prefix(t.File.begin(), t.File.begin() + length);
    EXPECT_THROW(ReadPeImage(prefix), PeImageError) << length;
  }
}

// The generator's names become part of the test names, where a plus sign is not allowed, hence
// PE32Plus.
INSTANTIATE_TEST_SUITE_P(Widths, PeImageTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "PE32Plus" : "PE32"; });

}  // namespace
}  // namespace gk::pe
