#pragma once
#include <QPointF>
#include <optional>
#include <vector>

// Dab placement of a brush stroke in image pixels. The canvas feeds it every
// pointer position that lands on the photo; it answers where dabs go so that
// their number follows the distance travelled, not the number of events.
class CanvasBrushStroke {
public:
    // 0.35 × radius, never below 2 pixels.
    static double spacing(double brushRadius);

    struct Step {
        bool begins = false;          // first position on the photo: open the stroke
        std::vector<QPointF> dabs;    // in this order
    };

    // A pointer position on the photo while the drag lasts.
    Step moveTo(QPointF pixel, double brushRadius);
    // The release: one more dab under the pointer when it is on the photo.
    std::vector<QPointF> finish(std::optional<QPointF> pixel);
    void reset() { last_.reset(); }

    bool active() const { return last_.has_value(); }
    std::optional<QPointF> lastPoint() const { return last_; }

private:
    std::optional<QPointF> last_;
};
