#pragma once
// TQXOwnedHolder<T>: a pointer to an object that is either lent to its
// holder or handed over to it. A handed-over object is deleted when another
// one replaces it and with the holder; a lent one never is. The round
// managers hold their tables this way, as the factories either lend the
// caller's table or hand over one they opened.

#include <utility>

template <typename T> class TQXOwnedHolder {
public:
    TQXOwnedHolder() = default;
    ~TQXOwnedHolder() { Reset(nullptr, false); }
    TQXOwnedHolder(const TQXOwnedHolder&) = delete;
    TQXOwnedHolder& operator=(const TQXOwnedHolder&) = delete;

    T* Get() const { return object_; }
    bool IsOwned() const { return owned_; }
    // Deletes the current object first when it is owned and not the new one.
    void Reset(T* object, bool owned) {
        if (owned_ && object_ != object)
            delete object_;
        object_ = object;
        owned_ = owned;
    }

private:
    T* object_ = nullptr;
    bool owned_ = false;
};
