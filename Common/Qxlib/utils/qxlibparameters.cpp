/*
 * Stores the registered parameters pointer, which is null until SetQXParameters is called.
 */
#include "Common/Qxlib/utils/qxlibparameters.h"

namespace {
TQXParameters* g_parameters = nullptr;
}

TQXParameters* GetQXParameters() { return g_parameters; }
void SetQXParameters(TQXParameters* parameters) { g_parameters = parameters; }
