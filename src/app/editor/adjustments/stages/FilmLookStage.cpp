/*
 * Runs the named look from the film catalogue and mixes it with the photo by the film amount, read
 * as a percentage.
 */
#include "app/editor/adjustments/stages/FilmLookStage.h"

#include "app/editor/adjustments/stages/StageSupport.h"
#include "app/editor/looks/FilmLooks.h"
#include "platform/imaging/Filters.h"

bool FilmLookStage::isActive() const {
    return !filmLookKey.isEmpty() && filmLookKey != QLatin1String("None") && filmAmount / 100 > 0.001;
}

imaging::Image FilmLookStage::apply(const imaging::Image& x) const {
    if (!isActive())
        return x;
    const double t = filmAmount / 100;
    const imaging::Image look = FilmLookCatalog::apply(filmLookKey, x);
    // From 99.9% on, the look is returned whole with no dissolve pass.
    if (t >= 0.999)
        return look;
    // If the dissolve yields nothing, the fallback is the full look, not the photo.
    return stages::orInput(imaging::dissolveTransition(x, look, t), look).cropped(x.extent());
}
