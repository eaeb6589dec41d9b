/*
 * Panels build their option columns from these pieces: a column widget whose layout takes rows,
 * hint labels, caption-font buttons, and slider rows bound to a Binding. Each row stays current
 * through follow, which hangs a RefreshCoalescer on the widget, listens to the given sources, and
 * runs the refresh once at once so a new widget starts in sync. Button and slider actions write
 * back through their captured callbacks or bindings. showAsEffect sets the brush's active effect
 * to a tool, and hintChrome wraps a single hint label in a BrushChrome.
 */
#include "app/editor/tools/OptionPanelParts.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/PanelText.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/brush/BrushPart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace OptionPanelParts {

QWidget* column(QWidget* parent, int spacing) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(spacing);
    col->setAlignment(Qt::AlignTop);
    return w;
}

// Only valid for widgets made by column(), whose layout is a QVBoxLayout; static_cast does no
// check.
QVBoxLayout* columnLayout(QWidget* column) { return static_cast<QVBoxLayout*>(column->layout()); }

QLabel* hint(const QString& text, QWidget* parent) {
    QLabel* l = PanelText::hint(text, parent);
    l->setObjectName(QStringLiteral("hint"));
    return l;
}

QPushButton* button(const QString& text, bool semibold, std::function<void()> action, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    QFont f = TextStyle::font(TextRole::caption);
    if (semibold) f.setWeight(QFont::DemiBold);
    b->setFont(f);
    // The action is moved into the slot, and the button is the slot's context, so the connection
    // ends with the button.
    QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

QString wholeValue(double value, const QString& unit) {
    // Truncates toward zero, with NaN and infinities shown as 0: 12.9 gives "12", -3.7 gives "-3".
    const double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
    return QString::number(static_cast<long long>(whole)) + unit;
}

QWidget* sliderRow(const QString& title, Binding<double> value, double lo, double hi, const QString& unit,
                   QWidget* parent) {
    auto* w = column(parent, 4);
    w->setObjectName(title);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(PanelText::caption(title, w));
    top->addStretch(1);
    auto* readOut = new QLabel(w);
    readOut->setObjectName(QStringLiteral("value"));
    readOut->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    top->addWidget(readOut);
    columnLayout(w)->addLayout(top);
    auto* slider = new DoubleSlider(lo, hi, w);
    slider->setObjectName(QStringLiteral("slider"));
    columnLayout(w)->addWidget(slider);
    // Slider moves write through the binding; the read-out changes only when show runs from the
    // source's change.
    QObject::connect(slider, &DoubleSlider::doubleValueChanged, w, [value](double v) { value.set(v); });
    // show sets the read-out and the slider from the binding's current value, so both follow
    // changes made anywhere.
    auto show = [value, readOut, slider, unit] {
        readOut->setText(wholeValue(value.get(), unit));
        slider->setDoubleValue(value.get());
    };
    follow(w, {value.source}, show);
    return w;
}

void showAsEffect(ImageEditorViewModel& editor, StudioTool tool) { editor.brush().activeStudioEffect = tool; }

// sources must not be empty: the first is handed to the coalescer's constructor without a check,
// and the rest are added with observe.
void follow(QObject* owner, std::initializer_list<ObservableObject*> sources, std::function<void()> refresh) {
    auto* c = new RefreshCoalescer(*sources.begin(), refresh, owner);
    for (auto it = sources.begin() + 1; it != sources.end(); ++it) c->observe(*it);
    // The first refresh runs now, so a new widget shows current values before any source changes.
    refresh();
}

BrushChrome* hintChrome(EditorScreen& app, const QString& title, BrushChrome::Switches switches, const QString& text,
                        QWidget* parent) {
    // text is copied into the lambda.
    return new BrushChrome(app, title, switches, [text](QWidget* p) { return hint(text, p); }, parent);
}

}  // namespace OptionPanelParts
