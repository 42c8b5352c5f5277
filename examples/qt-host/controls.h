// The program's own "controls": names that the QvControls library uses as well, two of them with
// the very signatures of the library's. Nothing collides: the library's names are in namespace
// qv, behind <QvControls/...>.
#pragma once

#include <cstdint>

constexpr int kMargin = 3;

int MulDiv(int a, int b, int c);  // truncates, unlike qv::MulDiv
std::int64_t Round(double v);     // towards zero, unlike qv::Round
int BitBlt(int width);
