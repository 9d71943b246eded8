#pragma once
// SmartPtr<T>: the library's reference-counted owning pointer.
//
// Every copy of one pointer shares one counter record (Compteur) holding the
// object and the number of copies; the last copy to go away deletes the object,
// as a T, and then the record. An empty pointer has no record at all.
//
// The count is a plain integer: copies that share a record belong to one
// thread (the user-interface thread).

#include <cstdint>

template <typename T> class SmartPtr {
public:
    struct Compteur {
        T* object;
        int32_t count;
    };

    SmartPtr() = default;
    // Takes ownership; a null pointer gives an empty SmartPtr. Explicit so that
    // a raw pointer never slips into a second owner by accident.
    explicit SmartPtr(T* object) {
        if (object)
            counter_ = new Compteur{object, 1};
    }
    SmartPtr(const SmartPtr& other) : counter_(other.counter_) {
        if (counter_)
            ++counter_->count;
    }
    ~SmartPtr() { Release(); }

    // The other record is taken (and counted) before ours is released: the
    // other pointer may live inside the object that the release deletes
    // (p = p->next), and must not be read after that.
    SmartPtr& operator=(const SmartPtr& other) {
        Compteur* taken = other.counter_;
        if (taken == counter_)
            return *this;
        if (taken)
            ++taken->count;
        Release();
        counter_ = taken;
        return *this;
    }

    // The object, or null for an empty pointer; no check is made.
    T* get() const { return counter_ ? counter_->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return counter_ != nullptr; }

    // The shared record, or null for an empty pointer.
    const Compteur* Record() const { return counter_; }

private:
    void Release() {
        Compteur* c = counter_;
        counter_ = nullptr;
        if (c && --c->count == 0) {
            delete c->object;
            delete c;
        }
    }

    Compteur* counter_ = nullptr;
};
