// Counts of the elementary steps that grow with the number of controls: every child visited by
// the layout and by the tab-order walks. Tests read them to check that building a form costs
// work in proportion to its controls; nothing else depends on them.
#pragma once

#include <cstdint>

#include <QvControls/export.h>

namespace qv::detail {

struct TWorkCount {
  std::uint64_t ChildSteps = 0;  // children (or tab-list entries) visited
};

QV_EXPORT TWorkCount& WorkCount();

inline void CountChildSteps(std::uint64_t n) { WorkCount().ChildSteps += n; }

}  // namespace qv::detail
