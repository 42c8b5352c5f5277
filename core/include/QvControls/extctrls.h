// The plain panel: a container filled with its colour and framed by a bevel.
#pragma once

#include <QvControls/export.h>

#include <QvControls/controls.h>

namespace qv {

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

class QV_EXPORT TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);  // raised outer bevel 1 pixel, no inner bevel, no border
  const char* ClassName() const override { return "TPanel"; }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut v) { FBevelInner = v; Invalidate(); }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut v) { FBevelOuter = v; Invalidate(); }
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int v) { FBevelWidth = v; Invalidate(); }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int v) { FBorderWidth = v; Invalidate(); }
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool v) { FParentBackground = v; Invalidate(); }

 protected:
  void Dispatch(TMessage& Message) override;  // WM_ERASEBKGND fills with Color into the given context
  void Paint() override;                       // fill, bevel, centred caption

 private:
  TBevelCut FBevelInner = bvNone, FBevelOuter = bvRaised;
  int FBevelWidth = 1, FBorderWidth = 0;
  bool FParentBackground = true;
};

}  // namespace qv
