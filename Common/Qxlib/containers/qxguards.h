#pragma once
// Scope guards: stack objects that do one thing when their scope ends, normally
// or by an exception, unless they were dismissed.

class TQXCustomGuard {
public:
    TQXCustomGuard() = default;
    TQXCustomGuard(const TQXCustomGuard&) = delete;
    TQXCustomGuard& operator=(const TQXCustomGuard&) = delete;
    virtual ~TQXCustomGuard() = default;

    bool Dismissed = false;
};

// Negates the guarded flag when the scope ends. Its owner sets the flag on
// entry, so the guard clears it again: the operation is safe against re-entry.
//
//     if (busy_) return Base::Operation();
//     busy_ = true;
//     TQXBoolGuard guard(busy_);
class TQXBoolGuard : public TQXCustomGuard {
public:
    explicit TQXBoolGuard(bool& target) : target_(target) {}
    ~TQXBoolGuard() override {
        if (!Dismissed)
            target_ = !target_;
    }

private:
    bool& target_;
};
