// Registers the two controls' classes and published properties for form descriptions.
#pragma once

#include <QvControls/export.h>

namespace qv {

QV_EXPORT void RegisterQvControls();

}  // namespace qv
