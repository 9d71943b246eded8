/*
 * Chooses a locale name from the environment in POSIX precedence order, cutting the encoding and
 * modifier and skipping "C" and "POSIX".
 */
#include "platform/core/envlocale.h"

#include <cstdlib>

namespace platform {

std::string EnvironmentLocaleName(const char* categoryVariable) {
    for (const char* var : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            std::string s(v);
            // "de_DE@euro" is cut at '@' to "de_DE"; a value that starts with "." becomes empty
            // and is skipped.
            auto cut = s.find_first_of(".@");
            if (cut != std::string::npos)
                s.resize(cut);
            if (!s.empty() && s != "C" && s != "POSIX")
                return s;
        }
    }
    return "en_US";
}

} // namespace platform
