#pragma once
// A stand-in for the process-wide random generator: answers draws from a
// script (0 once the script is used up), records the seeds and counts the
// draws. Registered for its lifetime.

#include "platform/core/random.h"

#include <deque>
#include <vector>

class ScriptedRandom : public platform::RandomGenerator {
public:
    ScriptedRandom() { previous_ = platform::SetRandomGenerator(this); }
    ~ScriptedRandom() override { platform::SetRandomGenerator(previous_); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Seed(uint32_t seed) override { seeds.push_back(seed); }
    int Next() override {
        ++draws;
        if (script.empty())
            return 0;
        const int v = script.front();
        script.pop_front();
        return v;
    }

    std::deque<int> script;
    std::vector<uint32_t> seeds;
    int draws = 0;

private:
    platform::RandomGenerator* previous_;
};
