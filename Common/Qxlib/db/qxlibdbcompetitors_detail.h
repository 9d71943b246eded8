#pragma once
// Helpers shared by the source files of the record table; not for callers.

#include "platform/core/text.h"

#include <cstdint>
#include <functional>

namespace qxcompetitors {

WideString Decimal(int64_t value);

// A write phase (its own transaction) that meets a busy or locked database is
// repeated a bounded number of times; the error of the last attempt, and any
// error that does not pass, reaches the caller.
void WriteWhileBusy(const std::function<void()>& attempt);

} // namespace qxcompetitors
