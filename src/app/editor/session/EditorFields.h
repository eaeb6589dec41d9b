#pragma once
// Small value types and a field wrapper that the editor's state object uses
// for its observable fields.

#include "platform/imaging/Image.h"
#include "platform/observation/Published.h"

#include <QImage>

#include <functional>
#include <optional>
#include <utility>

// An engine image or none, as an observable value: two values are equal when
// both are none or both hold the same recipe (identity, not pixels), so
// storing an image again notifies no one while any new image does.
class OptionalImage {
public:
    OptionalImage() = default;
    OptionalImage(std::nullopt_t) {}
    OptionalImage(imaging::Image image) : image_(std::move(image)) {}

    bool has_value() const { return image_.has_value(); }
    explicit operator bool() const { return image_.has_value(); }
    const imaging::Image& operator*() const { return *image_; }
    const imaging::Image* operator->() const { return &*image_; }
    const std::optional<imaging::Image>& optional() const { return image_; }
    void reset() { image_.reset(); }

    friend bool operator==(const OptionalImage& a, const OptionalImage& b) {
        if (!a.image_ || !b.image_) return a.image_.has_value() == b.image_.has_value();
        return a.image_->isSameRecipe(*b.image_);
    }

private:
    std::optional<imaging::Image> image_;
};

// A rendered bitmap (the platform image the canvas draws) or none. Equal only
// to a value sharing the same pixel data, so comparing never reads pixels.
class OptionalBitmap {
public:
    OptionalBitmap() = default;
    OptionalBitmap(std::nullopt_t) {}
    OptionalBitmap(QImage image) : image_(std::move(image)) {}

    bool has_value() const { return image_.has_value(); }
    explicit operator bool() const { return image_.has_value(); }
    const QImage& operator*() const { return *image_; }
    const QImage* operator->() const { return &*image_; }

    friend bool operator==(const OptionalBitmap& a, const OptionalBitmap& b) {
        if (!a.image_ || !b.image_) return a.image_.has_value() == b.image_.has_value();
        return a.image_->cacheKey() == b.image_->cacheKey();
    }

private:
    std::optional<QImage> image_;
};

// A Published field whose owner reacts to its changes: after every write that
// changes the value (a different value assigned, or any in-place mutation),
// `effect(old, new)` runs once observers have been notified.
template <typename T>
class PublishedWithEffect {
public:
    using Effect = std::function<void(const T& oldValue, const T& newValue)>;

    PublishedWithEffect(ObservableObject* owner, T initial, Effect effect)
        : owner_(owner), value_(std::move(initial)), effect_(std::move(effect)) {}
    PublishedWithEffect(const PublishedWithEffect&) = delete;
    PublishedWithEffect& operator=(const PublishedWithEffect&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T v) {
        if (value_ == v) return;
        T old = value_;
        owner_->notifyWillChange();
        value_ = std::move(v);
        owner_->notifyChanged();
        if (effect_) effect_(old, value_);
    }
    PublishedWithEffect& operator=(T v) {
        set(std::move(v));
        return *this;
    }

    template <typename F>
    void mutate(F&& f) {
        T old = value_;
        owner_->notifyWillChange();
        std::forward<F>(f)(value_);
        owner_->notifyChanged();
        if (effect_) effect_(old, value_);
    }

    void setSilently(T v) { value_ = std::move(v); }

private:
    ObservableObject* owner_;
    T value_;
    Effect effect_;
};
