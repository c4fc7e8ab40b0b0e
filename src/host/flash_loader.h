#pragma once
// The pack reader: a product can travel as one executable with its skin, further files and
// optionally the player library appended (see pack_format.h). The host makes it when it is
// built (HostBuilder::WithPack), before any player control; it hands a carried player library to the platform and finds
// the main movie, which the main window then loads instead of "skin.swf".
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/player_control.h"
#include "util/held_file.h"

namespace gk {

// One file of the pack's table.
struct TPackFile {
  std::string Name;  // as stored, converted from the ANSI code page
  std::int32_t Offset = 0;
  std::int32_t Size = 0;
};

// The executable cannot be opened or read, or the carried player library is damaged.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFlashLoader {
 public:
  // Reads the pack of the executable at path (the program's own; tests point it at packs they made).
  explicit TFlashLoader(const std::string& path);
  virtual ~TFlashLoader();
  TFlashLoader(const TFlashLoader&) = delete;
  TFlashLoader& operator=(const TFlashLoader&) = delete;

  // Plays the main movie of the pack in control (an empty movie when the pack holds none).
  void LoadMainMovie(TTransparentFlashPlayerControl& control);

  std::vector<TPackFile> FFiles;      // empty without a pack
  std::unique_ptr<HeldFile> FStream;  // the executable, open for reading for the loader's whole life
  bool FHasPack = false;
  std::string FBaseURL;  // "file://" URL of FAppPath
  std::string FAppPath;  // the executable's folder, with its trailing separator
  std::int32_t FMovieOffset = 0;
  std::int32_t FMovieSize = 0;
  // Why a pack was not used although the file is long enough to carry one; empty otherwise.
  std::string FRejected;

 private:
  void ReadPack(std::int64_t length);

  std::string FPath;  // the executable, for messages
};

// Whether the file at path carries a pack whose table holds together (the library it may carry
// is not inflated): a packed executable, told apart by its content whatever its name. Throws
// PackError when the file cannot be opened or read.
bool CarriesPack(const std::string& path);

// The base URL of a folder: "file:///" and the folder with ':' as '|' and '\' as '/'
// (C:\Apps\ gives file:///C|/Apps/); a POSIX folder gives file:///its/path/.
std::string BaseUrlOf(const std::string& folder);

}  // namespace gk
