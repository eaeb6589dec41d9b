#pragma once
// Small value types that the editor's state object keeps in its observable
// fields.

#include "platform/imaging/Image.h"
#include "platform/observation/PublishedWithEffect.h"

#include <QImage>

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
