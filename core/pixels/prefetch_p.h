// Fetching memory into the cache ahead of its use.
#pragma once

#include <cstddef>

namespace qv::detail {

inline constexpr std::size_t kCacheLineBytes = 64;

// Asks for the cache lines of the bytes [AFirst, AFirst + ABytes) without waiting for them; a
// hint only (no fault, nothing read).
inline void PrefetchBytes(const void* AFirst, std::size_t ABytes) {
  const char* p = static_cast<const char*>(AFirst);
  for (std::size_t i = 0; i < ABytes; i += kCacheLineBytes) __builtin_prefetch(p + i);
}

// The same for bytes about to be written.
inline void PrefetchBytesForWrite(const void* AFirst, std::size_t ABytes) {
  const char* p = static_cast<const char*>(AFirst);
  for (std::size_t i = 0; i < ABytes; i += kCacheLineBytes) __builtin_prefetch(p + i, 1);
}

}  // namespace qv::detail
