// Shared by the benchmark programs that run on an X server (bench/*_x11_bench): whether a server
// answers, Qt's own connection to it, a round trip that returns once the server has carried out
// every request sent before it on that connection (Qt's drawing of a frame included), a window's
// pixels as the server holds them, and the pointer moved through the server's XTEST extension,
// which the server treats as a real device's motion.
#pragma once

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#ifdef QV_BENCH_XTEST
#include <xcb/xtest.h>
#endif

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvbench::x11 {

// Empty when an X server answers at $DISPLAY; otherwise why not.
inline std::string ServerMissing() {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) return "no X server: DISPLAY is not set";
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  if (ok) return {};
  return "no X server answers at DISPLAY " + qEnvironmentVariable("DISPLAY").toStdString();
}

// A benchmark registered in place of one that needs the server: it reports why it cannot run.
inline void Unavailable(benchmark::State& state, std::string why) {
  for (auto _ : state) break;
  state.SkipWithError(why.c_str());
}

// The connection Qt's xcb platform draws through; null on another platform.
inline xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Requests on one connection are carried out in order, so the reply to this one comes once the
// server has done everything asked before it (for Qt's connection: the put-image of a flushed
// frame).
inline void RoundTrip(xcb_connection_t* c) {
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The pixels of the rectangle of the window as the server has them (Z format); empty when the
// server refuses (a rectangle outside the window).
inline std::vector<std::uint8_t> WindowPixels(xcb_connection_t* c, xcb_window_t w, const QRect& r) {
  const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(r.x()),
                                    static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                                    static_cast<std::uint16_t>(r.height()), ~0u);
  xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
  if (!reply) return {};
  const std::uint8_t* data = xcb_get_image_data(reply);
  std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
  std::free(reply);
  return pixels;
}

#ifdef QV_BENCH_XTEST
// The pointer, moved by XTEST on a connection of its own, as a person's mouse moves it: the server
// sends the motion, entries and exits to the windows under it like any device's.
class TPointer {
 public:
  TPointer() : FConnection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(FConnection)) {
      FMissing = "cannot connect to the X server";
      return;
    }
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    xcb_test_get_version_reply_t* v =
        xcb_test_get_version_reply(FConnection, xcb_test_get_version(FConnection, 2, 2), nullptr);
    if (!v) FMissing = "the X server has no XTEST extension";
    std::free(v);
  }
  ~TPointer() { xcb_disconnect(FConnection); }
  TPointer(const TPointer&) = delete;
  TPointer& operator=(const TPointer&) = delete;

  // Empty when the pointer can be moved; otherwise why not.
  const std::string& Missing() const { return FMissing; }

  // To a point of the screen; the request is sent at once, its events follow asynchronously.
  void MoveTo(QPoint global) {
    xcb_test_fake_input(FConnection, XCB_MOTION_NOTIFY, 0 /* absolute */, XCB_CURRENT_TIME, FRoot,
                        static_cast<std::int16_t>(global.x()), static_cast<std::int16_t>(global.y()), XCB_NONE);
    xcb_flush(FConnection);
  }
  // The same, returning once the server has moved the pointer.
  void MoveToAndWait(QPoint global) {
    MoveTo(global);
    RoundTrip(FConnection);
  }

 private:
  xcb_connection_t* FConnection;
  xcb_window_t FRoot = XCB_NONE;
  std::string FMissing;
};
#endif

}  // namespace qvbench::x11
