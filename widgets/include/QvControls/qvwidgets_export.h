// QV_WIDGETS_EXPORT marks the Qt widget classes for export from a shared build of the library
// (QV_WIDGETS_SHARED set while building it, QV_WIDGETS_SHARED_USE set by its users); a static
// build leaves it empty.
#pragma once

#include <QtCore/qglobal.h>

#if defined(QV_WIDGETS_SHARED)
#define QV_WIDGETS_EXPORT Q_DECL_EXPORT
#elif defined(QV_WIDGETS_SHARED_USE)
#define QV_WIDGETS_EXPORT Q_DECL_IMPORT
#else
#define QV_WIDGETS_EXPORT
#endif
