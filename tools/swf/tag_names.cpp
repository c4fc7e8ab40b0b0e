// The names of the tag codes SWF versions 1 to 19 define, as movies from any compiler use them.

#include <algorithm>
#include <iterator>
#include <string_view>

#include "movie.h"

namespace gk::swf {
namespace {

// One row of the table that turns a numeric tag code into a readable name. The rows are kept in
// code order and checked at compile time, so that tag::Name can find one by binary search and make
// up a name from the number when there is none.
struct TagName {
  std::uint16_t code;
  // Views a string literal, which lives as long as the program, so a row owns no memory and the
  // table can be constexpr.
  std::string_view name;
};

// Sorted by code, for a binary search.
constexpr TagName kTagNames[] = {
    {0, "End"},
    {1, "ShowFrame"},
    {2, "DefineShape"},
    {3, "FreeCharacter"},
    {4, "PlaceObject"},
    {5, "RemoveObject"},
    {6, "DefineBits"},
    {7, "DefineButton"},
    {8, "JPEGTables"},
    {9, "SetBackgroundColor"},
    {10, "DefineFont"},
    {11, "DefineText"},
    {12, "DoAction"},
    {13, "DefineFontInfo"},
    {14, "DefineSound"},
    {15, "StartSound"},
    {16, "StopSound"},
    {17, "DefineButtonSound"},
    {18, "SoundStreamHead"},
    {19, "SoundStreamBlock"},
    {20, "DefineBitsLossless"},
    {21, "DefineBitsJPEG2"},
    {22, "DefineShape2"},
    {23, "DefineButtonCxform"},
    {24, "Protect"},
    {25, "PathsArePostScript"},
    {26, "PlaceObject2"},
    {28, "RemoveObject2"},
    {29, "SyncFrame"},
    {31, "FreeAll"},
    {32, "DefineShape3"},
    {33, "DefineText2"},
    {34, "DefineButton2"},
    {35, "DefineBitsJPEG3"},
    {36, "DefineBitsLossless2"},
    {37, "DefineEditText"},
    {38, "DefineVideo"},
    {39, "DefineSprite"},
    {40, "NameCharacter"},
    {41, "ProductInfo"},
    {42, "DefineTextFormat"},
    {43, "FrameLabel"},
    {45, "SoundStreamHead2"},
    {46, "DefineMorphShape"},
    {47, "GenerateFrame"},
    {48, "DefineFont2"},
    {49, "GeneratorCommand"},
    {50, "DefineCommandObject"},
    {51, "CharacterSet"},
    {52, "ExternalFont"},
    {56, "ExportAssets"},
    {57, "ImportAssets"},
    {58, "EnableDebugger"},
    {59, "DoInitAction"},
    {60, "DefineVideoStream"},
    {61, "VideoFrame"},
    {62, "DefineFontInfo2"},
    {63, "DebugID"},
    {64, "EnableDebugger2"},
    {65, "ScriptLimits"},
    {66, "SetTabIndex"},
    {69, "FileAttributes"},
    {70, "PlaceObject3"},
    {71, "ImportAssets2"},
    {72, "DoABCDefine"},
    {73, "DefineFontAlignZones"},
    {74, "CSMTextSettings"},
    {75, "DefineFont3"},
    {76, "SymbolClass"},
    {77, "Metadata"},
    {78, "DefineScalingGrid"},
    {82, "DoABC"},
    {83, "DefineShape4"},
    {84, "DefineMorphShape2"},
    {86, "DefineSceneAndFrameLabelData"},
    {87, "DefineBinaryData"},
    {88, "DefineFontName"},
    {89, "StartSound2"},
    {90, "DefineBitsJPEG4"},
    {91, "DefineFont4"},
    {93, "EnableTelemetry"},
};

// A row added out of order stops the build here; otherwise the binary search could miss codes that
// are in the table. Two rows with the same code still pass, and the lookup would return the first.
// A constexpr std::is_sorted needs C++20.
static_assert(std::is_sorted(std::begin(kTagNames), std::end(kTagNames),
                             [](const TagName& a, const TagName& b) { return a.code < b.code; }));

}  // namespace

std::string tag::Name(std::uint16_t code) {
  // Finds the first row whose code is not less than the one asked for, which need not be equal: 27
  // lands on the row for 28, and 94 runs off the end.
  auto it = std::lower_bound(std::begin(kTagNames), std::end(kTagNames), code,
                             [](const TagName& t, std::uint16_t c) { return t.code < c; });
  // The end test must come first, since the end iterator can't be dereferenced.
  if (it != std::end(kTagNames) && it->code == code) return std::string(it->name);
  // Gaps in the table still give a distinct name, so 27 becomes "Tag27" and the result is never
  // empty.
  return "Tag" + std::to_string(code);
}

}  // namespace gk::swf
