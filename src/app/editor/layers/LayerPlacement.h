#pragma once
// Where the layers and figures sat: kept with the canvas expansion's undo
// step, so stepping over it puts them back with the pixels.

#include <QPointF>
#include <QUuid>

#include <optional>
#include <vector>

class FiguresPart;
class LayersPart;
class TextPart;

struct LayerPlacement {
    struct ImagePlace {
        QUuid id;
        double positionX = 0, positionY = 0, scaleX = 0, scaleY = 0;
    };
    struct TextPlace {
        QUuid id;
        double positionX = 0, positionY = 0;
    };
    struct FigurePlace {
        QUuid id;
        std::vector<QPointF> points;
    };
    std::vector<ImagePlace> images;
    std::vector<TextPlace> texts;
    std::optional<TextPlace> activeText;
    std::vector<FigurePlace> figures;

    static LayerPlacement capture(const LayersPart& layers, const TextPart& text, const FiguresPart& figures);
    // Layers and figures still present (by id) get their places back; others are left alone.
    void apply(LayersPart& layers, TextPart& text, FiguresPart& figures) const;
};
