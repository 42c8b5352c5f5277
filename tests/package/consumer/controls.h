// The program's own "controls": names that the QvControls library uses as well, two of them with
// the very signatures of the library's (qv::MulDiv, qv::Round). Nothing collides: the library
// exports only names of namespace qv, and its headers are <QvControls/...>.
#pragma once

#include <cstdint>

int MulDiv(int a, int b, int c);  // truncates, unlike qv::MulDiv
std::int64_t Round(double v);     // towards zero, unlike qv::Round
int BitBlt(int width);
