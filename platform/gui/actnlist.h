#pragma once
// Actions: commands with a caption, an enabled state and a short-cut, run by
// the controls linked to them or by their short-cut while their form is the
// focused one.

#include "platform/gui/controls.h"
#include "platform/gui/imglist.h"

#include <vector>

namespace platform {

class TActionList;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    ~TBasicAction() override;

    TNotifyEvent OnExecute;
    // Runs OnExecute; false when there is none (or the action is disabled).
    virtual bool Execute();

protected:
    // Tells every linked control that a property changed.
    void Changed();

private:
    friend class TControl;
    void Link(TControl* control);
    void Unlink(TControl* control);
    std::vector<TComponentRef<TControl>> clients_;
};

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* owner) : TBasicAction(owner) {}
    ~TCustomAction() override;

    const WideString& Caption() const { return caption_; }
    void SetCaption(const WideString& v);
    const WideString& Hint() const { return hint_; }
    void SetHint(const WideString& v);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut v) { shortCut_ = v; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    TActionList* ActionList() const { return list_.Get(); }
    void SetActionList(TActionList* list);

    bool Execute() override;

private:
    WideString caption_, hint_;
    bool enabled_ = true, visible_ = true, checked_ = false;
    TShortCut shortCut_ = 0;
    int imageIndex_ = -1;
    TComponentRef<TActionList> list_;
};

class TAction : public TCustomAction {
public:
    explicit TAction(TComponent* owner) : TCustomAction(owner) {}
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner) : TComponent(owner) {}
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TCustomAction* Actions(int index) const { return actions_.at(index); }
    TImageList* Images() const { return images_.Get(); }
    void SetImages(TImageList* images) { images_ = images; }
    // Runs the enabled action with this short-cut; true when one ran.
    bool IsShortCut(TShortCut shortCut);

private:
    friend class TCustomAction;
    std::vector<TCustomAction*> actions_;
    TComponentRef<TImageList> images_;
};

} // namespace platform
