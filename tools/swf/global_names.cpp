/*
 * Looks names up in two fixed tables. A property's position in its table is the number returned
 * for it, while the function table is searched for the closest spelling by comparing lower-case
 * copies with an edit distance.
 */
#include "global_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace gk::swf {
namespace {

// The order is the numbering: inserting or moving an entry changes the index of others. _alpha is
// 6, _xmouse 20.
constexpr std::string_view kProperties[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};

// Global functions of Flash Player 6 to 8: those compiled to actions and those of _global.
constexpr std::string_view kGlobalFunctions[] = {
    "call", "chr", "duplicateMovieClip", "eval", "fscommand", "getProperty", "getTimer", "getURL", "getVersion",
    "gotoAndPlay", "gotoAndStop", "int", "length", "loadMovie", "loadMovieNum", "loadVariables", "loadVariablesNum",
    "mbchr", "mblength", "mbord", "mbsubstring", "nextFrame", "nextScene", "ord", "play", "prevFrame", "prevScene",
    "random", "removeMovieClip", "set", "setProperty", "startDrag", "stop", "stopAllSounds", "stopDrag", "substring",
    "targetPath", "toggleHighQuality", "trace", "unloadMovie", "unloadMovieNum",
    // functions of _global
    "ASSetPropFlags", "Array", "Boolean", "Date", "Error", "Function", "Number", "Object", "String", "clearInterval",
    "clearTimeout", "escape", "isFinite", "isNaN", "parseFloat", "parseInt", "setInterval", "setTimeout", "unescape",
    "updateAfterEvent", "print", "printAsBitmap", "printAsBitmapNum", "printNum", "showRedrawRegions"};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Levenshtein distance kept in one row: after pass i, row[j] is the cost of turning the first i
// characters of a into the first j of b. Two swapped letters count as two edits.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<int> MovieClipPropertyIndex(const std::string& name) {
  for (size_t i = 0; i < std::size(kProperties); ++i)
    if (kProperties[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string ClosestGlobalFunction(const std::string& name) {
  // No known name is nearly this long, so no match is lost and the work stays bounded.
  if (name.size() > 64) return {};
  std::string lower = Lower(name), best;
  size_t bestDistance = SIZE_MAX;
  for (std::string_view known : kGlobalFunctions) {
    if (known == name) return {};
    size_t d = EditDistance(lower, Lower(known));
    // One edit needs a known name of at least four letters, two need eight: trce suggests trace
    // but tarce does not, and ord is matched only from another case.
    bool close = d == 0 || (d <= 2 && d * 4 <= known.size());
    // On a tie the earlier table entry wins.
    if (close && d < bestDistance) {
      bestDistance = d;
      best = known;
    }
  }
  return best;
}

}  // namespace gk::swf
