#pragma once
// TModeParallel: the codex settings of a knock-out event. One parallel or
// cross event can be raced as several codexes (competitions of one sex and
// one group of categories sharing the event, each with its own knock-out
// rounds); this answers, for the codex in force, its category, sex and number
// of rounds. The per-heat table names of knock-out rounds carry the codex
// (its level numbering and its suffix), and the knock-out rankings and round
// managers ask it for the round count.
//
// Every event context has its own: the answers come from the event that the
// asking context holds open, so that a qualifying event opened beside the
// displayed one names its tables from its own settings. GetModeParallel gives
// the displayed event's, the one the rankings and the mediator ask.
//
// Codex 0 is the event itself (keys without a codex number), codex n >= 1
// uses the numbered keys. Nothing in the display changes the codex, so the
// display always works with codex 0. Every answer is read from the event at
// call time.
//
// BuildCompetitorFilter gives the filters that keep the codex's competitors:
// its sex, its categories (from the event's category-grid file) and the
// federation's licence filters. It is defined with the race rules, which own
// the federation modes; a caller links the rules library. The categories
// read from the grid file are kept until the grid or the category changes.

#include "platform/core/text.h"

class TParameters;
class TQXDbCompetitors;
class TFederationEventFilter;

class TModeParallel {
public:
    explicit TModeParallel(TParameters& context);
    virtual ~TModeParallel();
    TModeParallel(const TModeParallel&) = delete;
    TModeParallel& operator=(const TModeParallel&) = delete;

    // An event is open and its discipline is the parallel one or a cross one.
    bool IsActive();
    // CODEX_CATEGORY, or PARALLEL_CODEX<n>_CATEGORY; empty when not active.
    AnsiString GetCategory();
    // GRID_CATEGORIES when active, else 0.
    int GetGridCategories();
    // The knock-out rounds: the event's heat count for codex 0,
    // PARALLEL_CODEX<n>_FINALS otherwise; 0 when not active.
    int GetFinalCount();
    // CODEX_SEX, or FFS_CODEX<n>_SEX; 0 while no event is open.
    int GetSex();

    // Fills `filters` (emptied first) with the codex's filters, owned by the
    // list, all of which must hold; nothing at all when not active.
    void BuildCompetitorFilter(TQXDbCompetitors* competitors, TFederationEventFilter& filters);

    int GetCodex() const { return codex_; }
    void SetCodex(int codex) { codex_ = codex; }
    TParameters& Context() const { return context_; }

private:
    // The category values ("|"-separated) of the last grid and category
    // looked up, with the grid's name under the federation then in force;
    // the grid -1 before the first lookup.
    struct CategoryCache {
        int grid = -1;
        AnsiString gridName;
        AnsiString category;
        WideString values;
    };

    TParameters& context_;
    int codex_ = 0;
    CategoryCache categoryCache_;
};

// The codex settings of the displayed event (the singleton context's).
TModeParallel* GetModeParallel();
