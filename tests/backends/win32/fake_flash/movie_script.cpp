/*
 * Turns the text of a movie script into a MovieScript, draws the rectangles of such a script with
 * their alpha, and picks the function name out of a call request. Parsing and drawing meet only in
 * the MovieScript: the parser fills it line by line, and the drawing reads it without changing it.
 * Bytes without the marker give no script at all, while a line with an unknown keyword is passed
 * over.
 */
#include "movie_script.h"

#include <sstream>

namespace gk::fake_flash {
namespace {

constexpr char Marker[] = "fake-flash-movie";
// A script may travel as the main movie of an executable's pack, whose reader wants a SWF's
// signature first: then "FWS" stands on a line of its own before the marker.
constexpr char SwfSignatureLine[] = "FWS\n";

// Skips the blanks after the words already read, then takes the remainder with its inner spaces,
// so a request or answer may hold several words. Nothing left gives an empty string.
std::string RestOf(std::istringstream& line) {
  std::string rest;
  std::getline(line >> std::ws, rest);
  return rest;
}

// GdiAlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha. For 80FF0000,
// alpha is 128 and red becomes 255 * 128 / 255 = 128, so the pixel is 80800000.
void FillPremultiplied(std::uint32_t* pixels, std::size_t count, std::uint32_t argb) {
  std::uint32_t alpha = argb >> 24;
  auto scaled = [&](int shift) { return ((argb >> shift & 0xFF) * alpha / 255) << shift; };
  std::uint32_t pixel = alpha << 24 | scaled(16) | scaled(8) | scaled(0);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = pixel;
}

}  // namespace

std::optional<MovieScript> ParseMovieScript(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  // sizeof counts the terminating zero, so one is taken off: 5 - 1 = 4 characters go, the line
  // break included, and the marker then stands first.
  if (text.rfind(SwfSignatureLine, 0) == 0) text.erase(0, sizeof SwfSignatureLine - 1);
  if (text.rfind(Marker, 0) != 0) return std::nullopt;
  MovieScript script;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "send") {
      script.Sends.push_back(RestOf(words));
    } else if (keyword == "answer" || keyword == "relay") {
      std::string name;
      words >> name;
      // The name must be read before RestOf, which consumes the rest of the line. A second line
      // with the same name replaces the first.
      script.Functions[name] = MovieFunction{keyword == "relay", RestOf(words)};
    } else if (keyword == "rect") {
      MovieRect rect;
      std::string colour;
      words >> rect.Left >> rect.Top >> rect.Width >> rect.Height >> colour;
      rect.Argb = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
      script.Rects.push_back(rect);
    } else if (keyword == "background") {
      std::string colour;
      words >> colour;
      script.Background = static_cast<std::uint32_t>(std::stoul(colour, nullptr, 16));
    }
  }
  return script;
}

void DrawMovie(const MovieScript& script, HDC dc, POINT origin) {
  for (const MovieRect& rect : script.Rects) {
    // An empty rectangle has no bitmap to make, and a negative height would turn the row order set
    // below around.
    if (rect.Width <= 0 || rect.Height <= 0) continue;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rect.Width;
    info.bmiHeader.biHeight = -rect.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC source = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DC's first bitmap is kept to be put back at the end, since a bitmap should not be
    // deleted while it is selected into a DC.
    HGDIOBJ previous = ::SelectObject(source, bitmap);
    FillPremultiplied(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(rect.Width) * rect.Height, rect.Argb);
    // A constant alpha of 255 leaves the transparency to each pixel's own alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, origin.x + rect.Left, origin.y + rect.Top, rect.Width, rect.Height, source, 0, 0, rect.Width,
                    rect.Height, blend);
    ::SelectObject(source, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(source);
  }
}

std::string InvokedName(const std::string& request) {
  std::size_t start = request.find("name=\"");
  if (start == std::string::npos) return {};
  start += 6;
  return request.substr(start, request.find('"', start) - start);
}

}  // namespace gk::fake_flash
