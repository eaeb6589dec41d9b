#include "app/editor/tools/ToolHelpCatalog.h"

#include <array>

namespace {

struct HelpRow {
    std::array<const char*, 3> keywords;  // unused slots are null
    const char* text;
};

// Checked in order; the first row with a matching keyword wins.
const HelpRow kRows[] = {
    {{"paint"},
     "Paint draws color strokes on the photo. Adjust tip, size, hardness, and opacity on the right. "
     "Use Brush\u2212 to erase paint. Show Mask (S) outlines the brush tip."},
    {{"text"},
     "Text places a live text layer on the canvas. Edit font, color, outline/glow, then Place Text Layer. "
     "Apply / Merge burns text into pixels. Save As Template stores styles in Application Support."},
    {{"clone stamp", "clone"},
     "Clone Stamp copies pixels from a source point. Option-click (or set source) then paint to clone. "
     "Adjust radius and hardness for soft edges."},
    {{"patch"},
     "Patch samples a nearby source region and blends it into the destination (Pixelmund-style). "
     "Drag with the brush, or marquee a region and Apply Patch Selection."},
    {{"spot healing", "healing", "remove stain"},
     "Spot Healing removes blemishes by sampling nearby texture. Paint over the spot; AI / healing blend "
     "fills the area."},
    {{"liquify"},
     "Liquify warps pixels under the brush (Forward Warp, Bloat, Pucker, Twirl). Drag slowly for "
     "controlled reshaping."},
    {{"blur"}, "Blur softens the area under the brush. Switch modes for blur vs sharpen-style local focus."},
    {{"mosaic"}, "Mosaic pixelates the brushed region. Increase size for larger blocks."},
    {{"eraser"},
     "Eraser restores toward the original / clears painted pixels depending on mode. Useful after "
     "overpainting."},
    {{"paint bucket"},
     "Paint Bucket flood-fills a contiguous region near the click with the current color and tolerance."},
    {{"magic wand"},
     "Magic Wand selects a contiguous (or global) color region from a click using tolerance \u2014 same "
     "flood idea as Paint Bucket, but builds a selection for Delete / Fill / Content-Aware Fill."},
    {{"adjust color"}, "Adjust Color brightens, darkens, or shifts color under the brush without a global filter."},
    {{"red eye"}, "Red Eye reduces red pupils. Click or dab over the pupil with a small brush."},
    {{"bloom"}, "Bloom adds a soft glow under the brush. Tune Level, Blur, and Contrast in the panel."},
    {{"sponge"},
     "Sponge desaturates (or saturates) color under the brush tip \u2014 Pixelmund-style. Choose "
     "Desaturate or Saturate, then paint."},
    {{"smudge"}, "Smudge soft-mixes neighboring pixels along the stroke direction."},
    {{"dodge"}, "Dodge lightens exposure under the brush tip."},
    {{"burn"}, "Burn darkens exposure under the brush tip."},
    {{"perspective"},
     "Perspective shows four corner handles. Drag corners to skew the image, then Apply to commit "
     "CIPerspectiveTransform."},
    {{"warp"},
     "Warp shows a 2\u00D72 mesh (3\u00D73 points). Drag points to bend the photo, then Apply to commit "
     "the mesh warp."},
};

}  // namespace

QString ToolHelpCatalog::help(const QString& title) {
    const QString key = title.toLower();
    for (const HelpRow& row : kRows) {
        for (const char* keyword : row.keywords) {
            if (keyword && key == QLatin1String(keyword)) return QString::fromUtf8(row.text);
        }
    }
    return title + QStringLiteral(
                       ": use the controls in this panel, then drag on the canvas when a brush is active. "
                       "Apply commits destructive edits; Undo reverses the last step.");
}
