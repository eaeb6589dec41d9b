#pragma once
#include "app/editor/frames/PhotoFrameStyle.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/session/EditorPart.h"
#include "platform/imaging/TiledImage.h"

#include <optional>

// The editor's part for the one-step looks: the quick tone last applied and
// the frame picked in the frame category. Both outlive a photo.
class LooksPart : public EditorPart {
public:
    Published<FilterPreset> selectedFilter{this, FilterPreset::original};
    Published<PhotoFrameStyle> selectedFrame{this, PhotoFrameStyle::none};

    // The photo scaled down for frame previews, kept while one frame after
    // another is tried on the same photo. Not observed.
    struct FramePreviewSource {
        imaging::Image source;
        double scale = 0;
        imaging::TiledImage tiles;
    };
    std::optional<FramePreviewSource> framePreviewSource;
    // Counts frame preview requests: only the newest one's render is shown.
    quint64 framePreviewRequest = 0;

    void resetForNewPhoto(PhotoChange) override { framePreviewSource.reset(); }
};
