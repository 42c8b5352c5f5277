// Forms of n buttons in the grid of button_grid.h: a TForm of glass buttons, a QWidget of
// stock QPushButtons in Qt's default style, and one of styled stock buttons with shadows (the
// whole-program peer's), every button a tab stop. Shared by forms_bench and forms_memory.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <memory>

#include <QvControls/forms.h>
#include <QvControls/qvGlassButton.h>

#include "button_grid.h"
#include "stock_widgets.h"

namespace qvbench {

inline std::unique_ptr<qv::TForm> GlassButtonForm(int n) {
  using namespace grid;
  auto form = std::make_unique<qv::TForm>(nullptr);
  form->SetClientWidth(kFormW);
  form->SetClientHeight(FormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new qv::TqvGlassButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(ButtonX(i), ButtonY(i), kButtonW, kButtonH);
    b->SetCaption(CaptionOf(i));
    b->SetTabStop(true);
  }
  return form;
}

inline std::unique_ptr<QWidget> StockButtonForm(int n) {
  using namespace grid;
  auto form = std::make_unique<QWidget>();
  form->resize(kFormW, FormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new QPushButton(QString::fromStdString(CaptionOf(i)), form.get());
    b->setGeometry(ButtonX(i), ButtonY(i), kButtonW, kButtonH);
    b->setFocusPolicy(Qt::TabFocus);
  }
  return form;
}

inline std::unique_ptr<QWidget> StyledButtonForm(int n) {
  return std::unique_ptr<QWidget>(stockqt::MakeButtonGrid(n, true));
}

}  // namespace qvbench
