#pragma once
#include "platform/observation/Published.h"

#include <functional>

// A two-way connection to one value of a state object: views read and write
// through it and watch `source` to learn of changes. Writes go through the
// field's own setter, so they follow the same notification rule.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
    ObservableObject* source = nullptr;

    static Binding to(Published<T>& field, ObservableObject* owner) {
        return Binding{[&field] { return field.get(); }, [&field](const T& v) { field = v; }, owner};
    }
};
