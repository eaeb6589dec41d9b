/*
 * Builds the strip of canvas controls: a thumbnail navigator that shows which part of the photo is
 * on screen, then a row with a navigator toggle, a background-pattern button, a zoom percentage, a
 * reset button, a zoom slider and In/Out buttons. The zoom controls write only to the shared
 * EditorScreen, and what the bar shows is read back from it in refresh(). RefreshCoalescers on the
 * screen, its editor and the canvas viewport trigger refresh() for the bar and update() for the
 * navigator. Both widgets hold the screen in a QPointer and check it before use, falling back to
 * fixed values once it is gone.
 */
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/canvas/CanvasNavigatorGeometry.h"
#include "app/editor/canvas/CanvasViewport.h"
#include "app/editor/canvas/CanvasZoom.h"
#include "app/core/widgets/SymbolButton.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Formats a colour as a CSS rgba() for Qt style sheets, with alpha as a 0–1 fraction to three
// decimals; opaque white gives rgba(255,255,255,1.000).
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Common look for the bar's symbol buttons, where only the colour varies; refresh() later changes
// just the colour on the toggle's copy of this style.
SymbolButton::Style iconStyle(const QColor& color) {
    SymbolButton::Style s;
    s.symbolSize = 15;
    s.minWidth = 22;
    s.padH = 3;
    s.padV = 3;
    s.color = color;
    return s;
}

// Minus and plus beside the slider are decoration only: they take no clicks.
QLabel* decoration(const QPixmap& symbol, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(symbol);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Pixel size of the caption2 text role, so the minus and plus glyphs match the caption text
// height.
int caption2Size() { return TextStyle::spec(TextRole::caption2).pixelSize; }

// The photo's pixel size: the open photo's, else the one being opened.
QSizeF photoPixels(const EditorScreen* app) {
    // Without a screen or editor the size is 0×0, and frameRect and refresh pass that on to the
    // viewport unchanged.
    if (!app || !app->editor) return {0, 0};
    const QSizeF s = app->editor->imagePixelSize();
    // Both sides must be positive, so a half-known size such as 0×300 falls through to the
    // first-sight size.
    if (s.width() > 0 && s.height() > 0) return s;
    return QSizeF(app->editor->firstSightPixelSize());
}

// Small bordered text button used for In and Out: bold caption2 text and a translucent white fill
// that brightens while pressed, with ButtonLook's disabled rule appended after these rules.
QPushButton* miniButton(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    QFont f = TextStyle::font(TextRole::caption2);
    f.setBold(true);
    b->setFont(f);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(255,255,255,0.08);"
                                    " border: 1px solid rgba(255,255,255,0.18); border-radius: 4px; padding: 1px 7px; }"
                                    "QPushButton:pressed { background: rgba(255,255,255,0.16); }")
                         .arg(css(KVTheme::text())) +
                     ButtonLook::disabledRule());
    return b;
}

}  // namespace

// ---------------------------------------------------------------- navigator

CanvasMiniNavigator::CanvasMiniNavigator(EditorScreen* appModel, QWidget* parent)
    : QWidget(parent), appModel_(appModel) {
    // A fixed 160×100, the same as sizeHint, so the thumbnail fit and the click mapping in
    // mouseReleaseEvent work from a constant area.
    setFixedSize(160, 100);
    setCursor(Qt::CrossCursor);
    // Repaints on every viewport change through a coalescer parented to this widget, so the
    // coalescer is deleted with the navigator.
    if (appModel_) new RefreshCoalescer(CanvasViewport::of(appModel_), [this] { update(); }, this);
}

// When the viewport can report the visible part of the photo, that part is mapped onto the fitted
// thumbnail. Otherwise accentFrame derives a frame from the zoom factor and pan offset alone.
// Without a screen it uses zoom 1.0 and no pan.
QRectF CanvasMiniNavigator::frameRect() const {
    const QRectF area(rect());
    if (!appModel_) return CanvasNavigatorGeometry::accentFrame(area.size(), 1.0, QSizeF(0, 0));
    const QSizeF photo = photoPixels(appModel_);
    const std::optional<QRectF> visible = CanvasViewport::of(appModel_)->visiblePart(*appModel_, photo);
    if (!visible) return CanvasNavigatorGeometry::accentFrame(area.size(), appModel_->zoomScale(), appModel_->canvasPanOffset());
    // The thumbnail is the photo fitted into the navigator.
    const QSizeF fitted = photo.scaled(area.size(), Qt::KeepAspectRatio);
    // Centres the fitted size in the widget in the same way paintEvent centres the preview. For
    // example, a 4000×2000 photo fits 160×100 as 160×80, placed at y = 50 − 40 = 10.
    const QRectF thumb(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2,
                       fitted.width(), fitted.height());
    return CanvasNavigatorGeometry::visibleFrame(thumb, *visible);
}

void CanvasMiniNavigator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(rect());
    QPainterPath clip;
    // Clips to a rounded rectangle with 6-pixel corners, so the backdrop, thumbnail and frame all
    // stay inside the corners.
    clip.addRoundedRect(area, 6, 6);
    p.setClipPath(clip);
    p.fillRect(area, QColor::fromRgbF(0, 0, 0, 0.35f));

    QImage preview;
    // Copies the preview out of the optional once, so the size checks and the cache key below come
    // from the same image.
    if (appModel_ && appModel_->editor && appModel_->editor->previewImage()) preview = *appModel_->editor->previewImage();
    if (!preview.isNull() && preview.width() > 0 && preview.height() > 0) {
        const QSizeF fitted = QSizeF(preview.size()).scaled(area.size(), Qt::KeepAspectRatio);
        // Target size in device pixels, at least 1×1 so a tiny fit never requests an empty scale;
        // 160×80 at a ratio of 2 gives 320×160.
        const QSize px = (fitted * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
        // thumbKey_ and thumbFor_ together key the cached thumb_, so either a new preview image or
        // a new device-pixel size forces a rescale.
        if (preview.cacheKey() != thumbKey_ || px != thumbFor_) {
            thumb_ = preview.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Tagging the ratio makes drawImage treat the thumbnail as fitted-size logical pixels
            // instead of drawing it at its full device-pixel size.
            thumb_.setDevicePixelRatio(devicePixelRatioF());
            thumbKey_ = preview.cacheKey();
            thumbFor_ = px;
        }
        const QRectF target(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, thumb_);
    } else {
        // With no usable preview, a darker fill stands in and the cached thumbnail and its key are
        // released.
        p.fillRect(area, QColor::fromRgbF(0, 0, 0, 0.4f));
        thumb_ = QImage();
        thumbKey_ = 0;
    }

    // The frame is drawn even without a preview, using whatever frameRect derives.
    const QRectF frame = frameRect();
    p.setPen(QPen(KVTheme::accent(), 1.5));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the 1.5 pen width keeps the whole stroke inside the frame rectangle
    // instead of half of it falling outside.
    p.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), 2, 2);

    // Clipping is turned off so the rounded clip edge cannot trim the outer hairline border.
    p.setClipping(false);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1.0));
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// Acts on release and only for the left button. jumpPan turns the click point, the widget size and
// the current zoom into a new pan offset, and the zoom itself is left unchanged.
void CanvasMiniNavigator::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !appModel_) return;
    appModel_->canvasPanOffset = CanvasNavigatorGeometry::jumpPan(e->position(), QSizeF(size()), appModel_->zoomScale());
    if (appModel_->editor) appModel_->editor->statusText = QStringLiteral("Navigator jump");
}

// ---------------------------------------------------------------- chrome bar

int CanvasChromeBar::sliderValue(double zoom) {
    // Rounds with lround instead of truncating, so a product that lands just below an integer
    // after the multiply by 1000 still maps to that integer.
    return int(std::lround(CanvasZoom::applyFactor(zoom, 1.0) * 1000.0));
}

double CanvasChromeBar::zoomForSlider(int value) {
    // The inverse of sliderValue: divides by 1000 before applying the same CanvasZoom::applyFactor
    // call, so integer slider positions map back onto zoom factors.
    return CanvasZoom::applyFactor(value / 1000.0, 1.0);
}

CanvasChromeBar::CanvasChromeBar(EditorScreen* appModel, QWidget* parent) : QWidget(parent), appModel_(appModel) {
    // Expands horizontally but keeps its height, so it spans the available width as a strip.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    // The navigator sits centred above the control row; refresh() decides whether it is visible.
    navigator_ = new CanvasMiniNavigator(appModel, this);
    column->addWidget(navigator_, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    // The stretches at both ends of the row keep the controls centred.
    row->addStretch(1);

    navigatorToggle_ = new SymbolButton(QStringLiteral("square.grid.3x3.fill"), QString(), iconStyle(KVTheme::accent()), this);
    navigatorToggle_->setToolTip(tr("Toggle mini-navigator map"));
    // Only flips the local flag; refresh() then recolours the toggle and shows or hides the
    // navigator.
    connect(navigatorToggle_, &QAbstractButton::clicked, this, [this] {
        showNavigator_ = !showNavigator_;
        refresh();
    });
    row->addWidget(navigatorToggle_);

    auto* pattern = new SymbolButton(QStringLiteral("rectangle.pattern.checkered"), QString(), iconStyle(KVTheme::textDim()), this);
    pattern->setToolTip(tr("Canvas background pattern"));
    connect(pattern, &QAbstractButton::clicked, this, [this] {
        if (appModel_ && appModel_->editor) appModel_->editor->cycleCanvasBackgroundPattern();
    });
    row->addWidget(pattern);

    // Monospaced digits and a 44-pixel minimum width stop the label's width from jumping as the
    // percentage changes.
    percent_ = new QLabel(this);
    QFont pf = TextStyle::monospacedDigits(TextStyle::font(TextRole::caption));
    pf.setWeight(QFont::DemiBold);
    percent_->setFont(pf);
    percent_->setMinimumWidth(44);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(KVTheme::textDim())));
    row->addWidget(percent_);

    auto* reset = new SymbolButton(QStringLiteral("arrow.up.left.and.arrow.down.right"), QString(), iconStyle(KVTheme::textDim()), this);
    reset->setToolTip(tr("Fit / reset zoom & pan"));
    connect(reset, &QAbstractButton::clicked, this, [this] {
        if (appModel_) appModel_->resetZoom();
    });
    row->addWidget(reset);

    // The minus and plus glyphs are rendered once, at the device pixel ratio the bar has at
    // construction.
    const qreal dpr = devicePixelRatioF();
    row->addWidget(decoration(SymbolIcons::pixmap(QStringLiteral("minus"), caption2Size(), KVTheme::textDim(), dpr), this));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setFixedWidth(160);
    // The slider range is built with the same mapping refresh() uses, so zoom factors from 0.05 to
    // 64 land inside it.
    slider_->setRange(sliderValue(0.05), sliderValue(64));
    slider_->setSingleStep(10);
    slider_->setPageStep(250);
    connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // Only the user's movements write; refresh() sets the value silently.
        if (appModel_) appModel_->zoomScale = zoomForSlider(v);
    });
    row->addWidget(slider_);
    row->addWidget(decoration(SymbolIcons::pixmap(QStringLiteral("plus"), caption2Size(), KVTheme::textDim(), dpr), this));

    auto* in = miniButton(tr("In"), this);
    connect(in, &QPushButton::clicked, this, [this] {
        // In and Out step the current zoom through CanvasZoom; the slider and label catch up when
        // refresh() runs.
        if (appModel_) appModel_->zoomScale = CanvasZoom::zoomIn(appModel_->zoomScale());
    });
    row->addWidget(in);
    auto* out = miniButton(tr("Out"), this);
    connect(out, &QPushButton::clicked, this, [this] {
        if (appModel_) appModel_->zoomScale = CanvasZoom::zoomOut(appModel_->zoomScale());
    });
    row->addWidget(out);
    row->addStretch(1);
    column->addLayout(row);

    if (appModel_) {
        // Each of the three sources gets its own coalescer. The editor's coalescer is created only
        // if an editor exists at construction time.
        new RefreshCoalescer(appModel_, [this] { refresh(); }, this);
        if (appModel_->editor) new RefreshCoalescer(appModel_->editor, [this] { refresh(); }, this);
        new RefreshCoalescer(CanvasViewport::of(appModel_), [this] { refresh(); }, this);
    }
    // An initial refresh fills the label, slider and toggle before any notification arrives.
    refresh();
}

void CanvasChromeBar::refresh() {
    const double zoom = appModel_ ? appModel_->zoomScale() : 1.0;
    // Photo pixels per screen pixel, as the canvas shows them (Fit included);
    // the zoom factor itself until a canvas has told its size.
    const double photoScale = appModel_ ? CanvasViewport::of(appModel_)->photoScale(*appModel_, photoPixels(appModel_)) : 0;
    // A photo scale of 0, meaning no screen or no canvas size yet, falls back to the percentage of
    // the zoom factor itself.
    percent_->setText(photoScale > 0 ? CanvasZoom::photoPercentText(photoScale) : CanvasZoom::percentText(zoom));
    {
        // Blocking signals stops valueChanged, so this programmatic set does not write a rounded
        // zoom back into the screen and start another refresh.
        const QSignalBlocker block(slider_);
        slider_->setValue(sliderValue(zoom));
    }
    // Copies the current style so that only the colour changes: accent while the navigator is on,
    // dim while it is off.
    SymbolButton::Style s = navigatorToggle_->style();
    s.color = showNavigator_ ? KVTheme::accent() : KVTheme::textDim();
    navigatorToggle_->setStyle(s);
    const bool hasDocument = appModel_ && appModel_->editor && appModel_->editor->hasDocument();
    // The navigator stays hidden without a document, even when toggled on.
    navigator_->setVisible(showNavigator_ && hasDocument);
    // Repaints the navigator because its frame depends on the zoom just read.
    navigator_->update();
}

void CanvasChromeBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Fills the bar with the panel2 colour at 95% opacity behind the controls.
    p.fillRect(rect(), KVTheme::withOpacity(KVTheme::panel2(), 0.95));
}
