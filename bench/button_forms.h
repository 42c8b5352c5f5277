// Forms of n buttons on gradient panels, one layout for every n: buttons in rows of ten, three
// rows to a panel (30 buttons), two pixels apart and from the panel's edges; panels two pixels
// apart, as many to a row as fit in 4096 pixels (the widest surface a control composes); button
// i captioned "Button i", every button a tab stop. Two button sizes: compact (40 x 18) and wide
// (89 x 26, the demo's first button). The glass form is a TForm of TqvVistaPanels with
// TqvGlassButtons, the stock one a QWidget of gradient QFrames with style-sheet QPushButtons
// (stock_widgets.h's look, without the drop shadow). Shared by forms_bench and forms_memory.
#pragma once

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include <QvControls/forms.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

#include "stock_widgets.h"

namespace qvbench {

struct TPanelLayout {
  int ButtonW, ButtonH;
  static constexpr int kColumns = 10, kRows = 3, kPerPanel = kColumns * kRows, kGap = 2, kMaxWidth = 4096;

  int PanelW() const { return kColumns * (ButtonW + kGap) + kGap; }
  int PanelH() const { return kRows * (ButtonH + kGap) + kGap; }
  int PanelsAcross() const { return (kMaxWidth - kGap) / (PanelW() + kGap); }
  static int Panels(int n) { return (n + kPerPanel - 1) / kPerPanel; }
  int FormW(int n) const {
    const int across = Panels(n) < PanelsAcross() ? Panels(n) : PanelsAcross();
    return across * (PanelW() + kGap) + kGap;
  }
  int FormH(int n) const { return (Panels(n) + PanelsAcross() - 1) / PanelsAcross() * (PanelH() + kGap) + kGap; }
  // Panel p's place on the form, and button k's (0 .. 29) on its panel.
  int PanelX(int p) const { return kGap + p % PanelsAcross() * (PanelW() + kGap); }
  int PanelY(int p) const { return kGap + p / PanelsAcross() * (PanelH() + kGap); }
  int ButtonX(int k) const { return kGap + k % kColumns * (ButtonW + kGap); }
  int ButtonY(int k) const { return kGap + k / kColumns * (ButtonH + kGap); }
};

inline constexpr TPanelLayout kCompactLayout{40, 18}, kWideLayout{89, 26};

inline std::string CaptionOf(int i) { return std::string("Button ").append(std::to_string(i)); }

inline std::unique_ptr<qv::TForm> GlassButtonForm(int n, const TPanelLayout& l = kCompactLayout) {
  using namespace qv;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetClientWidth(l.FormW(n));
  form->SetClientHeight(l.FormH(n));
  TqvVistaPanel* panel = nullptr;
  for (int i = 0; i < n; ++i) {
    const int p = i / TPanelLayout::kPerPanel, k = i % TPanelLayout::kPerPanel;
    if (k == 0) {
      // The colours of the demo's top band.
      panel = new TqvVistaPanel(form.get());
      panel->SetParent(form.get());
      panel->SetBounds(l.PanelX(p), l.PanelY(p), l.PanelW(), l.PanelH());
      panel->SetBottomLine(false);
      panel->SetBottomColor(clGray);
      panel->SetColor1(clWhite);
      panel->SetColor2(clGray);
      panel->SetColor3(4227327);
      panel->SetColor4(8454143);
      panel->SetColorFrame(clGray);
    }
    auto* b = new TqvGlassButton(panel);
    b->SetParent(panel);
    b->SetBounds(l.ButtonX(k), l.ButtonY(k), l.ButtonW, l.ButtonH);
    b->SetCaption(CaptionOf(i));
    b->SetTabStop(true);
  }
  return form;
}

inline std::unique_ptr<QWidget> StockButtonForm(int n, const TPanelLayout& l = kCompactLayout) {
  auto form = std::make_unique<QWidget>();
  form->setWindowTitle("stock Qt buttons");
  form->setStyleSheet(stockqt::kStyleSheet);
  form->resize(l.FormW(n), l.FormH(n));
  QFrame* panel = nullptr;
  for (int i = 0; i < n; ++i) {
    const int p = i / TPanelLayout::kPerPanel, k = i % TPanelLayout::kPerPanel;
    if (k == 0) {
      panel = new QFrame(form.get());
      panel->setObjectName("band1");
      panel->setGeometry(l.PanelX(p), l.PanelY(p), l.PanelW(), l.PanelH());
    }
    auto* b = new QPushButton(QString::fromStdString(CaptionOf(i)), panel);
    b->setGeometry(l.ButtonX(k), l.ButtonY(k), l.ButtonW, l.ButtonH);
    b->setFocusPolicy(Qt::TabFocus);
  }
  return form;
}

}  // namespace qvbench
