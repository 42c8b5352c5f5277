// Taking one entry out of a list of children or components.
#pragma once

#include <algorithm>
#include <vector>

namespace qv::detail {

// Takes Item (held at most once) out of List, searching from the end: children and components
// go last first when their holder is destroyed, so that takes a step each.
template <class T, class U> void EraseFromBack(std::vector<T*>& List, U* Item) {
  auto it = std::find(List.rbegin(), List.rend(), Item);
  if (it != List.rend()) List.erase(std::next(it).base());
}

}  // namespace qv::detail
