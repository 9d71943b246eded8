#pragma once
// Element types of the object and code lists. The lists hold plain pointers and
// never own what they point to; the classes themselves live with their own
// areas, so only their names are needed here.

#include "Common/Qxlib/containers/qxlist2.h"

#include <cstdint>

class TQXCompetitorsFilter;
class TDisplayModule;

// The operation code of one filter condition, stored as a 4-byte value. The
// codes themselves are defined with the competitor filter.
enum TQXCompetitorsFilterOperation : int32_t;
