#pragma once
// The shared library's utility unit in one include: each utility header of the
// unit has its line here.

#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "Common/Qxlib/utils/qxlibutils_listfiles.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_zip.h"
#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"
