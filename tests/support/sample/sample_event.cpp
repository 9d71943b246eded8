/*
 * Builds a reproducible sample race and writes it as event files. BuildSampleEvent checks the
 * options and draws the entry list from the seed. For a knock-out event with a qualifying event
 * number, it first builds the qualification as a separate timed event and seeds the field from
 * that event's finishers. TSampleBuilder then plans every heat in memory (Plan) before writing
 * anything (Write): parameters and categories, then competitors, then the start lists and written
 * results of the heats up to the one on course. Each builder draws from one generator, so the
 * order of the draws fixes the race; reordering any draw changes every result after it.
 */
#include "tests/support/sample/sample_event.h"

#include "Common/Qxlib/db/qxlibcategory.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibdbstartlist.h"
#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "event/dbcompetitors.h"
#include "event/dbtimeinfos.h"
#include "event/parameters.h"
#include "platform/core/files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>

namespace {

// Discipline codes. The header names 15 as parallel; BuildSampleEvent writes the parallel and
// cross qualifications with 14 and 141.
constexpr int kParallel = 15;
constexpr int kParallelQualification = 14;
constexpr int kCrossQualification = 141;
// A knock-out field always has sixteen seeds, so BuildSampleEvent requires at least this many
// entries.
constexpr int kKnockoutField = 16;
constexpr int kCrossHeatSize = 4;
// Times are in milliseconds of the day, so 10 * kHour is ten o'clock.
constexpr int kHour = 3600000;
// Forty seconds between consecutive starters of a timed heat.
constexpr int kStartInterval = 40000;

// A small generator of our own: the same seed gives the same race with any
// standard library.
class TSampleRandom {
public:
    // The whole state is one 64-bit word, so equal seeds replay equal sequences.
    explicit TSampleRandom(uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed odd step, then mixes the bits with shifts, xors and
    // multiplies; unsigned arithmetic wraps modulo 2^64.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns 0 to n-1 from the remainder. For n <= 0 it returns 0 without calling Next, so that
    // call consumes no draw.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Keeps the top 53 bits of a draw and scales them to a fraction in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // About normal, mean 0 and deviation 1.
    double Normal() {
        double sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += Unit();
        // The sum of twelve uniform draws has mean 6 and variance 1, so the result never leaves -6
        // to 6. Each call uses twelve draws.
        return sum - 6;
    }
    // Walks from the back and swaps each slot with a random earlier or equal one, so n items
    // consume n - 1 draws.
    template <typename T> void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<size_t>(Below(static_cast<int>(i)))]);
    }

private:
    uint64_t state_;
};

// The first-name pool is chosen by the drawn sex; a competitor's last name is drawn independently.
constexpr std::array<const char16_t*, 18> kMenFirstNames{
    u"Lucas", u"Jonas", u"Matteo", u"Felix", u"Noah",  u"Elias",     u"Oskar", u"Hugo",  u"Leon",
    u"Nils",  u"Tim",   u"Ryo",    u"Liam",  u"Jakob", u"Th\u00E9o", u"Marco", u"Anton", u"Erik"};
constexpr std::array<const char16_t*, 18> kWomenFirstNames{
    u"Emma",       u"L\u00E9a", u"Sofia",    u"Julia", u"Anna",  u"Lena",
    u"Chlo\u00E9", u"Mia",      u"Ida",      u"Elin",  u"Sara",  u"Nina",
    u"Hana",       u"Laura",    u"Zo\u00E9", u"Maja",  u"Clara", u"Eva"};
constexpr std::array<const char16_t*, 36> kLastNames{
    u"MARTIN",  u"BERNARD", u"M\u00DCLLER", u"ROSSI",  u"GRUBER",  u"HUBER",
    u"FISCHER", u"BIANCHI", u"MOREAU",      u"LEROY",  u"SCHMID",  u"KELLER",
    u"BRUNNER", u"FERRARI", u"JOHANSSON",   u"LARSEN", u"NOVAK",   u"KOVAC",
    u"SMITH",   u"JOHNSON", u"TANAKA",      u"SATO",   u"DVORAK",  u"WEBER",
    u"MEYER",   u"ROUX",    u"FONTAINE",    u"BERGER", u"LAMBERT", u"COLOMBO",
    u"NILSSON", u"HANSEN",  u"KRALJ",       u"WALKER", u"MORIN",   u"ZANETTI"};

// Each nation offers three clubs, one of which is drawn for each competitor of that nation.
struct TNation {
    const char16_t* code;
    std::array<const char16_t*, 3> clubs;
};

constexpr std::array<TNation, 12> kNations{{
    {u"FRA", {u"CS Val Nivora", u"SC Les Arcs", u"CS Tignes"}},
    {u"SUI", {u"SC Davos", u"SC Laax", u"SC Saas-Fee"}},
    {u"AUT", {u"SV Schladming", u"WSV Lienz", u"SC Kitzb\u00FChel"}},
    {u"ITA", {u"SC Val Gardena", u"SC Livigno", u"SC Cortina"}},
    {u"GER", {u"SC Garmisch", u"SC Oberstdorf", u"SC Berchtesgaden"}},
    {u"USA", {u"Aspen Valley SC", u"Park City SC", u"Mammoth SC"}},
    {u"CAN", {u"Whistler SC", u"Banff SC", u"Tremblant SC"}},
    {u"NOR", {u"Oppdal IL", u"Hemsedal IL", u"Geilo IL"}},
    {u"SWE", {u"\u00C5re SLK", u"S\u00E4len SK", u"Vemdalen SK"}},
    {u"SLO", {u"SK Kranjska Gora", u"SK Rogla", u"SK Krvavec"}},
    {u"JPN", {u"Hakuba SC", u"Niseko SC", u"Nozawa SC"}},
    {u"CZE", {u"SK Harrachov", u"SK Jesenik", u"SK Spindl"}},
}};

// Seeds of a bracket of 16: duel d meets kBracket[2d-2] and kBracket[2d-1],
// so that the best two meet in the final at the earliest.
constexpr std::array<int, kKnockoutField> kBracket{1, 16, 8, 9,  5, 12, 4, 13,
                                                   3, 14, 6, 11, 7, 10, 2, 15};
// The seeds of the four cross heats of the first round.
constexpr std::array<std::array<int, kCrossHeatSize>, 4> kCrossHeats{
    {{1, 8, 9, 16}, {4, 5, 12, 13}, {2, 7, 10, 15}, {3, 6, 11, 14}}};

WideString Wide(const std::string& text) { return platform::AsciiToWide(text); }

AnsiString Decimal(int n) { return std::to_string(n); }

// Only these four codes count as knock-out events. The qualification codes 14 and 141 are not
// among them, so a qualification is planned as a timed heat.
bool IsKnockout(int discipline) {
    return discipline == kParallel || discipline == 24 || discipline == 42 || discipline == 142;
}

// The season runs from August, so a date in month 9 of year Y gives season Y + 1, and a date in
// month 7 gives Y.
int SeasonYear() {
    uint16_t year = 0, month = 0, day = 0;
    DecodeDateDays(TodayDays(), year, month, day);
    return month >= 8 ? year + 1 : year;
}

// The entry list, the same for a seed whatever the event: bibs by points,
// the best first.
std::vector<TSampleCompetitor> MakeCompetitors(int count, uint32_t seed) {
    // The seed alone drives this generator, not the event number. A qualification and its
    // knock-out event therefore get the same entries, bibs and codes.
    TSampleRandom random(seed);
    const int season = SeasonYear();
    std::vector<TSampleCompetitor> list;
    // Names are unique, as an entry list's are: a name drawn again takes a
    // number.
    std::map<std::pair<WideString, WideString>, int> drawn;
    // The draws for each entry come in a fixed order: sex, first name, last name, nation, club,
    // year, points. Changing that order changes every later entry.
    for (int i = 0; i < count; ++i) {
        TSampleCompetitor c;
        // Six of ten draws give a man, so about 60 % of the field are men.
        c.sex = random.Below(10) < 6 ? 1 : 2;
        const auto& firstNames = c.sex == 1 ? kMenFirstNames : kWomenFirstNames;
        c.firstName = firstNames[static_cast<size_t>(random.Below(firstNames.size()))];
        c.lastName = kLastNames[static_cast<size_t>(random.Below(kLastNames.size()))];
        // The map counts each name pair. A second Lucas MARTIN becomes MARTIN-2 and a third
        // MARTIN-3.
        if (const int times = drawn[{c.lastName, c.firstName}]++; times > 0)
            c.lastName += u"-" + Wide(Decimal(times + 1));
        const TNation& nation = kNations[static_cast<size_t>(random.Below(kNations.size()))];
        c.nation = nation.code;
        c.club = nation.clubs[static_cast<size_t>(random.Below(3))];
        // Birth years run from season - 32 to season - 15.
        c.year = season - 15 - random.Below(18);
        // Raising the fraction to 1.5 crowds values toward 0, so low (better) points are commoner;
        // the range is 0 to 29999 hundredths.
        c.points = static_cast<int>(std::pow(random.Unit(), 1.5) * 30000);
        // Codes follow the draw order, before sorting (2500101, 2500138, ...), so they do not
        // follow the bibs.
        c.code = Wide(Decimal(2500101 + 37 * i));
        list.push_back(c);
    }
    // Sorting ascending puts the lowest points first, and the stable sort keeps draw order for
    // ties. Bib n then sits at index n - 1, which every Competitor lookup relies on.
    std::stable_sort(
        list.begin(), list.end(),
        [](const TSampleCompetitor& a, const TSampleCompetitor& b) { return a.points < b.points; });
    for (size_t i = 0; i < list.size(); ++i)
        list[i].bib = static_cast<int>(i) + 1;
    return list;
}

// How fast a competitor is: 0 the best of the field, 1 the slowest.
double Ability(const TSampleCompetitor& c) { return c.points / 30000.0; }

// The statuses of a heat's starters: about 3 % did not start, 8 % did not
// finish and 2 % were disqualified, at least one of each in a field of ten
// or more, the rest finished.
std::vector<int> HeatStatuses(TSampleRandom& random, int starters) {
    // Zero is a valid finish, the default for every starter.
    std::vector<int> statuses(static_cast<size_t>(starters), 0);
    // A field under ten is returned unchanged and consumes no draws.
    if (starters < 10)
        return statuses;
    std::vector<int> order(static_cast<size_t>(starters));
    std::iota(order.begin(), order.end(), 0);
    random.Shuffle(order);
    size_t next = 0;
    // The shares are rounded: for 60 starters this gives 2 DNS, 5 DNF and 1 DSQ. Taking
    // consecutive slots of the shuffled order gives each starter at most one status.
    for (const auto& [status, share] : {std::pair{1, 0.03}, {2, 0.08}, {3, 0.02}}) {
        // The floor of one means a field of ten gets one of each, although 10 * 0.03 rounds to 0.
        const int count = std::max(1, static_cast<int>(std::lround(starters * share)));
        for (int i = 0; i < count; ++i)
            statuses[static_cast<size_t>(order[next++])] = status;
    }
    return statuses;
}

// One descent of a timed heat of the given status: time and intermediates.
void RunDescent(TSampleRandom& random, const TSampleCompetitor& c, int baseTime, int intermediates,
                TSampleStart& line) {
    // Every line gets one zero per intermediate, so a non-starter keeps only zeros and time 0.
    line.inters.assign(static_cast<size_t>(intermediates), 0);
    if (line.status == 1)
        return;
    // The time is slower by up to 9 % for the weakest and noisy by about 1.2 %. With base 68000,
    // ability 0.5 and no noise, this gives 68000 * 1.045 = 71060 ms.
    const double time = baseTime * (1.0 + 0.09 * Ability(c) + 0.012 * random.Normal());
    // A non-finisher passes a random 0 to n intermediates. A disqualified starter passes all of
    // them and, below, keeps a time.
    const int passed = line.status == 2 ? random.Below(intermediates + 1) : intermediates;
    for (int k = 0; k < passed; ++k) {
        // Intermediate k lies near (k + 1) / (n + 1) of the time. With two intermediates and 71060
        // ms, the first is about 23687 ms.
        const double share = (k + 1.0) / (intermediates + 1.0) * (1.0 + 0.01 * random.Normal());
        line.inters[static_cast<size_t>(k)] = static_cast<int>(std::lround(time * share));
    }
    if (line.status != 2)
        line.time = static_cast<int>(std::lround(time));
}

// The finishers of a heat, fastest first.
std::vector<int> HeatRanking(const TSampleHeat& heat) {
    // Only valid starters with a time rank, so DNS, DNF and DSQ never reach the next heat.
    std::vector<const TSampleStart*> finished;
    for (const TSampleStart& line : heat.lines)
        if (line.status == 0 && line.time > 0)
            finished.push_back(&line);
    // The stable sort keeps equal times in start order.
    std::stable_sort(
        finished.begin(), finished.end(),
        [](const TSampleStart* a, const TSampleStart* b) { return a->time < b->time; });
    std::vector<int> bibs;
    for (const TSampleStart* line : finished)
        bibs.push_back(line->bib);
    return bibs;
}

class TSampleBuilder {
public:
    // Mixing the event number into the seed gives two events with one seed the same entries but
    // different runs. options_ is held by reference and must outlive the builder.
    TSampleBuilder(const TSampleEventOptions& options, TSampleEvent& event)
        : options_(options), event_(event), random_(options.seed * 7919ull + options.event) {}

    // Plans the heats; the qualification's ranking seeds a knock-out field.
    void Plan(const std::vector<int>& seeds) {
        // seeds is read only for a knock-out event and must then hold at least sixteen bibs.
        if (IsKnockout(options_.discipline))
            PlanKnockout(seeds);
        else
            PlanTimed();
    }

    // The event's files, through a context of the program's working folder.
    bool Write(const WideString& folder, WideString& error);

private:
    const TSampleCompetitor& Competitor(int bib) const {
        // Expects bib 1 to n; any other value indexes outside the list.
        return event_.competitors[static_cast<size_t>(bib - 1)];
    }
    bool IsCross() const {
        return IsKnockout(options_.discipline) && options_.discipline != kParallel;
    }
    // Heats before the one on course are fully written and later heats not at all. In the current
    // heat, -1 means half: 60 lines give 30, and a request of 100 is clamped to 60.
    int Written(int heat, int lines) const {
        if (heat < event_.currentHeat)
            return lines;
        if (heat > event_.currentHeat)
            return 0;
        const int asked = options_.writtenInCurrentHeat;
        return std::clamp(asked < 0 ? lines / 2 : asked, 0, lines);
    }

    void PlanTimed();
    void PlanKnockout(const std::vector<int>& seeds);
    void WriteParameters(TParameters& context);
    void WriteCategories(TQXDbParameters& parameters);
    void WriteCompetitors(TParameters& context);
    void WriteHeats(TParameters& context);

    const TSampleEventOptions& options_;
    TSampleEvent& event_;
    TSampleRandom random_;
};

// Heat 1 in order of points, the best fifteen drawn; every later heat in the
// order of the heat before, its first thirty reversed. Heats after the one on
// course are not drawn yet.
void TSampleBuilder::PlanTimed() {
    // Asking for 12 heats gives 9, and asking for 0 gives 1.
    event_.heatCount = std::clamp(options_.heats, 1, 9);
    // A current heat of 0 or less means the last heat; asking for heat 5 of 2 gives heat 2.
    event_.currentHeat = options_.currentHeat >= 1
                             ? std::min(options_.currentHeat, event_.heatCount)
                             : event_.heatCount;
    // Heats after the current one stay empty, with no lines.
    event_.heats.assign(static_cast<size_t>(event_.heatCount), TSampleHeat());
    for (int heat = 1; heat <= event_.currentHeat; ++heat) {
        std::vector<int> order;
        if (heat == 1) {
            for (const TSampleCompetitor& c : event_.competitors)
                order.push_back(c.bib);
            // Only the fifteen lowest-points bibs are shuffled, and they are copied back over the
            // same first places.
            std::vector<int> seeded(order.begin(),
                                    order.begin() + std::min<size_t>(15, order.size()));
            random_.Shuffle(seeded);
            std::copy(seeded.begin(), seeded.end(), order.begin());
        } else {
            // The previous heat's finishers, fastest first; its non-finishers do not start again.
            order = HeatRanking(event_.heats[static_cast<size_t>(heat - 2)]);
            // With 52 finishers, the 30 fastest are reversed, so the 30th fastest starts first and
            // the fastest 30th; places 31 to 52 keep their order.
            std::reverse(order.begin(), order.begin() + std::min<size_t>(30, order.size()));
        }
        // Each later heat gets a base 1.5 s faster, plus up to 3 s of chance.
        const int baseTime = 68000 - 1500 * (heat - 1) + random_.Below(3000);
        // Heat 1 starts at 10:00 and each later heat 2.5 h later, so heat 2 starts at 12:30.
        const int firstStart = 10 * kHour + (heat - 1) * (5 * kHour / 2);
        TSampleHeat& planned = event_.heats[static_cast<size_t>(heat - 1)];
        const int written = Written(heat, static_cast<int>(order.size()));
        // Statuses are drawn after the base time and before any descent; this order is part of the
        // race a seed gives.
        const std::vector<int> statuses = HeatStatuses(random_, static_cast<int>(order.size()));
        for (size_t i = 0; i < order.size(); ++i) {
            TSampleStart line;
            line.bib = order[i];
            line.start = firstStart + static_cast<int>(i) * kStartInterval;
            line.status = statuses[i];
            RunDescent(random_, Competitor(line.bib), baseTime, options_.intermediates, line);
            // Lines are marked written by start order, so the first starters of the current heat
            // are the ones already in the files.
            line.written = static_cast<int>(i) < written;
            planned.lines.push_back(line);
        }
    }
}

// Sixteen seeds: duels of two (parallel) or heats of four (cross), the first
// half of a duel or heat going on; the final round runs the final and the
// small final.
void TSampleBuilder::PlanKnockout(const std::vector<int>& seeds) {
    const bool cross = IsCross();
    // Cross: three rounds of four-rider heats (16, 8, 8 riders). Parallel: four rounds of duels
    // (16, 8, 4, 4).
    const int rounds = cross ? 3 : 4;
    const int size = cross ? kCrossHeatSize : 2;
    event_.heatCount = rounds;
    // Without a current round, the race stands in round 2.
    event_.currentHeat = options_.currentHeat >= 1 ? std::min(options_.currentHeat, rounds) : 2;
    event_.heats.assign(static_cast<size_t>(rounds), TSampleHeat());

    std::vector<int> lines; // the bibs of the round, group by group
    if (cross) {
        for (const auto& heat : kCrossHeats)
            for (int seed : heat)
                lines.push_back(seeds[static_cast<size_t>(seed - 1)]);
    } else {
        // Duel 1 takes seeds 1 and 16; BuildSampleEvent guarantees at least sixteen seeds.
        for (int seed : kBracket)
            lines.push_back(seeds[static_cast<size_t>(seed - 1)]);
    }
    for (int heat = 1; heat <= event_.currentHeat; ++heat) {
        TSampleHeat& round = event_.heats[static_cast<size_t>(heat - 1)];
        // The last round gets level 1. In a four-round parallel event, round 1 is level 4.
        round.level = rounds - heat + 1;
        const int writtenLines = Written(heat, static_cast<int>(lines.size()));
        const int baseTime = cross ? 52000 : 26000;
        std::vector<int> winners, losers;
        for (size_t group = 0; group * size < lines.size(); ++group) {
            std::vector<TSampleStart> runs;
            for (int lane = 0; lane < size; ++lane) {
                TSampleStart line;
                line.bib = lines[group * size + static_cast<size_t>(lane)];
                // One roll per lane, even if the lane later fails: 5 % of runs end as DNF with no
                // time.
                const double roll = random_.Unit();
                line.status = roll < 0.05 ? 2 : 0;
                if (line.status == 0)
                    line.time = static_cast<int>(
                        std::lround(baseTime * (1.0 + 0.06 * Ability(Competitor(line.bib)) +
                                                0.015 * random_.Normal())));
                runs.push_back(line);
            }
            // Places: finishers by time, then those who did not finish.
            std::vector<size_t> order(runs.size());
            std::iota(order.begin(), order.end(), 0);
            // Finishers come first, fastest first. Two non-finishers compare as equal, so they
            // stay in lane order behind them.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                const bool aDone = runs[a].status == 0, bDone = runs[b].status == 0;
                if (aDone != bDone)
                    return aDone;
                return aDone && runs[a].time < runs[b].time;
            });
            for (size_t p = 0; p < order.size(); ++p)
                runs[order[p]].place = static_cast<int>(p) + 1;
            for (size_t p = 0; p < order.size(); ++p)
                (p < order.size() / 2 ? winners : losers).push_back(runs[order[p]].bib);
            // A group counts as written only when all its lines fit. Round 2 of a parallel event
            // has 8 lines, so the default 4 writes duels 1 and 2 but not 3 and 4.
            const bool written = static_cast<int>((group + 1) * size) <= writtenLines;
            for (TSampleStart& line : runs) {
                line.written = written;
                round.lines.push_back(line);
            }
        }
        // The next round: the first half of each pair of groups; the final
        // round also takes the others of the semi-finals to the small final.
        lines = winners;
        // After the semi-finals, the losers are appended behind the winners. The final round's
        // first group is the final and its second group the small final.
        if (heat + 1 == rounds) {
            std::vector<int> semiLosers;
            for (size_t group = 0; group * size < round.lines.size(); ++group)
                for (int lane = 0; lane < size; ++lane) {
                    const TSampleStart& line =
                        round.lines[group * size + static_cast<size_t>(lane)];
                    // The places just set in this round decide who lost. Losers are taken in group
                    // and lane order, not by place.
                    if (line.place > size / 2)
                        semiLosers.push_back(line.bib);
                }
            lines.insert(lines.end(), semiLosers.begin(), semiLosers.end());
        }
    }
}

void TSampleBuilder::WriteCategories(TQXDbParameters& parameters) {
    const int season = SeasonYear();
    struct Row {
        int sex;
        int first;
        int last;
        const char* name;
    };
    // With season S, U18 covers birth years S - 17 to S, U21 covers S - 20 to S - 18, and Senior
    // covers 1900 to S - 21, each for men and women.
    const std::array<Row, 6> rows{{{1, season - 17, season, "U18 M"},
                                   {2, season - 17, season, "U18 W"},
                                   {1, season - 20, season - 18, "U21 M"},
                                   {2, season - 20, season - 18, "U21 W"},
                                   {1, 1900, season - 21, "Senior M"},
                                   {2, 1900, season - 21, "Senior W"}}};
    // Category n uses the key set CategoryKey(..., n, ...), numbered 1 to 6.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        parameters.WriteInteger(CategoryKey("COMPETITORS", n, "_SEX"), rows[i].sex);
        parameters.WriteInteger(CategoryKey("COMPETITORS", n, "_YEAR_MIN"), rows[i].first);
        parameters.WriteInteger(CategoryKey("COMPETITORS", n, "_YEAR_MAX"), rows[i].last);
        parameters.WriteWideString(CategoryKey("COMPETITORS", n, "_NAME"), Wide(rows[i].name));
    }
    // Reads the update counter and writes it back one higher; a missing counter counts as 0.
    const AnsiString update = CategoryUpdateKey("COMPETITORS");
    parameters.WriteInteger(update, parameters.ReadInteger(update, 0) + 1);
}

void TSampleBuilder::WriteParameters(TParameters& context) {
    TQXDbParameters& p = *context.GetDbParameters();
    const bool knockout = IsKnockout(options_.discipline);
    // All parameters, categories included, are written in one transaction.
    TQXDbTransactionGuard guard;
    guard.Begin(&p);
    WideString title1 = options_.title1;
    // The parallel code is checked first, so any other knock-out code is titled as a cross event,
    // and only then the two qualification codes.
    if (title1.empty())
        title1 = options_.discipline == kParallel ? u"Parallel Giant Slalom"
                 : knockout                       ? u"Snowboard Cross"
                 : options_.discipline == kParallelQualification
                     ? u"Parallel Giant Slalom - Qualification"
                 : options_.discipline == kCrossQualification ? u"Snowboard Cross - Qualification"
                                                              : u"Giant Slalom";
    p.WriteWideString("TITLE1", title1);
    p.WriteWideString("TITLE2",
                      options_.title2.empty() ? u"FIS Europa Cup - Val Nivora" : options_.title2);
    p.WriteInteger("REGULATION", 0);
    p.WriteInteger("LEVEL", 0);
    p.WriteInteger("DISCIPLINE_TYPE", options_.disciplineType);
    p.WriteInteger("DISCIPLINE", options_.discipline);
    p.WriteInteger("HEAT_NUMBER", event_.heatCount);
    // A knock-out event records no intermediates, whatever the options ask.
    p.WriteInteger("INTER_NUMBER", knockout ? 0 : options_.intermediates);
    p.WriteInteger("TIME_ACCURACY", 4);
    p.WriteInteger("SPEED_ACCURACY", 2);
    p.WriteInteger("AVG_SPEED_ACCURACY", 2);
    p.WriteInteger("FINAL_RANKING_TYPE", 0);
    // Every heat counts toward the final ranking; only timed heats get a name.
    for (int heat = 1; heat <= event_.heatCount; ++heat) {
        p.WriteBool("FINAL_RANKING_USE_HEAT" + Decimal(heat), true);
        if (!knockout)
            p.WriteWideString("HEAT" + Decimal(heat) + "_NAME", Wide("Manche " + Decimal(heat)));
    }
    if (knockout) {
        p.WriteWideString("CODEX_CATEGORY", u"*");
        p.WriteInteger("CODEX_SEX", 0);
        const char* prefix = IsCross() ? "SKICROSS_" : "PARALLEL_";
        p.WriteInteger(AnsiString(prefix) + "EVENT_QUALIF", options_.qualifyingEvent);
        // The qualification is matched through the competitor code column, which MakeCompetitors
        // gives the same value in every event built with one seed.
        p.WriteInteger(AnsiString(prefix) + "QUALIF_FIELD", cfCode);
        if (IsCross()) {
            p.WriteInteger("SKICROSS_NUMBER_BY_SERIE", kCrossHeatSize);
            p.WriteBool("SKICROSS_SMALL_FINAL", true);
            // One colour per cross lane, numbered from 1.
            const std::array<TColor, kCrossHeatSize> colors{
                MakeColor(220, 30, 30), MakeColor(240, 200, 0), MakeColor(30, 160, 60),
                MakeColor(30, 90, 220)};
            for (size_t i = 0; i < colors.size(); ++i)
                p.WriteColor("SKICROSS_COLOR" + Decimal(static_cast<int>(i) + 1), colors[i]);
        } else {
            p.WriteInteger("PARALLEL_RUN_NUMBER", 1);
            p.WriteBool("PARALLEL_SMALL_FINAL", true);
        }
    }
    // Categories are written before the commit, inside the same transaction as the rest.
    WriteCategories(p);
    guard.Commit();
    // The cache is cleared after the commit, so reads through the context see the values just
    // written.
    context.ClearCache();
}

// The field settings follow the event's rules, which the parameters above
// set after the table was made with the stamp's.
void TSampleBuilder::WriteCompetitors(TParameters& context) {
    TQXDbCompetitors& table = *context.GetDbCompetitors();
    // This runs before the points field number is read, so that number follows the field settings
    // the parameters have just set.
    table.AfterCreateTable();
    const int pointsField = context.GetPointsFieldNumber();
    TQXDbTransactionGuard guard;
    guard.Begin(&table);
    std::vector<TSampleCompetitor*> order;
    for (TSampleCompetitor& c : event_.competitors)
        order.push_back(&c);
    // Reversing only changes the order of insertion: bibs stay the same, but record keys no longer
    // follow them.
    if (options_.reversedRecords)
        std::reverse(order.begin(), order.end());
    for (TSampleCompetitor* entry : order) {
        TSampleCompetitor& c = *entry;
        auto value = [&](int field, const WideString& text) {
            return table.NormaliseValue(field, text);
        };
        char points[16];
        // Hundredths are written as a decimal: 1234 gives 12.34 and 5 gives 0.05.
        std::snprintf(points, sizeof points, "%d.%02d", c.points / 100, c.points % 100);
        // Only the number, year and points values pass through the table's normalisation; the
        // other texts go in as they are.
        TQXFieldTextMap fields{
            {cfNumber, value(cfNumber, Wide(Decimal(c.bib)))},
            {cfLastName, c.lastName},
            {cfFirstName, c.firstName},
            {cfCode, c.code},
            {cfSex, Wide(Decimal(c.sex))},
            {cfYear, value(cfYear, Wide(Decimal(c.year)))},
            {cfNation, c.nation},
            {cfClub, c.club},
            {pointsField, value(pointsField, Wide(points))},
        };
        const int record = table.AddRecord(fields, 0);
        // The category is read back from the stored record, as the table has filled it in, not
        // computed here.
        c.category = table.FieldText(record, cfCategory);
    }
    guard.Commit();
}

void TSampleBuilder::WriteHeats(TParameters& context) {
    const bool knockout = IsKnockout(options_.discipline);
    for (int heat = 1; heat <= event_.currentHeat; ++heat) {
        const TSampleHeat& planned = event_.heats[static_cast<size_t>(heat - 1)];
        // Only heats up to the one on course are written; later heats get no start list or
        // results.
        std::unique_ptr<TQXDbStartList> startList(context.OpenStartList(heat));
        {
            TQXDbTransactionGuard guard;
            guard.Begin(startList.get());
            // The start list is emptied, then refilled with every planned line, written or not, so
            // it is complete while the results are partial.
            startList->DeleteAll();
            for (const TSampleStart& line : planned.lines)
                startList->Add(line.bib, line.start);
            guard.Commit();
        }
        // Timed heats and parallel runs: one row per bib; cross rounds: one
        // row per heat of the round, the lanes' places in its data columns.
        std::unique_ptr<TDbTimeInfos> results(
            context.OpenTimeInfos(heat, knockout && !IsCross() ? 1 : 0));
        TQXDbTransactionGuard guard;
        guard.Begin(results.get());
        if (IsCross()) {
            for (size_t group = 0; group * kCrossHeatSize < planned.lines.size(); ++group) {
                const TSampleStart& first = planned.lines[group * kCrossHeatSize];
                // All lanes of a group share one written flag, so the first lane decides for the
                // whole group.
                if (!first.written)
                    continue;
                TQXDbCustomTimeInfos::TQXFieldValues values;
                for (int lane = 0; lane < kCrossHeatSize; ++lane) {
                    const TSampleStart& line = planned.lines[group * kCrossHeatSize + lane];
                    // A finisher's column holds its place, and any other status holds 10 + status,
                    // so a DNF holds 12.
                    values[TQXDbTimeInfos::FieldFirstData + lane] =
                        Decimal(line.status == 0 ? line.place : 10 + line.status);
                }
                results->AddRow(static_cast<int>(group) + 1);
                results->SetValues(static_cast<int>(group) + 1, values);
            }
        } else {
            for (const TSampleStart& line : planned.lines) {
                // Lines not yet written are results still to come; bib 0 marks an empty place.
                if (!line.written || line.bib == 0)
                    continue;
                TQXDbCustomTimeInfos::TQXFieldValues values{
                    {TQXDbTimeInfos::FieldStatus, Decimal(line.status)},
                    {TQXDbTimeInfos::FieldTime, Decimal(line.time)}};
                for (size_t k = 0; k < line.inters.size(); ++k)
                    values[TQXDbTimeInfos::FieldFirstInter + static_cast<int>(k)] =
                        Decimal(line.inters[k]);
                // Rows are keyed by bib, and a non-starter's row holds time 0.
                results->AddRow(line.bib);
                results->SetValues(line.bib, values);
            }
        }
        guard.Commit();
    }
    // The timing settings of the event, with the display's default layout.
    std::unique_ptr<TQXDbParameters> timing(context.OpenTimingParameters(event_.currentHeat));
}

bool TSampleBuilder::Write(const WideString& folder, WideString& error) {
    // The event directory setting is pointed at the target folder for the duration of the write
    // and restored afterward.
    std::unique_ptr<TParameters> context(CreateParameters());
    TQXDbParameters& settings = *context->GetSettings();
    const WideString savedFolder = settings.ReadWideString("EVENT_DIRECTORY");
    settings.WriteWideString("EVENT_DIRECTORY", folder);
    bool done = false;
    try {
        // Both event files of this number are deleted first, so an existing event is replaced
        // rather than merged.
        for (int kind : {1, 2})
            platform::DeleteFile(folder + context->GetEventFileName(options_.event, kind));
        if (!context->OpenEvent(true, options_.event, true)) {
            error = u"the event files cannot be made in " + folder;
        } else {
            // The parameters must come first, since the competitor table's field settings follow
            // them.
            WriteParameters(*context);
            WriteCompetitors(*context);
            WriteHeats(*context);
            done = true;
        }
    } catch (const TQXDbException& e) {
        // A database exception leaves done false, and its message becomes the reason.
        error = e.Message();
    }
    // Closing and restoring run after the try block, both on success and after a caught failure.
    context->CloseEvent();
    settings.WriteWideString("EVENT_DIRECTORY", savedFolder);
    return done;
}

bool WriteOnlineFile(const WideString& folder, int event, int heat, WideString& error) {
    TQXDb db(TQXDb::KindSqlite);
    // The database is opened in the events folder under the fixed name Online.qxdb.
    if (!db.Open(folder + u"Online.qxdb", u"", u"", true)) {
        error = u"Online.qxdb cannot be made in " + folder;
        return false;
    }
    try {
        // A parameters table holding a software name, the event number and the heat on course.
        TQXDbParameters online(false, "TPARAMETERS", "Parameters");
        online.SetDb(&db);
        online.CreateTable();
        TQXDbTransactionGuard guard;
        guard.Begin(&online);
        online.WriteWideString("SOFTWARE", u"NIVORA PRO 2.0");
        online.WriteInteger("EVENT", event);
        online.WriteInteger("HEAT", heat);
        guard.Commit();
    } catch (const TQXDbException& e) {
        error = e.Message();
        return false;
    }
    return true;
}

// error may be null; the reason is then dropped and only false remains.
bool Fail(WideString* error, const WideString& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

int TSampleEvent::BibOf(const WideString& code) const {
    // A linear search by code; an unknown code gives 0.
    for (const TSampleCompetitor& c : competitors)
        if (c.code == code)
            return c.bib;
    return 0;
}

const TSampleCompetitor* TSampleEvent::Competitor(int bib) const {
    // Any bib outside 1 to the list size gives null.
    return bib >= 1 && bib <= static_cast<int>(competitors.size())
               ? &competitors[static_cast<size_t>(bib - 1)]
               : nullptr;
}

bool BuildSampleEvent(const WideString& eventsFolder, const TSampleEventOptions& options,
                      TSampleEvent* made, WideString* error) {
    const bool knockout = IsKnockout(options.discipline);
    // The checks run before anything is created, so a rejected call leaves the folder untouched.
    if (options.event < 1 || options.event > 200)
        return Fail(error, u"the event number must lie between 1 and 200");
    if (options.competitors < (knockout ? kKnockoutField : 1))
        return Fail(error, u"too few competitors");
    if (options.intermediates < 0 || options.intermediates > 9)
        return Fail(error, u"the intermediates must lie between 0 and 9");
    if (knockout && options.qualifyingEvent == options.event)
        return Fail(error, u"the qualification needs an event number of its own");
    const WideString folder = WithTrailingBackslash(eventsFolder);
    std::error_code ignored;
    // The error code is ignored here; the existence check below decides.
    std::filesystem::create_directories(platform::FsPath(folder), ignored);
    if (!DirectoryExistsWide(folder))
        return Fail(error, u"the events folder cannot be made: " + folder);

    TSampleEvent event;
    event.options = options;
    event.competitors = MakeCompetitors(options.competitors, options.seed);

    // The seeds of a knock-out field: the qualification's finishers, fastest
    // first, else the entry list by points.
    std::vector<int> seeds;
    // The qualification is built first, in the same folder, as one fully written timed heat with
    // no online file.
    if (knockout && options.qualifyingEvent >= 1) {
        TSampleEventOptions qualification = options;
        qualification.event = options.qualifyingEvent;
        qualification.discipline =
            options.discipline == kParallel ? kParallelQualification : kCrossQualification;
        qualification.heats = 1;
        qualification.currentHeat = 1;
        qualification.writtenInCurrentHeat = options.competitors;
        // A zero qualifying event stops the recursion after one level.
        qualification.qualifyingEvent = 0;
        qualification.title1.clear();
        qualification.onlineFile = false;
        TSampleEvent qualified;
        // A failure in the qualification returns its reason through the same error pointer.
        if (!BuildSampleEvent(folder, qualification, &qualified, error))
            return false;
        // Only finishers are seeds, so DNS, DNF and DSQ starters of the qualification are skipped.
        seeds = HeatRanking(qualified.heats.front());
    }
    // The seeds are topped up to sixteen from the entry list in points order, skipping bibs
    // already present. With 14 qualified finishers, the two lowest-points bibs not among them are
    // added.
    for (const TSampleCompetitor& c : event.competitors)
        if (seeds.size() < kKnockoutField &&
            std::find(seeds.begin(), seeds.end(), c.bib) == seeds.end())
            seeds.push_back(c.bib);

    TSampleBuilder builder(options, event);
    builder.Plan(seeds);
    WideString reason;
    if (!builder.Write(folder, reason))
        return Fail(error, reason);
    // The online file names the heat on course of this event, not of its qualification.
    if (options.onlineFile && !WriteOnlineFile(folder, options.event, event.currentHeat, reason))
        return Fail(error, reason);
    // The description is handed over only on success, after all files are written.
    if (made)
        *made = std::move(event);
    return true;
}
