#pragma once
#include "app/editor/effects/EffectRow.h"

// The editor's named one-shot effects, looked up by exact name (case,
// spaces and punctuation count).
namespace EffectCatalogue {

// The hundred names, in the catalogue's order.
const QStringList& names();

// The case of `name`, or null when no name is equal to it.
const EffectRow* row(const QString& name);

// What a name without a case gets: the process look.
imaging::Image defaultLook(const imaging::Image& source);

// The largest side an effect may leave: a larger photo would collapse when committed.
constexpr double maxSide = 30000;

}  // namespace EffectCatalogue
