// Posted messages: they run later, in the order posted, and a target freed meanwhile loses its own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <string>
#include <vector>

#include <QvControls/controls.h>
#include <QvControls/messages.h>

using namespace qv;

namespace {

constexpr std::uint32_t WM_TEST = WM_USER + 7;

// Logs each WM_TEST it is handed. The log is borrowed, so it must outlive the receiver; the test
// declares it first.
class TReceiver : public TCustomControl {
 public:
  TReceiver(std::vector<std::string>* log, const std::string& name) : TCustomControl(nullptr), FLog(log) {
    SetName(name);
  }

 protected:
  // WM_TEST stops here, while every other message still reaches the base class. Name "a" with
  // parameters 1 and 10 is logged as "a:1,10".
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_TEST) {
      FLog->push_back(Name() + ":" + std::to_string(m.WParam) + "," + std::to_string(m.LParam));
      return;
    }
    TCustomControl::Dispatch(m);
  }

 private:
  std::vector<std::string>* FLog;
};

TEST(PostedMessages, RunLaterInOrderAndADroppedTargetLosesItsOwn) {
  std::vector<std::string> log;
  TReceiver a(&log, "a");
  auto* b = new TReceiver(&log, "b");
  PostMessage(&a, WM_TEST, 1, 10);
  PostMessage(b, WM_TEST, 2, 20);
  PostMessage(&a, WM_TEST, 3, 30);
  EXPECT_TRUE(log.empty()) << "nothing runs at posting time";
  // The message for b sits between the two for a, so the log shows both that it is dropped and
  // that its neighbours keep their order.
  delete b;
  ProcessPostedMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"a:1,10", "a:3,30"}));
  PostMessage(&a, WM_TEST, 4, 40);
  QCoreApplication::processEvents();  // the event loop delivers them as well
  EXPECT_EQ(log.back(), "a:4,40");
}

}  // namespace
