// Forms of n buttons, each with a caption of its own ("Button i"), 75 x 25 in rows of 25: a TForm
// of glass buttons and a QWidget of stock QPushButtons (Qt's default style), both with every
// button a tab stop. Shared by forms_bench and forms_memory.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include <QvControls/forms.h>
#include <QvControls/qvGlassButton.h>

namespace qvbench {

inline constexpr int kFormColumns = 25, kFormButtonW = 75, kFormButtonH = 25;
inline constexpr int kButtonFormW = kFormColumns * (kFormButtonW + 3) + 6;

inline int ButtonFormHeight(int n) { return (n + kFormColumns - 1) / kFormColumns * (kFormButtonH + 3) + 6; }
inline int FormButtonX(int i) { return 3 + (i % kFormColumns) * (kFormButtonW + 3); }
inline int FormButtonY(int i) { return 3 + (i / kFormColumns) * (kFormButtonH + 3); }
inline std::string FormCaption(int i) { return std::string("Button ").append(std::to_string(i)); }

inline std::unique_ptr<qv::TForm> GlassButtonForm(int n) {
  auto form = std::make_unique<qv::TForm>(nullptr);
  form->SetClientWidth(kButtonFormW);
  form->SetClientHeight(ButtonFormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new qv::TqvGlassButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(FormButtonX(i), FormButtonY(i), kFormButtonW, kFormButtonH);
    b->SetCaption(FormCaption(i));
    b->SetTabStop(true);
  }
  return form;
}

inline std::unique_ptr<QWidget> StockButtonForm(int n) {
  auto form = std::make_unique<QWidget>();
  form->resize(kButtonFormW, ButtonFormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new QPushButton(QString::fromStdString(FormCaption(i)), form.get());
    b->setGeometry(FormButtonX(i), FormButtonY(i), kFormButtonW, kFormButtonH);
    b->setFocusPolicy(Qt::TabFocus);
  }
  return form;
}

}  // namespace qvbench
