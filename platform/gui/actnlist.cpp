/*
 * Keeps actions and the controls that use them in step. A control links itself to a TBasicAction,
 * which holds references to its clients that are checked for null before each use. On each
 * property change the action calls ActionChange on every live client, and on destruction it clears
 * each live client's action reference. TCustomAction enters its TActionList's actions_ and leaves
 * it when its list changes or it is destroyed. IsShortCut runs the first action whose short-cut
 * matches.
 */
#include "platform/gui/actnlist.h"

#include <algorithm>

namespace platform {

TBasicAction::~TBasicAction() {
    for (auto& ref : clients_)
        if (TControl* c = ref.Get())
            c->action_.Reset(nullptr);
}

bool TBasicAction::Execute() {
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TBasicAction::Link(TControl* control) { clients_.emplace_back(control); }

void TBasicAction::Unlink(TControl* control) {
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                  [control](const TComponentRef<TControl>& r) {
                                      // Unlinking also drops references that have gone null, so
                                      // dead clients are pruned on each unlink.
                                      return !r.Get() || r.Get() == control;
                                  }),
                   clients_.end());
}

void TBasicAction::Changed() {
    // Iterates a copy so that Link or Unlink calls made from ActionChange cannot invalidate the
    // loop.
    std::vector<TComponentRef<TControl>> clients = clients_;
    for (auto& ref : clients)
        if (TControl* c = ref.Get())
            c->ActionChange(this, false);
}

TCustomAction::~TCustomAction() { SetActionList(nullptr); }

void TCustomAction::SetCaption(const WideString& v) {
    caption_ = v;
    Changed();
}
void TCustomAction::SetHint(const WideString& v) {
    hint_ = v;
    Changed();
}
void TCustomAction::SetEnabled(bool v) {
    enabled_ = v;
    Changed();
}
void TCustomAction::SetVisible(bool v) {
    visible_ = v;
    Changed();
}
void TCustomAction::SetChecked(bool v) {
    checked_ = v;
    Changed();
}
void TCustomAction::SetImageIndex(int v) {
    imageIndex_ = v;
    Changed();
}

void TCustomAction::SetActionList(TActionList* list) {
    // Leaves the old list first, so the action sits in at most one list; setting the same list
    // again moves it to the end.
    if (TActionList* old = list_.Get()) {
        auto& a = old->actions_;
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
    }
    list_ = list;
    if (list)
        list->actions_.push_back(this);
}

// A disabled action runs nothing and reports false, even when it has an OnExecute handler.
bool TCustomAction::Execute() { return enabled_ && TBasicAction::Execute(); }

bool TActionList::IsShortCut(TShortCut shortCut) {
    // Zero is the short-cut of actions that have none, so it never matches.
    if (shortCut == 0)
        return false;
    // Iterates a copy, since Execute runs a handler that may add or remove actions.
    std::vector<TCustomAction*> actions = actions_;
    for (TCustomAction* a : actions)
        if (a->ShortCut() == shortCut)
            return a->Execute();
    return false;
}

} // namespace platform
