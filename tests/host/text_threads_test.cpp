// Text in any thread: worker threads draw text on bitmaps of their own (a canvas, no control)
// while the GUI thread paints glass buttons whose captions change, and every worker's text comes
// out as the GUI thread draws it. A control made in a worker gets no window, and says so once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QvControls/forms.h>
#include <QvControls/graphics.h>
#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>

using namespace qv;

namespace {

constexpr int kWorkers = 4;
constexpr int kRounds = 2000;
constexpr int kTexts = 8;

std::string TextOf(int i) { return "Worker text " + std::to_string(i) + " \xC3\xA9t\xC3\xA9"; }

// The text drawn in black on white on a bitmap of its own, as bytes.
std::vector<std::uint8_t> Draw(const std::string& text, int height) {
  TBitmap bmp;
  bmp.SetSize(180, 28);
  TCanvas& c = bmp.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(TRect{0, 0, 180, 28});
  c.Font().SetHeight(height);
  c.Font().SetColor(clBlack);
  c.TextOut(3, 4, text);
  std::vector<std::uint8_t> out;
  for (int y = 0; y < bmp.Height(); ++y) out.insert(out.end(), bmp.ScanLine(y), bmp.ScanLine(y) + bmp.BytesPerLine());
  return out;
}

// The messages Qt's handler received, from any thread.
std::mutex gMessagesLock;
std::vector<std::string> gWarnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  const std::lock_guard<std::mutex> lock(gMessagesLock);
  if (type == QtWarningMsg) gWarnings.push_back(message.toStdString());
}

}  // namespace

// Each worker draws the reference texts among texts of its own (more than its cache holds, so
// entries come and go) while the GUI thread repaints its buttons with new captions.
TEST(TextThreads, WorkersDrawTextWhileTheGuiThreadPaints) {
  std::vector<std::vector<std::uint8_t>> reference;
  for (int i = 0; i < kTexts; ++i) reference.push_back(Draw(TextOf(i), -12 - i % 3));
  ASSERT_NE(reference[0], Draw("", -12)) << "the text shows";

  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 120);
  std::vector<TqvGlassButton*> buttons;
  for (int i = 0; i < 6; ++i) {
    auto* b = new TqvGlassButton(&form);
    b->SetParent(&form);
    b->SetBounds(4 + (i % 3) * 130, 4 + (i / 3) * 40, 120, 30);
    buttons.push_back(b);
  }
  form.Show();
  ASSERT_NE(form.Widget(), nullptr);

  std::atomic<int> running{kWorkers};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        const int i = (round + w) % kTexts;
        if (Draw(TextOf(i), -12 - i % 3) != reference[static_cast<std::size_t>(i)]) ++mismatches;
        Draw("Own text " + std::to_string(w) + "." + std::to_string(round), -11 - round % 5);
      }
      --running;
    });
  int paints = 0;
  while (running > 0 || paints < 20) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
      buttons[i]->SetCaption("Caption " + std::to_string(paints) + "." + std::to_string(i));
    form.Widget()->repaint();
    QCoreApplication::processEvents();
    ++paints;
  }
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(mismatches, 0);
  // The GUI thread's own text is drawn as before.
  for (int i = 0; i < kTexts; ++i) EXPECT_EQ(Draw(TextOf(i), -12 - i % 3), reference[static_cast<std::size_t>(i)]);
}

// Controls made in a worker get no window (Widget() stays null however it is asked for) and their
// menus do not open; the first of them says so in one warning, and they still paint their
// surfaces there.
TEST(TextThreads, AControlMadeOffTheGuiThreadGetsNoWindowAndSaysSoOnce) {
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
  std::vector<std::string> problems;
  std::thread worker([&] {
    for (int i = 0; i < 2; ++i) {
      TForm form(nullptr);
      form.SetBounds(0, 0, 200, 60);
      auto* b = new TqvGlassButton(&form);
      b->SetParent(&form);
      b->SetBounds(4, 4, 120, 30);
      b->SetCaption("Worker");
      form.Show();
      b->SetFocus();
      if (form.Widget() || b->Widget() || form.Window() || b->Window()) problems.push_back("a window was made");
      b->UpdateSurface(true);
      if (b->Surface().Width() != 120) problems.push_back("the button was not painted");
      TPopupMenu menu(&form);
      auto* item = new TMenuItem(&menu);
      item->SetCaption("Item");
      menu.Items()->Add(item);
      menu.Popup(10, 10);  // returns at once, no menu shown
    }
  });
  worker.join();
  qInstallMessageHandler(previous);
  EXPECT_EQ(problems, std::vector<std::string>{});
  std::vector<std::string> ours;
  for (const std::string& m : gWarnings)
    if (m.find("QvControls") != std::string::npos) ours.push_back(m);
  ASSERT_EQ(ours.size(), 1u) << (ours.empty() ? std::string("no warning") : ours[0]);
  EXPECT_NE(ours[0].find("thread"), std::string::npos) << ours[0];

  // The GUI thread's controls get their windows as before.
  TForm form(nullptr);
  form.Show();
  EXPECT_NE(form.Widget(), nullptr);
}
