#pragma once
#include "platform/observation/Published.h"

#include <functional>
#include <utility>

// A Published field whose owner reacts to its changes: after every write that
// changes the value (a different value assigned, or any in-place mutation),
// `effect(old, new)` runs once observers have been notified.
// The base is private so that no write can reach the value around the effect
// through a plain Published reference.
template <typename T>
class PublishedWithEffect : private Published<T> {
public:
    using Effect = std::function<void(const T& oldValue, const T& newValue)>;

    PublishedWithEffect(ObservableObject* owner, T initial, Effect effect)
        : Published<T>(owner, std::move(initial)), effect_(std::move(effect)) {}

    using Published<T>::get;
    using Published<T>::operator();
    using Published<T>::operator const T&;
    using Published<T>::operator->;
    using Published<T>::setSilently;

    void set(T v) {
        if (get() == v) return;
        T old = get();
        this->replace(std::move(v));
        if (effect_) effect_(old, get());
    }
    PublishedWithEffect& operator=(T v) {
        set(std::move(v));
        return *this;
    }

    template <typename F>
    void mutate(F&& f) {
        T old = get();
        Published<T>::mutate(std::forward<F>(f));
        if (effect_) effect_(old, get());
    }

private:
    Effect effect_;
};
