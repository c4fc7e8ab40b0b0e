#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "seam/gui_loop.h"

namespace gk {
namespace {

TEST(GuiLoopTest, SynchronizeRunsOnTheGuiThreadAndCarriesErrorsBack) {
  GuiLoop::BindToCurrentThread();
  std::thread::id ranOn;
  bool caught = false;
  std::thread worker([&] {
    GuiLoop::Synchronize([&] { ranOn = std::this_thread::get_id(); });
    try {
      GuiLoop::Synchronize([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  // Nothing runs until the GUI thread processes its messages.
  int ran = 0;
  while (ran < 2) ran += GuiLoop::ProcessMessages();
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(caught);
}

TEST(GuiLoopTest, PostedWorkRunsInOrderOnlyWhenProcessed) {
  GuiLoop::BindToCurrentThread();
  std::vector<int> order;
  GuiLoop::Post([&] {
    order.push_back(1);
    GuiLoop::Post([&] { order.push_back(3); });
  });
  GuiLoop::Post([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(GuiLoop::ProcessMessages(), 3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace gk
