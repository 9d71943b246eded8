#pragma once
// The command-line options that describe a sample race, shared by the tool
// that writes it and the one that replays it: both must be given the same
// options to speak of the same race.

#include "tests/support/sample/sample_event.h"

enum class TSampleOptionRead { NotSampleOption, Read, Bad };

// Reads the option at argv[i] and its value (i then moves onto the value).
// --folder sets the events folder; --no-online takes no value.
TSampleOptionRead ReadSampleOption(int argc, char** argv, int& i, TSampleEventOptions& options,
                                   WideString& folder);

// The usage lines of those options.
extern const char* const kSampleOptionsUsage;
