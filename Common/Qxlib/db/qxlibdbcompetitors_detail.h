#pragma once
// Helpers shared by the source files of the record table; not for callers.

#include "platform/core/text.h"

#include <cstdint>

namespace qxcompetitors {

WideString Decimal(int64_t value);

} // namespace qxcompetitors
