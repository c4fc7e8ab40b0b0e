// Figures for the player view, against the real Ruffle player and web process:
//   start to first call (a fresh process-wide context, and a view made once the context is warm),
//   two movies given at once to a started view, to the second one's first call (the second loads
//   once the view has seen the first one arrive),
//   the median movie -> host -> movie round trip of ExternalInterface.call,
//   the median host -> movie round trip of CallFunction,
//   the memory (RSS of this process and its WebKit helpers) each further view costs.
// Run on a display: scripts/with-display build/gk_gtk_player_bench
#include <dirent.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/glib_wait.h"
#include "flash_view.h"
#include "test_movies.h"

using Clock = std::chrono::steady_clock;
using gk::gtk::FlashContext;
using gk::gtk::FlashView;

namespace {

using gk::test::Invoke;
using gk::test::RunUntil;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Parent of every process.
std::map<pid_t, pid_t> Parents() {
  std::map<pid_t, pid_t> parent;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    const pid_t pid = atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state;
    pid_t ppid;
    rest >> state >> ppid;
    parent[pid] = ppid;
  }
  closedir(proc);
  return parent;
}

bool Descends(std::map<pid_t, pid_t>& parent, pid_t pid, pid_t root) {
  while (pid > 1 && pid != root) pid = parent.count(pid) ? parent[pid] : 0;
  return pid == root;
}

std::string Comm(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

int CountDescendants(pid_t root, const std::string& namePrefix) {
  auto parent = Parents();
  int n = 0;
  for (auto [pid, ppid] : parent)
    if (pid != root && Descends(parent, pid, root) && Comm(pid).rfind(namePrefix, 0) == 0) ++n;
  return n;
}

// RSS in kB of a process and all its descendants; with detail, one line per process.
long TreeRssKb(pid_t root, bool detail = false) {
  auto parent = Parents();
  long total = 0;
  for (auto [pid, ppid] : parent) {
    if (!Descends(parent, pid, root)) continue;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
      if (key == "VmRSS:") {
        long kb;
        status >> kb;
        total += kb;
        if (detail) std::printf("    %-20s %8.1f MB\n", Comm(pid).c_str(), kb / 1024.0);
        break;
      }
      status.ignore(1 << 20, '\n');
    }
  }
  return total;
}

struct Window {
  FlashView view;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  int started = 0;
  Window() {
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    gtk_container_add(GTK_CONTAINER(window), view.Widget());
    gtk_widget_show_all(window);
    view.OnFlashCall = [this](const std::string& r) -> std::optional<std::string> {
      if (r == Invoke("Started")) ++started;
      return std::nullopt;
    };
  }
  ~Window() { gtk_widget_destroy(window); }
};

// Time from making a view and giving it a movie to the movie's first call.
double StartToFirstCall() {
  const auto t0 = Clock::now();
  Window w;
  w.view.LoadMovie(gk::test::ProtocolMovie());
  if (!RunUntil([&] { return w.started > 0; })) return -1;
  return Ms(Clock::now() - t0);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Two movies given at once to a started view: the second loads only once the view has seen the
// first one enter its first frame, so this is two loads and the time that takes to notice.
std::vector<double> TwoLoadsToSecondCall(int times) {
  Window w;
  w.view.LoadMovie(gk::test::ProtocolMovie());
  std::vector<double> took;
  if (!RunUntil([&] { return w.started > 0; })) return took;
  for (int i = 0; i < times; ++i) {
    const int before = w.started;
    const auto t0 = Clock::now();
    w.view.LoadMovie(gk::test::ProtocolMovie());
    w.view.LoadMovie(gk::test::ProtocolMovie());
    if (!RunUntil([&] { return w.started >= before + 2; })) break;
    took.push_back(Ms(Clock::now() - t0));
  }
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);

  // Cold: the context (web process, Ruffle) starts together with the first view.
  const double cold = StartToFirstCall();
  std::printf("start to first call, cold process:         %8.1f ms\n", cold);
  if (g_getenv("GK_BENCH_COLD_ONLY")) return 0;
  // Warm: the context has been up for a while (as when it is made at program start).
  RunUntil([] { return false; }, 3000);
  std::vector<double> warm;
  for (int i = 0; i < 3; ++i) {
    warm.push_back(StartToFirstCall());
    RunUntil([] { return false; }, 3000);
  }
  std::printf("start to first call, warm context:         %8.1f ms (median of %zu)\n", Median(warm), warm.size());
  if (const std::vector<double> two = TwoLoadsToSecondCall(9); !two.empty()) {
    std::printf("two loads in a row, to the second's call:  %8.1f ms (median of %zu)\n", Median(two), two.size());
  }

  {
    Window w;
    w.view.LoadMovie(gk::test::ProtocolMovie());
    RunUntil([&] { return w.started > 0; });
    // movie -> host -> movie: burst(n) makes n ExternalInterface calls to the host.
    std::vector<double> perCall;
    for (int i = 0; i < 15; ++i) {
      const int n = 200;
      const auto t0 = Clock::now();
      w.view.CallFunction(Invoke("burst", "<number>" + std::to_string(n) + "</number>"));
      perCall.push_back(Ms(Clock::now() - t0) * 1000.0 / n);
    }
    std::printf("movie -> host -> movie round trip:         %8.1f us (median of %zu bursts of 200)\n", Median(perCall),
                perCall.size());
    std::vector<double> hostCalls;
    for (int i = 0; i < 500; ++i) {
      const auto t0 = Clock::now();
      w.view.CallFunction(Invoke("twice", "<number>21</number>"));
      hostCalls.push_back(Ms(Clock::now() - t0) * 1000.0);
    }
    std::printf("host -> movie round trip (CallFunction):   %8.1f us (median of %zu)\n", Median(hostCalls),
                hostCalls.size());
  }

  // Memory: views added to a settled process.
  RunUntil([] { return false; }, 3000);
  std::vector<std::unique_ptr<Window>> views;
  views.push_back(std::make_unique<Window>());
  views.back()->view.LoadMovie(gk::test::ProtocolMovie());
  RunUntil([&] { return views.back()->started > 0; });
  RunUntil([] { return false; }, 3000);
  const bool detail = g_getenv("GK_BENCH_DETAIL") != nullptr;
  const long before = TreeRssKb(getpid(), detail);
  const int extra = 4;
  for (int i = 0; i < extra; ++i) {
    views.push_back(std::make_unique<Window>());
    views.back()->view.LoadMovie(gk::test::ProtocolMovie());
    RunUntil([&] { return views.back()->started > 0; });
  }
  RunUntil([] { return false; }, 3000);
  const long after = TreeRssKb(getpid(), detail);
  const int webProcesses = CountDescendants(getpid(), "WebKitWebProces");
  std::printf("web processes:                             %8d\n", webProcesses);
  std::printf("RSS per extra view:                        %8.1f MB (%d views; whole tree %.0f MB)\n",
              (after - before) / 1024.0 / extra, extra, after / 1024.0);
  return 0;
}
