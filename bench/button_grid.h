// The layout of the benchmarks' forms of many buttons: n buttons 75 x 25 in rows of 25, three
// pixels apart and from the edges, button i captioned "Button i". Shared by forms_bench and
// stockqt_window; bench/run-all writes the same layout as a form description for qvdemo.
#pragma once

#include <string>

namespace qvbench::grid {

inline constexpr int kColumns = 25, kButtonW = 75, kButtonH = 25, kGap = 3;
inline constexpr int kFormW = kColumns * (kButtonW + kGap) + 2 * kGap;

inline int FormHeight(int n) { return (n + kColumns - 1) / kColumns * (kButtonH + kGap) + 2 * kGap; }
inline int ButtonX(int i) { return kGap + (i % kColumns) * (kButtonW + kGap); }
inline int ButtonY(int i) { return kGap + (i / kColumns) * (kButtonH + kGap); }
inline std::string CaptionOf(int i) { return std::string("Button ").append(std::to_string(i)); }

}  // namespace qvbench::grid
