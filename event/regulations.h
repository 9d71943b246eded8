#pragma once
// The federations by their REGULATION code: each country's three-letter code,
// its name in the user's language and the number of its FIS course list (the
// country's homologated courses) in the catalogue of federation lists.
//
// One table holds every row; the keyed lists below are built from it in row
// order on every call, so a change of language shows at the next call.
// Codes and list numbers outside the table answer an empty text, 0 or false.

#include "Common/Qxlib/containers/qxlistref.h"
#include "platform/core/text.h"

// REGULATION to country code. The program always passes false; true leaves
// the Netherlands out.
TQXListRef<int, WideString> RegulationCountryCodes(bool withoutNetherlands);
WideString RegulationCountryCode(int regulation);
// REGULATION to the country's name in the current language (French when the
// language files lack it).
TQXListRef<int, WideString> RegulationCountryNames();
WideString RegulationCountryName(int regulation);
// FIS course-list number to REGULATION.
TQXListRef<int, int> CourseListRegulations();
// The REGULATION of a course list; 0 for any other number, which is also
// France's code: test IsCourseListNumber first when the difference matters.
int GetCourseListRegulation(int listNumber);
// True for the national FIS course lists, 56 to 60 and 62 to 65.
bool IsCourseListNumber(int listNumber);
