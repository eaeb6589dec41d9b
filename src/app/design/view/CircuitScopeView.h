#pragma once
// The workbench's oscilloscope: the traces of the last transient run over a
// dark backdrop with three faint divisions and a one-line legend. It fills
// whatever frame its host gives it.

#include "app/design/circuit/CircuitRecords.h"

#include <QWidget>

#include <optional>
#include <vector>

class CircuitScopeView : public QWidget {
    Q_OBJECT
public:
    explicit CircuitScopeView(QWidget* parent = nullptr);

    void setTraces(std::vector<CircuitScopeTrace> traces);
    const std::vector<CircuitScopeTrace>& traces() const { return traces_; }

    // The one time window (the first trace's first and last times) and the
    // voltage window (every sample, padded 0.1 V) the curves are drawn in;
    // none while the first trace cannot give a time window.
    struct Window {
        double t0 = 0, t1 = 0;
        double yMin = 0, yMax = 0, span = 0;
    };
    static std::optional<Window> window(const std::vector<CircuitScopeTrace>& traces);
    // "Ch" + channel + " " + label.
    static QString legendText(const CircuitScopeTrace& trace);
    // Where the legend row is drawn, from the top-left corner: the curves'
    // peaks may pass under it.
    static QRectF legendRect(const std::vector<CircuitScopeTrace>& traces);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CircuitScopeTrace> traces_;
};
