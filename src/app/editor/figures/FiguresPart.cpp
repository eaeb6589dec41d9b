#include "app/editor/figures/FiguresPart.h"

// Drops figures, selection and preview; tool, colour and widths stay.
void FiguresPart::resetForNewPhoto(PhotoChange change) {
    figureStrokes = {};
    activeFigureStrokeID = {};
    previewFigure = {};
}
