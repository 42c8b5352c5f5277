// Counts of the elementary steps that grow with the number of controls: every child visited by
// the layout and by the tab-order walks, every component notice, and every component a look-up
// by name compared or indexed. Tests read them to check that building a form costs work in
// proportion to its controls; nothing else depends on them.
#pragma once

#include <cstdint>

#include <QvControls/export.h>

namespace qv::detail {

struct TWorkCount {
  std::uint64_t ChildSteps = 0;  // children (or tab-list entries) visited
  std::uint64_t Notices = 0;     // component notices (insert, remove) delivered
  std::uint64_t NameSteps = 0;   // components whose names a look-up by name compared or indexed
};

QV_EXPORT TWorkCount& WorkCount();

inline void CountChildSteps(std::uint64_t n) { WorkCount().ChildSteps += n; }
inline void CountNotices(std::uint64_t n) { WorkCount().Notices += n; }
inline void CountNameSteps(std::uint64_t n) { WorkCount().NameSteps += n; }

}  // namespace qv::detail
