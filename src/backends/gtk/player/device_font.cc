/*
 * Picks the desktop's sans-serif face for a language with fontconfig, and uses HarfBuzz to turn
 * that face into a font of its own. FindDeviceFont yields just names, a path and a face number, so
 * the two functions after it open the file again and check the number against it. DeviceFontFile
 * goes through LoadDeviceFont when the file is a collection.
 */
#include "device_font.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <memory>
#include <vector>

namespace gk::gtk {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;
using Blob = std::unique_ptr<hb_blob_t, Deleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Deleter<hb_face_t, hb_face_destroy>>;

// A letter of each script the face must draw: Latin, and a common character of the language.
bool Covers(FcPattern* match, const std::string& language) {
  FcCharSet* chars = nullptr;
  // Both sets fetched here still belong to the pattern, so neither is destroyed.
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, 'A')) return false;
  FcLangSet* languages = nullptr;
  // Only an exact match passes: a face listing zh-tw but not zh-cn gives FcLangDifferentTerritory
  // for "zh-cn" and is refused.
  return FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
         FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language.c_str())) == FcLangEqual;
}

// The blob's bytes, kept by the GBytes without a copy (a font file's blob maps the file).
GBytes* BytesOf(Blob blob) {
  unsigned int size = 0;
  const char* data = hb_blob_get_data(blob.get(), &size);
  if (size == 0) return nullptr;
  // release() hands the blob's reference to the GBytes, whose last unref destroys it; until then
  // data stays valid.
  return g_bytes_new_with_free_func(data, size, reinterpret_cast<GDestroyNotify>(hb_blob_destroy), blob.release());
}

}  // namespace

std::optional<DeviceFont> FindDeviceFont(const std::string& language) {
  if (!FcInit()) return std::nullopt;
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(wanted.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
  // Both substitutions must come before the match, which relies on the configuration's rules and
  // the defaults they fill in.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
  // fontconfig returns the nearest font even when it lacks the language, hence the check of its
  // coverage.
  if (!match || result != FcResultMatch || !Covers(match.get(), language)) return std::nullopt;
  DeviceFont font;
  FcChar8* text = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i) {
    font.families.emplace_back(reinterpret_cast<const char*>(text));
  }
  if (font.families.empty() || FcPatternGetString(match.get(), FC_FILE, 0, &text) != FcResultMatch) return std::nullopt;
  font.file = reinterpret_cast<const char*>(text);
  // The low 16 bits number the face; the rest name a variable font's instance, which the face's
  // default stands in for.
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &font.index) == FcResultMatch) font.index &= 0xFFFF;
  return font;
}

GBytes* LoadDeviceFont(const DeviceFont& font) {
  Blob file(hb_blob_create_from_file_or_fail(font.file.c_str()));
  // An index of 2 needs at least 3 faces; a file that holds no face fails even for index 0.
  if (!file || static_cast<int>(hb_face_count(file.get())) <= font.index) return nullptr;
  if (hb_face_count(file.get()) == 1) return BytesOf(std::move(file));
  // One face of a collection: its tables, written out as a font of their own.
  Face face(hb_face_create(file.get(), static_cast<unsigned int>(font.index)));
  // The first call only returns the number of tables; the second fills the vector and sets count
  // to the tags written.
  std::vector<hb_tag_t> tags(hb_face_get_table_tags(face.get(), 0, nullptr, nullptr));
  unsigned int count = static_cast<unsigned int>(tags.size());
  hb_face_get_table_tags(face.get(), 0, &count, tags.data());
  Face copy(hb_face_builder_create());
  for (unsigned int i = 0; i < count; ++i) {
    Blob table(hb_face_reference_table(face.get(), tags[i]));
    // The builder takes its own reference, so table may go at the end of each round.
    hb_face_builder_add_table(copy.get(), tags[i], table.get());
  }
  return BytesOf(Blob(hb_face_reference_blob(copy.get())));
}

std::string DeviceFontFile(const DeviceFont& font, const std::string& folder) {
  Blob file(hb_blob_create_from_file_or_fail(font.file.c_str()));
  if (!file || static_cast<int>(hb_face_count(file.get())) <= font.index) return {};
  if (hb_face_count(file.get()) == 1) return font.file;
  GBytes* face = LoadDeviceFont(font);
  if (!face) return {};
  const std::string path = folder + "/font";
  gsize size = 0;
  const auto* data = static_cast<const gchar*>(g_bytes_get_data(face, &size));
  // The file is replaced as a whole, so a reader doesn't meet half a font; data points into face,
  // which is therefore released afterwards.
  const bool written = g_file_set_contents(path.c_str(), data, static_cast<gssize>(size), nullptr);
  g_bytes_unref(face);
  return written ? path : std::string();
}

}  // namespace gk::gtk
