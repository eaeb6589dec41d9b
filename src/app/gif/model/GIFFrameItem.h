#pragma once
#include "app/core/EnumTable.h"

#include <QUrl>
#include <QUuid>

#include <optional>

// One frame of the animation: the file it shows now, the file it had before
// its first edit, and how long it is shown.
struct GIFFrameItem {
    QUuid id = QUuid::createUuid();
    QUrl url;
    std::optional<QUrl> originalURL;
    double duration = 0.5;

    static GIFFrameItem make(const QUrl& url, double duration = 0.5) {
        GIFFrameItem f;
        f.url = url;
        f.duration = duration;
        return f;
    }
    bool operator==(const GIFFrameItem&) const = default;
};

// The in-between images written between adjacent frames.
enum class GIFTransitionEffect { none, crossfade, fade };

template <>
struct EnumTraits<GIFTransitionEffect> {
    static std::span<const EnumCase<GIFTransitionEffect>> cases();
    static constexpr bool hasSystemImage = false;
};
