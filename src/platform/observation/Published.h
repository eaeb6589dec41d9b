#pragma once
#include "platform/observation/ObservableObject.h"

#include <utility>

// A field of a state object. Assigning an equal value is silent, a different
// value notifies the owner, and an in-place change (mutate) always notifies.
template <typename T>
class Published {
public:
    Published(ObservableObject* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T v) {
        if (value_ == v) return;
        replace(std::move(v));
    }
    Published& operator=(T v) {
        set(std::move(v));
        return *this;
    }

    template <typename F>
    void mutate(F&& f) {
        owner_->notifyWillChange();
        std::forward<F>(f)(value_);
        owner_->notifyChanged();
    }

    // Store without notifying; for initialisers only.
    void setSilently(T v) { value_ = std::move(v); }

protected:
    // Stores a value known to differ and notifies.
    void replace(T v) {
        owner_->notifyWillChange();
        value_ = std::move(v);
        owner_->notifyChanged();
    }

private:
    ObservableObject* owner_;
    T value_;
};
