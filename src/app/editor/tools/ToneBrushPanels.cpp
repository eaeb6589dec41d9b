// Dodge, Burn, Sponge and Smudge. Dodge and Burn set their exposure mode and
// effect on show; Sponge always opens desaturating, whatever an earlier
// panel left in the subtract flag; Smudge sets nothing.
#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace OptionPanelParts;

// Turns on all four chrome switches; Sponge passes its own set with the last one off.
constexpr BrushChrome::Switches kAll{true, true, true, true};

// One side of the sponge's mode switch: accent while its mode is current.
class SpongeModeButton : public QPushButton {
public:
    // The size is the text's extent plus padding: a 80×16 label gives a 100×28 button. It is
    // measured after setFont, so the DemiBold caption metrics apply.
    SpongeModeButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
        QFont f = TextStyle::font(TextRole::caption);
        f.setWeight(QFont::DemiBold);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
        const QSize t = fontMetrics().size(0, text);
        setFixedSize(t.width() + 20, t.height() + 12);
    }
    // Only records the state and repaints; it neither emits anything nor touches the brush.
    void setCurrent(bool current) {
        current_ = current;
        update();
    }
    bool isCurrent() const { return current_; }

protected:
    // Paints everything itself: a rounded rectangle, accent-filled when current and otherwise
    // white at 8% opacity, with centred white text. QPushButton's own pressed and hover styling is
    // not drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, current_ ? KVTheme::accent() : KVTheme::withOpacity(Qt::white, 0.08));
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool current_ = false;
};

}  // namespace

// The mode is written before the chrome is built, so the panel opens showing dodge.
QWidget* makeDodgeToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    b.adjustColorMode = AdjustColorBrushMode::dodge;
    showAsEffect(*app.editor, StudioTool::dodge);
    BrushChrome* c = hintChrome(app, QStringLiteral("Dodge"), kAll,
                                QStringLiteral("Paint to lighten (exposure dodge) under the brush."), parent);
    c->setObjectName(QStringLiteral("DodgeToolPanel"));
    return c;
}

QWidget* makeBurnToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    b.adjustColorMode = AdjustColorBrushMode::burn;
    showAsEffect(*app.editor, StudioTool::burn);
    BrushChrome* c = hintChrome(app, QStringLiteral("Burn"), kAll,
                                QStringLiteral("Paint to darken (exposure burn) under the brush."), parent);
    c->setObjectName(QStringLiteral("BurnToolPanel"));
    return c;
}

// Smudge leaves the brush state as it finds it.
QWidget* makeSmudgeToolPanel(EditorScreen& app, QWidget* parent) {
    BrushChrome* c = hintChrome(app, QStringLiteral("Smudge"), kAll,
                                QStringLiteral("Drag to soft-mix neighboring pixels along the stroke."), parent);
    c->setObjectName(QStringLiteral("SmudgeToolPanel"));
    return c;
}

QWidget* makeSpongeToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    // A false subtract flag means desaturate, so every new Sponge panel starts there.
    b.brushSubtractMode = false;
    showAsEffect(*app.editor, StudioTool::sponge);
    // The lambda keeps a reference to the brush part, so the part must outlive the panel it
    // builds.
    auto extra = [&b](QWidget* p) {
        QWidget* col = column(p);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* desaturate = new SpongeModeButton(QStringLiteral("Desaturate"), col);
        desaturate->setObjectName(QStringLiteral("desaturate"));
        auto* saturate = new SpongeModeButton(QStringLiteral("Saturate"), col);
        saturate->setObjectName(QStringLiteral("saturate"));
        // Clicks only set the flag. The highlight and hint text follow through the brush part's
        // change notification below.
        QObject::connect(desaturate, &QPushButton::clicked, desaturate, [&b] { b.brushSubtractMode = false; });
        QObject::connect(saturate, &QPushButton::clicked, saturate, [&b] { b.brushSubtractMode = true; });
        row->addWidget(desaturate);
        row->addWidget(saturate);
        row->addStretch(1);
        columnLayout(col)->addLayout(row);
        // The hint starts empty; the follow callback fills it in.
        QLabel* text = hint(QString(), col);
        columnLayout(col)->addWidget(text);
        // A true subtract flag means saturating. When it flips, the Saturate button becomes
        // current, Desaturate loses its highlight and the hint text swaps.
        follow(col, {&b}, [&b, desaturate, saturate, text] {
            const bool saturating = b.brushSubtractMode();
            desaturate->setCurrent(!saturating);
            saturate->setCurrent(saturating);
            text->setText(saturating ? QStringLiteral("Paint to increase color saturation under the brush.")
                                     : QStringLiteral("Paint to reduce color saturation under the brush."));
        });
        return col;
    };
    // Sponge builds its chrome directly rather than through hintChrome, because its hint text
    // changes with the mode; the fourth switch is off.
    auto* c = new BrushChrome(app, QStringLiteral("Sponge"), {true, true, true, false}, extra, parent);
    c->setObjectName(QStringLiteral("SpongeToolPanel"));
    return c;
}
