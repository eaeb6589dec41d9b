#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/imaging/Image.h"

// The named film look, mixed with the photo by the film amount.
struct FilmLookStage {
    static constexpr const char* name = "Film look";
    static constexpr bool readsNeighbours = false;

    QString filmLookKey = QStringLiteral("None");
    double filmAmount = 100;  // percent

    static FilmLookStage from(const ColorAdjustments& a) { return {a.filmLookKey, a.filmAmount}; }
    bool isActive() const;
    // The input itself while inactive.
    imaging::Image apply(const imaging::Image& x) const;
};
