#pragma once
#include "app/editor/session/EditorPart.h"

#include <QStringList>

// The editor's part for favourite adjustment sets and recorded macros.
class EffectsPart : public EditorPart {
public:
    Published<QStringList> favoriteNames{this, {}};
    Published<QStringList> macroNames{this, {}};
    Published<QStringList> pendingMacroSteps{this, {}};

    // Reads the stored favourite and macro names.
    EffectsPart();

public:
    void resetForNewPhoto(PhotoChange) override {}
};
