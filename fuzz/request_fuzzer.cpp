// The request path: a fresh host per input on the simulated desktop, fed lines in the headless
// console's format (requests of the main window's movie, "@H <invoke ...>" for other windows,
// and the directives that play the user and run posted messages: "process", "tray right",
// "menu CAPTION", ...). Each input starts with an empty executable folder.
//
// Nothing may leave the process or the scratch folder: the simulated desktop only records the
// programs and pages it is asked to open, but downloads and HTTP gets use real libcurl, so
// requests for HTTPDownload and HTTPGet are not delivered; and a request whose texts name a
// path outside the scratch folder (through "..") is not delivered either.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>
#include <memory>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "commands/command_description.h"
#include "commands/command_table.h"
#include "host/bridge_movie.h"
#include "programs/console/console.h"
#include "host/flash_loader.h"
#include "host/hotkey_form.h"
#include "util/ascii.h"
#include "forms/application.h"
#include "seam/gui_loop.h"
#include "util/paths.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"

namespace {

namespace fs = std::filesystem;

fs::path RootPath() { return fs::temp_directory_path() / ("gk-fuzz-request-" + std::to_string(::getpid())); }

// The scratch tree, made once per process: the executable folder lies several levels down, so
// that most ".." paths land inside the tree (and are delivered); those that would not are held back.
struct Scratch {
  fs::path root;
  fs::path exe;
  Scratch() {
    root = RootPath();
    exe = root / "a" / "b" / "c" / "d" / "e" / "f" / "exe";
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(RootPath(), ec);
    });
  }
};

const Scratch& Tree() {
  static const Scratch scratch;
  return scratch;
}

const std::vector<std::uint8_t>& BridgeMovie() {
  static const std::vector<std::uint8_t> bytes = {'F', 'W', 'S', 8, 1, 2, 3};
  return bytes;
}

// True when `text`, taken as a path the host resolves against the executable's folder, stays
// inside the scratch tree.
bool InsideScratch(std::string_view text) {
  std::string relative(text);
  for (char& c : relative)
    if (c == '\\') c = '/';
  std::string joined = (Tree().exe.string() + "/" + relative);
  std::string normal = fs::path(joined).lexically_normal().string();
  std::string root = Tree().root.string() + "/";
  return normal.compare(0, root.size(), root) == 0;
}

bool TextsStayInside(pugi::xml_node node) {
  for (pugi::xml_attribute a : node.attributes())
    if (!InsideScratch(a.value())) return false;
  if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !InsideScratch(node.value()))
    return false;
  for (pugi::xml_node child : node.children())
    if (!TextsStayInside(child)) return false;
  return true;
}

// Whether the bridge may be given `request`: parsed as ParseRequest parses it, it
// names neither a network command nor a path outside the scratch tree.
bool MayDeliver(const std::string& request) {
  pugi::xml_document doc;
  if (!doc.load_buffer(request.data(), request.size(), pugi::parse_default, pugi::encoding_utf8)) return true;
  pugi::xml_node root = doc.document_element();
  if (gk::EqualsNoCase(root.name(), "invoke")) {
    static const gk::CommandIndex commands(gk::CommandTable());
    if (const gk::Command* command = commands.Find(root.attribute("name").value())) {
      if (gk::FindCommandDescription(command->name)->Has(gk::kNetwork)) return false;
    }
  }
  return TextsStayInside(doc);
}

// The request a console line delivers, as Console::RunLine finds it, or "" for a directive.
std::string RequestOf(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (line[start] == '<') return line.substr(line.find('<'));
  if (line[start] != '@') return {};
  std::size_t end = line.find_first_of(" \t", start);
  if (end == std::string::npos) return {};
  std::size_t rest = line.find_first_not_of(" \t", end);
  if (rest == std::string::npos || line[rest] != '<') return {};
  return line.substr(rest);
}

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void ResetFolder() {
  std::error_code ec;
  fs::remove_all(Tree().root, ec);
  fs::create_directories(Tree().exe);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NullBuffer nothing;
  static std::ostream out(&nothing);
  ResetFolder();
  gk::HostBuilder builder;
  builder.WithPlatform(std::make_unique<gk::sim::SimPlatform>())
      .WithFolder(Tree().exe.string() + "/")
      .WithCommands(gk::CommandTable())
      .WithResources([](std::string_view type, std::string_view name) -> std::span<const std::uint8_t> {
        if (type != "SWF" || name != "GLIMMERKIT1") throw std::runtime_error("no such resource");
        return BridgeMovie();
      });
  {
    gk::Console console(out, std::move(builder));
    if (console.Start()) {
      std::string_view input(reinterpret_cast<const char*>(data), size);
      while (!input.empty()) {
        std::size_t lf = input.find('\n');
        std::string line(input.substr(0, lf));
        input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
        std::string request = RequestOf(line);
        if (!request.empty() && !MayDeliver(request)) continue;
        if (!console.RunLine(line)) break;
      }
    }
  }
  return 0;
}
