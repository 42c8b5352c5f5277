// Attaches a paint context to a control's canvas for one paint: lock and attach on entry,
// detach and unlock on every way out.
#pragma once

#include <QvControls/graphics.h>

namespace qv {

class TCanvasAttach {
 public:
  TCanvasAttach(TCanvas& ACanvas, HDC DC) : FCanvas(ACanvas) {
    FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  ~TCanvasAttach() {
    FCanvas.SetHandle(nullptr);
    FCanvas.Unlock();
  }
  TCanvasAttach(const TCanvasAttach&) = delete;
  TCanvasAttach& operator=(const TCanvasAttach&) = delete;

 private:
  TCanvas& FCanvas;
};

}  // namespace qv
