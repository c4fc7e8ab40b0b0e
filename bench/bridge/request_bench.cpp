// The host-side cost of one movie request, beside a bare pugixml parse of the same text.
// Prints each figure and the ratio request / parse; the bridge aims to stay within 2x.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bridge/txml.h"
#include "host/host.h"
#include "commands/command_table.h"
#include "protocol/external_interface.h"
#include "seam/gui_loop.h"
#include "seam/platform.h"
#include "backends/sim/sim_platform.h"
#include "backends/sim/sim_player.h"

namespace {

const std::string kListen = gk::EncodeInvoke("AddListenLClick", gk::EncodeString("onSkinClick"));
const std::string kUnknown = gk::EncodeInvoke("NoSuchCommandAnywhere", gk::EncodeString("onSkinClick"));

void BareParse(benchmark::State& state, const std::string* text) {
  pugi::xml_document doc;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.load_buffer(text->data(), text->size(), pugi::parse_default, pugi::encoding_utf8));
  }
}

// The whole road of a request through the player control's flash-call event into the bridge.
void Request(benchmark::State& state, const std::string* text) {
  auto host =
      gk::HostBuilder().WithPlatform(std::make_unique<gk::sim::SimPlatform>()).WithCommands(gk::CommandTable()).Build();
  gk::TTransparentFlashPlayerControl flash(gk::CurrentPlatform().CreatePlayer());
  gk::TXML bridge(&flash, host->BridgeServices());
  flash.OnFlashCall = [&](const std::string& request) { return bridge.HandleCall(request); };
  auto& movie = gk::sim::SimPlayer::Of(flash);
  for (auto _ : state) benchmark::DoNotOptimize(movie.Deliver(*text));
}

BENCHMARK_CAPTURE(BareParse, listen, &kListen);
BENCHMARK_CAPTURE(Request, listen, &kListen);
BENCHMARK_CAPTURE(BareParse, unknown, &kUnknown);
BENCHMARK_CAPTURE(Request, unknown, &kUnknown);

// Collects the per-iteration times so the ratios can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: scripts/bench reads these lines back.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* which : {"listen", "unknown"}) {
    double parse = reporter.times[std::string("BareParse/") + which];
    double request = reporter.times[std::string("Request/") + which];
    if (parse > 0) std::printf("ratio %-8s request/parse = %.2f (goal <= 2.00)\n", which, request / parse);
  }
  return 0;
}
