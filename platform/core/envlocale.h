#pragma once
// The locale that the environment names for one category.

#include <string>

namespace platform {

// The first of LC_ALL, the given category variable (LC_COLLATE, LC_NUMERIC,
// ...) and LANG that is set and not "C"/"POSIX", without its encoding and
// modifier ("fr_FR.UTF-8@euro" gives "fr_FR"); "en_US" when none is.
std::string EnvironmentLocaleName(const char* categoryVariable);

} // namespace platform
