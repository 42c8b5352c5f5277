// QV_EXPORT marks what the shared libraries export: the public API. Everything else is built
// with hidden visibility and stays inside its library.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define QV_EXPORT __attribute__((visibility("default")))
#else
#define QV_EXPORT
#endif
