/*
 * Gives the fakes their bus plumbing: a thread with its own connection and GLib loop, a way to run
 * code in it, name ownership, and calls made from the test. Names are taken and given up through
 * Run, so their callbacks arrive in the bus thread, while the reply to Call arrives in the calling
 * thread's context. A BusThread must outlive the names owned on it, because giving one up needs
 * its loop.
 */
#include "dbus/fake_bus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <stdexcept>

namespace gk::test {

GVariant* Call(GDBusConnection* bus, const std::string& name, const std::string& path, const std::string& iface,
               const std::string& method, GVariant* params, std::string* error) {
  struct Result {
    bool done = false;
    GVariant* reply = nullptr;
    std::string error;
  } result;
  g_dbus_connection_call(
      bus, name.c_str(), path.c_str(), iface.c_str(), method.c_str(), params, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
      nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Result*>(data);
        GError* e = nullptr;
        r->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), res, &e);
        if (e) {
          r->error = e->message;
          g_error_free(e);
        }
        r->done = true;
      },
      &result);
  // The callback writes into result on this stack frame, so it has to run before the function
  // returns. The call's own limit of 5000 ms is below the 10000 given here, so a callee that stays
  // silent ends as an error in result.
  RunUntil([&] { return result.done; }, 10000);
  if (error) *error = result.error;
  return result.reply;
}

GVariant* GetProperty(GDBusConnection* bus, const std::string& name, const std::string& path, const std::string& iface,
                      const std::string& property) {
  GVariant* reply = Call(bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", iface.c_str(), property.c_str()));
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Get answers with a variant inside a tuple; this takes the inner value as a new reference,
  // which the caller must release.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

BusThread::BusThread() : FContext(g_main_context_new()), FLoop(g_main_loop_new(FContext, FALSE)) {
  std::mutex m;
  std::condition_variable ready;
  bool started = false;
  FThread = std::thread([&] {
    // GDBus delivers callbacks to the context that is the thread's default when they are set up,
    // so this comes before the connection is made.
    g_main_context_push_thread_default(FContext);
    GError* error = nullptr;
    FBus = g_dbus_connection_new_for_address_sync(g_getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                  nullptr, nullptr, &error);
    if (error) g_error_free(error);
    {
      std::lock_guard<std::mutex> lock(m);
      started = true;
    }
    ready.notify_one();
    if (FBus) g_main_loop_run(FLoop);
    g_main_context_pop_thread_default(FContext);
  });
  std::unique_lock<std::mutex> lock(m);
  ready.wait(lock, [&] { return started; });
  // The thread reports started on failure too, so this wait ends either way. It must be joined
  // before the throw, as destroying a joinable std::thread terminates the program.
  if (!FBus) {
    FThread.join();
    throw std::runtime_error("no private session bus (run the test under dbus-run-session)");
  }
}

BusThread::~BusThread() {
  // This has to come before the quit: with the loop stopped nothing would run the job, and Run
  // would wait for ever.
  Run([this] {
    g_dbus_connection_close_sync(FBus, nullptr, nullptr);
    g_object_unref(FBus);
  });
  g_main_loop_quit(FLoop);
  FThread.join();
  g_main_loop_unref(FLoop);
  g_main_context_unref(FContext);
}

void BusThread::Run(const std::function<void()>& fn) {
  struct Job {
    const std::function<void()>* fn;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  } job{&fn, {}, {}, false};
  g_main_context_invoke(
      FContext,
      [](gpointer data) -> gboolean {
        auto* j = static_cast<Job*>(data);
        (*j->fn)();
        std::lock_guard<std::mutex> lock(j->m);
        j->done = true;
        // Notified under the lock because job lives on the waiting thread's stack and may be gone
        // once that thread sees done.
        j->cv.notify_one();
        return G_SOURCE_REMOVE;
      },
      &job);
  std::unique_lock<std::mutex> lock(job.m);
  job.cv.wait(lock, [&] { return job.done; });
}

bool OwnName(BusThread& thread, const std::string& name, unsigned* owner) {
  // 1: acquired, 2: lost; freed by the bus when the name is given up.
  auto* state = new std::atomic<int>(0);
  thread.Run([&] {
    *owner = g_bus_own_name_on_connection(
        thread.Bus(), name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const char*, gpointer data) { static_cast<std::atomic<int>*>(data)->store(1); },
        [](GDBusConnection*, const char*, gpointer data) { static_cast<std::atomic<int>*>(data)->store(2); }, state,
        [](gpointer data) { delete static_cast<std::atomic<int>*>(data); });
  });
  RunUntil([&] { return state->load() != 0; });
  // No answer in time leaves 0, which counts as not owned, just like 2.
  return state->load() == 1;
}

void UnownName(BusThread& thread, unsigned owner) {
  thread.Run([owner] { g_bus_unown_name(owner); });
}

}  // namespace gk::test
