/*
 * Draws small square swatch bitmaps for the solid, pattern, multicolour and gradient fills, and
 * turns the same settings into imaging fills cropped to a given extent. Swatches are drawn through
 * one helper struct whose painter has its y axis pointing up and which must be finished to end
 * painting. Pattern and multicolour fills draw a 128-pixel swatch, repeat it over the plane with
 * the scale, rotation and offsets, and keep the last eight results in a mutex-guarded cache with
 * the most recent first. Gradients are built directly as linear or radial gradient images.
 */
#include "app/editor/brush/PaintSwatchFactory.h"

#include "platform/imaging/Filters.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

using namespace imaging;

namespace {

// ---- Colours ------------------------------------------------------------------

// The named colours the swatches use: plain ones by their components, the
// system palette as one fixed table of its light appearance.
enum class Named {
    red, orange, yellow, green, blue, purple, cyan, magenta, brown, black, white,
    systemRed, systemOrange, systemYellow, systemGreen, systemMint, systemTeal, systemCyan,
    systemBlue, systemIndigo, systemPurple, systemPink, systemBrown, systemGray,
};

// The plain colours are given as fractions and the palette colours as 0–255 components.
QColor color(Named n) {
    switch (n) {
    case Named::red: return QColor::fromRgbF(1, 0, 0);
    case Named::orange: return QColor::fromRgbF(1, 0.5f, 0);
    case Named::yellow: return QColor::fromRgbF(1, 1, 0);
    case Named::green: return QColor::fromRgbF(0, 1, 0);
    case Named::blue: return QColor::fromRgbF(0, 0, 1);
    case Named::purple: return QColor::fromRgbF(0.5f, 0, 0.5f);
    case Named::cyan: return QColor::fromRgbF(0, 1, 1);
    case Named::magenta: return QColor::fromRgbF(1, 0, 1);
    case Named::brown: return QColor::fromRgbF(0.6f, 0.4f, 0.2f);
    case Named::black: return QColor::fromRgbF(0, 0, 0);
    case Named::white: return QColor::fromRgbF(1, 1, 1);
    case Named::systemRed: return QColor(255, 59, 48);
    case Named::systemOrange: return QColor(255, 149, 0);
    case Named::systemYellow: return QColor(255, 204, 0);
    case Named::systemGreen: return QColor(52, 199, 89);
    case Named::systemMint: return QColor(0, 199, 190);
    case Named::systemTeal: return QColor(48, 176, 199);
    case Named::systemCyan: return QColor(50, 173, 230);
    case Named::systemBlue: return QColor(0, 122, 255);
    case Named::systemIndigo: return QColor(88, 86, 214);
    case Named::systemPurple: return QColor(175, 82, 222);
    case Named::systemPink: return QColor(255, 45, 85);
    case Named::systemBrown: return QColor(162, 132, 94);
    case Named::systemGray: return QColor(142, 142, 147);
    }
    // Reached only by a value outside the enumerators.
    return Qt::black;
}

// Alpha is passed separately so a caller can force opacity; gradients pass 1.
QColor qColor(const RGBAColor& c, double alpha) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(alpha));
}

// ---- Drawing ------------------------------------------------------------------

// A non-negative remainder, so negative indices still pick a table entry.
int wrapIndex(int value, int count) {
    // For example wrapIndex(-1, 5): -1 % 5 is -1, so the result is 4.
    const int m = value % count;
    return m < 0 ? m + count : m;
}

// NaN, infinite and sub-pixel sizes all become 1, so every swatch has at least one pixel.
double usableSize(double size) { return std::isfinite(size) && size >= 1 ? size : 1; }

// A transparent size × size bitmap and a painter whose coordinates run y-up.
struct Swatch {
    // The bitmap's side is the size rounded up (10.5 gives 11 pixels), while drawing uses the
    // unrounded size.
    explicit Swatch(double requested)
        : size(usableSize(requested)),
          image(int(std::ceil(size)), int(std::ceil(size)), QImage::Format_RGBA8888_Premultiplied) {
        // A ratio of 1 makes painter units equal to bitmap pixels.
        image.setDevicePixelRatio(1);
        image.fill(Qt::transparent);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The translate and flip put y = 0 at the bottom row.
        painter.translate(0, image.height());
        painter.scale(1, -1);
        // With no pen, shapes are filled only; the chevrons stroke with their own pen.
        painter.setPen(Qt::NoPen);
    }
    // Ends the painter before returning, so the returned image holds everything drawn.
    QImage finish() {
        painter.end();
        return image;
    }
    void rect(double x, double y, double w, double h, const QColor& c) { painter.fillRect(QRectF(x, y, w, h), c); }
    // Here x and y are the circle's bounding-box corner, not its centre.
    void circle(double x, double y, double d, const QColor& c) {
        painter.setBrush(c);
        painter.drawEllipse(QRectF(x, y, d, d));
    }

    double size;
    QImage image;
    QPainter painter;
};

void drawPatternFamily(Swatch& s, int family, double step, double r, const QColor& ink) {
    const double size = s.size;
    switch (family) {
    case 0:  // dots
        // For index 0 (step 6, r 1.5) the dots' boxes start at 1.5, 7.5, 13.5 and so on.
        for (double y = r; y < size; y += step)
            for (double x = r; x < size; x += step) s.circle(x, y, 2 * r, ink);
        return;
    case 1:  // stripes
        // Stripes are a third of the step wide, but never narrower than 2 pixels.
        for (double x = 0; x < size; x += step) s.rect(x, 0, std::max(step / 3, 2.0), size, ink);
        return;
    case 2: {  // chevrons
        QPainterPath path;
        // The loop runs one step past the size, so the last zigzag row still covers the top edge.
        for (double y = 0; y < size + step; y += step) {
            path.moveTo(0, y);
            path.lineTo(size / 2, y + step / 2);
            path.lineTo(size, y);
        }
        s.painter.strokePath(path, QPen(ink, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        return;
    }
    case 3:  // staggered dots
        // Rows are 0.85 steps apart, and every odd row is shifted half a step.
        for (int k = 0; k * 0.85 * step < size; ++k) {
            const double y = k * 0.85 * step;
            for (double x = k % 2 == 0 ? 0 : step / 2; x < size; x += step) s.circle(x, y, 0.7 * step, ink);
        }
        return;
    case 4:  // crosses
        for (double cy = step / 2; cy < size; cy += step)
            for (double cx = step / 2; cx < size; cx += step) {
                // Each cross is a 2-pixel-thick plus sign with arms 2r long.
                s.rect(cx - 1, cy - r, 2, 2 * r, ink);
                s.rect(cx - r, cy - 1, 2 * r, 2, ink);
            }
        return;
    // Categories 5 to 7 and negative categories also land here.
    default: {  // confetti, its colour running on across rows
        static const Named kConfetti[] = {Named::systemTeal, Named::systemYellow, Named::systemPink,
                                          Named::systemOrange, Named::systemPurple};
        int n = 0;
        for (double y = r; y < size; y += step)
            for (double x = r; x < size; x += step) s.circle(x, y, 2.2 * r, color(kConfetti[n++ % 5]));
        return;
    }
    }
}

// The multicolour palettes, by index.
const std::vector<std::vector<Named>>& palettes() {
    using N = Named;
    // Twenty-five palettes, matching the wrapIndex(index, 25) lookup below; the first has six
    // colours and the rest have three.
    static const std::vector<std::vector<Named>> table{
        {N::red, N::orange, N::yellow, N::green, N::blue, N::purple},
        {N::systemPink, N::systemOrange, N::systemYellow},
        {N::cyan, N::magenta, N::yellow},
        {N::systemBlue, N::systemTeal, N::white},
        {N::systemPurple, N::systemPink, N::systemOrange},
        {N::red, N::white, N::blue},
        {N::green, N::yellow, N::orange},
        {N::black, N::systemGray, N::white},
        {N::systemIndigo, N::systemPurple, N::systemPink},
        {N::brown, N::systemOrange, N::systemYellow},
        {N::systemMint, N::systemCyan, N::systemBlue},
        {N::systemRed, N::systemPink, N::white},
        {N::systemOrange, N::systemPink, N::systemPurple},
        {N::systemYellow, N::systemGreen, N::systemTeal},
        {N::systemBlue, N::systemIndigo, N::systemPurple},
        {N::systemRed, N::systemYellow, N::systemGreen},
        {N::magenta, N::cyan, N::white},
        {N::systemBrown, N::systemOrange, N::systemRed},
        {N::systemTeal, N::systemGreen, N::systemYellow},
        {N::systemPurple, N::systemBlue, N::systemTeal},
        {N::systemPink, N::white, N::cyan},
        {N::systemOrange, N::systemRed, N::black},
        {N::systemYellow, N::white, N::systemBlue},
        {N::systemGreen, N::white, N::systemPurple},
        {N::systemRed, N::systemOrange, N::systemPink},
    };
    return table;
}

// The two gradient colours, opaque, in the order the settings ask for.
std::pair<RGBAColor, RGBAColor> gradientColors(const PaintGradientSettings& g) {
    RGBAColor a = g.colorA, b = g.colorB;
    if (g.reverse) std::swap(a, b);
    // Both ends are forced opaque whatever alpha the settings hold.
    a.alpha = b.alpha = 1;
    return {a, b};
}

// ---- Tiled fills ----------------------------------------------------------------

PixelBuffer pixelsOf(const QImage& swatch) {
    // The copy is made row by row because the bitmap's scanlines may be padded beyond the buffer's
    // row length.
    const QImage img = swatch.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    PixelBuffer b = PixelBuffer::allocate(img.width(), img.height(), PixelBuffer::Format::RGBA8);
    b.premultiplied = true;
    b.encoding = PixelBuffer::Encoding::SRGB;
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(b.data.data() + std::size_t(y) * b.bytesPerRow(), img.constScanLine(y), b.bytesPerRow());
    return b;
}

// The swatch repeated over the plane, the whole repetition scaled and turned
// about the origin and shifted by the offsets (percent of the filled area).
// Turning the tiling rather than the tile keeps a turned pattern seamless: a
// turned tile's bounding box would repeat its clear corners as gaps, and a dab
// would paint those gaps as holes in the photo.
Image tiled(const QImage& swatch, double rotate, double scale, double offsetX, double offsetY, const Rect& extent) {
    // A null swatch falls back to mid-grey over the extent.
    if (swatch.isNull()) return Image::constantColor(Color::gray(0.5f)).cropped(extent);
    double s = scale / 100;
    // Below 15 percent, or NaN, the scale becomes 0.15; for example 100 gives 1 and 10 gives 0.15.
    if (!(s >= 0.15)) s = 0.15;
    AffineTransform t = AffineTransform::scale(s, s);
    // Rotations of 0.1 degree or less are skipped.
    if (std::fabs(rotate) > 0.1) t = t.concatenating(AffineTransform::rotation(rotate * std::numbers::pi / 180));
    const Image tile = Image::fromPixels(pixelsOf(swatch));
    const Image repeated = affineTile(
        tile, t.concatenating(AffineTransform::translation(offsetX * extent.width / 100, offsetY * extent.height / 100)));
    // When the tiling yields no node, a single transformed tile is returned instead.
    return repeated.node() ? repeated : tile.transformed(t);
}

// Strokes paint dab after dab with the same settings over the same extent:
// the tiled fill (and the swatch inside it, drawn once) is kept for them.
struct TileKey {
    PaintFillKind kind;
    int category, index;
    // The width and height are in the key because the offsets are scaled by the extent.
    double rotate, scale, offsetX, offsetY, width, height;
    bool operator==(const TileKey&) const = default;
};

class TiledFillCache {
public:
    // The lookup holds the lock and moves a hit to the front. A miss renders outside the lock,
    // then inserts at the front and evicts the oldest entry past eight.
    Image fill(const TileKey& key, const Rect& extent) {
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it)
                if (it->first == key) {
                    entries_.splice(entries_.begin(), entries_, it);
                    return it->second;
                }
        }
        // Cached fills always start from a 128-pixel swatch, whatever size the picker shows.
        const QImage swatch = key.kind == PaintFillKind::pattern
                                  ? PaintSwatchFactory::patternSwatch(key.category, key.index, 128)
                                  : PaintSwatchFactory::multicolorSwatch(key.index, 128);
        const Image image = tiled(swatch, key.rotate, key.scale, key.offsetX, key.offsetY, extent);
        std::lock_guard lock(mutex_);
        entries_.emplace_front(key, image);
        if (entries_.size() > kCapacity) entries_.pop_back();
        return image;
    }

private:
    static constexpr std::size_t kCapacity = 8;
    std::mutex mutex_;
    std::list<std::pair<TileKey, Image>> entries_;
};

TiledFillCache& tiledFills() {
    static TiledFillCache cache;
    return cache;
}

}  // namespace

namespace PaintSwatchFactory {

QImage solidSwatch(const RGBAColor& c, double size) {
    Swatch s(size);
    s.rect(0, 0, s.size, s.size, qColor(c, c.alpha));
    return s.finish();
}

QImage patternSwatch(int category, int index, double size) {
    // For index 7: the step is 7 % 5 * 3 + 6 = 12 and r is 7 % 4 + 1.5 = 4.5.
    const double step = wrapIndex(index, 5) * 3 + 6;
    const double r = wrapIndex(index, 4) + 1.5;
    // Indices from 10 up draw light ink on a dark ground; all others, including negative ones,
    // draw dark ink on a light ground.
    const bool dark = index >= 10;
    const QColor background = QColor::fromRgbF(dark ? 0.18f : 0.92f, dark ? 0.18f : 0.92f, dark ? 0.18f : 0.92f);
    const QColor ink = QColor::fromRgbF(dark ? 0.85f : 0.35f, dark ? 0.85f : 0.35f, dark ? 0.85f : 0.35f);
    Swatch s(size);
    s.rect(0, 0, s.size, s.size, background);
    // The remainder keeps the sign of the category: negative ones draw confetti.
    drawPatternFamily(s, category % 8, step, r, ink);
    return s.finish();
}

QImage multicolorSwatch(int index, double size) {
    const std::vector<Named>& colors = palettes()[std::size_t(wrapIndex(index, 25))];
    const int n = int(colors.size());
    Swatch s(size);
    const double sz = s.size;
    const int N = int(sz);
    // Remainders 0 and 1 draw bands and rings; 2, 3 and 4 all draw bubbles.
    switch (wrapIndex(index, 5)) {
    case 0: {  // bands; the extra unit of width hides the seams
        // For example 128 pixels with six colours gives bands 21.33 wide.
        const double w = sz / n;
        for (int i = 0; i < n; ++i) s.rect(w * i, 0, w + 1, sz, color(colors[std::size_t(i)]));
        break;
    }
    case 1:  // rings, largest first, coloured by diameter
        // Ring diameters step down by 8 from the size while at least 4; with 128 and three
        // colours, 128, 120 and 112 pick colours 2, 0 and 1.
        for (int d = N; d >= 4; d -= 8) s.circle((sz - d) / 2, (sz - d) / 2, d, color(colors[std::size_t(d % n)]));
        break;
    default:  // bubbles on black
        s.rect(0, 0, sz, sz, Qt::black);
        for (int i = 0; i < 12; ++i) {
            // The diameters repeat in groups of five, 10, 14, 18, 22, 26, because of the integer
            // division.
            const double diameter = 10 + 4 * i - 20 * (i / 5);
            QColor c = color(colors[std::size_t(i % n)]);
            c.setAlphaF(0.85f);
            // Positions wrap by the swatch size (never zero, since it is at least 1); with 128, i
            // = 4 sits at (20, 84).
            s.circle((37 * i) % N, (53 * i) % N, diameter, c);
        }
        break;
    }
    return s.finish();
}

QImage gradientSwatch(const PaintGradientSettings& settings, double size) {
    const auto [first, second] = gradientColors(settings);
    Swatch s(size);
    const double sz = s.size, c = sz / 2;
    QGradientStops stops{{0.0, qColor(first, 1)}, {1.0, qColor(second, 1)}};
    if (settings.style == PaintGradientStyle::radial) {
        // The radius reaches the corners, so the second colour lands exactly there.
        QRadialGradient g(QPointF(c, c), std::hypot(c, c));
        g.setStops(stops);
        s.painter.fillRect(QRectF(0, 0, sz, sz), g);
    } else {
        // Along the angle, reaching the square's corners at both ends.
        const double degrees = settings.style == PaintGradientStyle::linearV ? 90 : settings.rotate;
        const double a = degrees * std::numbers::pi / 180, dx = std::cos(a), dy = std::sin(a);
        // The half-length projects the square onto the angle: at 0 degrees it is c, and at 45
        // degrees it is c times √2.
        const double half = std::fabs(c * dx) + std::fabs(c * dy);
        QLinearGradient g(QPointF(c - dx * half, c - dy * half), QPointF(c + dx * half, c + dy * half));
        g.setStops(stops);
        s.painter.fillRect(QRectF(0, 0, sz, sz), g);
    }
    return s.finish();
}

Image gradientCI(const PaintGradientSettings& settings, const Rect& extent) {
    const auto [first, second] = gradientColors(settings);
    const Color c0(float(first.red), float(first.green), float(first.blue), 1);
    const Color c1(float(second.red), float(second.green), float(second.blue), 1);
    const double W = extent.width, H = extent.height;
    // The centre moves by the offsets as percentages of the extent's width and height.
    const double cx = extent.midX() + W * settings.offsetX / 100, cy = extent.midY() + H * settings.offsetY / 100;
    Image g;
    if (settings.style == PaintGradientStyle::radial) {
        // The outer radius is the scale's percentage of half the shorter side, at least 2; for
        // example 1000×600 at 100 gives 300.
        const float outer = std::max(float(settings.scale * (std::min(W, H) * 0.5) / 100), 2.0f);
        g = radialGradient({cx, cy}, 1, outer, c0, c1);
    } else {
        // linearV runs vertically, as its swatch shows.
        const double degrees = settings.rotate + (settings.style == PaintGradientStyle::linearV ? 90 : 0);
        const double a = degrees * std::numbers::pi / 180;
        // Half the scale's percentage of the longer side, so at 100 the ramp spans that side's
        // full length.
        const double h = (settings.scale * std::max(W, H) / 100) * 0.5;
        g = linearGradient({cx - std::cos(a) * h, cy - std::sin(a) * h}, {cx + std::cos(a) * h, cy + std::sin(a) * h},
                           c0, c1);
    }
    return g.cropped(extent);
}

Image fillCIImage(PaintFillKind kind, const RGBAColor& solid, const PaintPatternSettings& pattern,
                  const PaintMulticolorSettings& multicolor, const PaintGradientSettings& gradient,
                  const Rect& extent) {
    switch (kind) {
    case PaintFillKind::solid:
        // Unlike the gradients, a solid fill keeps the colour's own alpha.
        return Image::constantColor(Color(float(solid.red), float(solid.green), float(solid.blue), float(solid.alpha)))
            .cropped(extent);
    case PaintFillKind::pattern: {
        const TileKey key{kind, pattern.category, pattern.index, pattern.rotate, pattern.scale,
                          pattern.offsetX, pattern.offsetY, extent.width, extent.height};
        return tiledFills().fill(key, extent).cropped(extent);
    }
    case PaintFillKind::multicolor: {
        // The category is fixed at 0 because multicolour swatches do not use it.
        const TileKey key{kind, 0, multicolor.index, multicolor.rotate, multicolor.scale,
                          multicolor.offsetX, multicolor.offsetY, extent.width, extent.height};
        return tiledFills().fill(key, extent).cropped(extent);
    }
    case PaintFillKind::gradient: return gradientCI(gradient, extent);
    }
    // Reached only by a kind outside the enumerators.
    return Image::constantColor(Color::gray(0.5f)).cropped(extent);
}

}  // namespace PaintSwatchFactory
