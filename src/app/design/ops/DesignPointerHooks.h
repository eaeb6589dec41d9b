#pragma once
// What the gesture engine asks about the pointer beyond its page point:
// whether the additive-pick key is held, and which object is drawn under
// it. DesignViewModel holds them; the artboard sets them for its presses,
// tests and scripted runs may replace them.

#include <QPointF>
#include <QUuid>

#include <functional>
#include <optional>

struct DesignPointerHooks {
    // Whether the additive-pick key (Control) is held at a press: by default
    // the application's current modifiers, which the artboard's own mouse
    // events keep up to date.
    std::function<bool()> additivePickHeld = &DesignPointerHooks::controlKeyHeld;
    static bool controlKeyHeld();
    // The object a pick press lands on, as the screen draws it; unset, the
    // model's hitTest. Either way at the pointer, not the snapped point.
    std::function<std::optional<QUuid>(QPointF pointer)> objectUnderPointer;
};
