#pragma once
// Pictures made in code for the vision tests: a subject of known outline on
// several kinds of ground, and lines of printed text.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <random>

namespace VisionFixtures {

enum class Ground { plain, gradient, noisy, striped };

struct SubjectPhoto {
    QImage photo;  // RGBA8888 premultiplied, opaque
    QImage truth;  // Grayscale8: 255 on the subject
};

inline void paintGround(QImage& img, Ground ground) {
    QPainter p(&img);
    switch (ground) {
    case Ground::plain: p.fillRect(img.rect(), QColor(236, 236, 240)); break;
    case Ground::gradient: {
        QLinearGradient g(0, 0, 0, img.height());
        g.setColorAt(0, QColor(80, 140, 215));
        g.setColorAt(1, QColor(232, 240, 250));
        p.fillRect(img.rect(), g);
        break;
    }
    case Ground::noisy: p.fillRect(img.rect(), QColor(196, 198, 190)); break;
    case Ground::striped:
        p.fillRect(img.rect(), QColor(242, 242, 242));
        p.setPen(QPen(QColor(170, 195, 230), 10));
        for (int x = -img.height(); x < img.width(); x += 24) p.drawLine(x, img.height(), x + img.height(), 0);
        break;
    }
    p.end();
    if (ground == Ground::noisy) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> n(-22, 22);
        for (int y = 0; y < img.height(); ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < img.width(); ++x)
                for (int c = 0; c < 3; ++c) row[x * 4 + c] = uchar(std::clamp(row[x * 4 + c] + n(rng), 0, 255));
        }
    }
}

// An orange figure (a rounded body under a round head) in the middle, or
// standing on the bottom edge and cut by it.
inline SubjectPhoto subjectOn(Ground ground, bool cutByBottom = false, int w = 640, int h = 480) {
    SubjectPhoto s{QImage(w, h, QImage::Format_RGBA8888_Premultiplied), QImage(w, h, QImage::Format_Grayscale8)};
    paintGround(s.photo, ground);
    QPainterPath shape;
    const double cx = w * 0.5, top = cutByBottom ? h * 0.35 : h * 0.22, bottom = cutByBottom ? h * 1.2 : h * 0.78;
    shape.addEllipse(QPointF(cx, top + h * 0.09), w * 0.09, h * 0.09);
    shape.addRoundedRect(QRectF(cx - w * 0.16, top + h * 0.17, w * 0.32, bottom - top - h * 0.17), 30, 30);
    QPainter p(&s.photo);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient shade(cx - w * 0.16, 0, cx + w * 0.16, 0);
    shade.setColorAt(0, QColor(215, 85, 30));
    shade.setColorAt(1, QColor(175, 55, 25));
    p.fillPath(shape, shade);
    p.setPen(QPen(QColor(120, 30, 20), 3));
    p.drawLine(QPointF(cx - w * 0.08, top + h * 0.3), QPointF(cx + w * 0.08, top + h * 0.3));  // a belt
    p.end();
    s.truth.fill(0);
    QPainter t(&s.truth);
    t.setRenderHint(QPainter::Antialiasing, false);
    t.fillPath(shape, Qt::white);
    return s;
}

// A drawn person: skin-coloured face with eyes and a mouth, hair, a blue
// shirt reaching the bottom edge, on a light wall.
inline SubjectPhoto drawnFigureWithFace(int w = 640, int h = 480) {
    SubjectPhoto s{QImage(w, h, QImage::Format_RGBA8888_Premultiplied), QImage(w, h, QImage::Format_Grayscale8)};
    paintGround(s.photo, Ground::plain);
    QPainterPath head, body;
    const QPointF c(w * 0.5, h * 0.36);
    head.addEllipse(c, w * 0.11, h * 0.17);
    body.addRoundedRect(QRectF(w * 0.26, h * 0.56, w * 0.48, h * 0.6), 60, 60);
    QPainter p(&s.photo);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(body, QColor(40, 80, 170));
    p.fillPath(head, QColor(225, 180, 150));
    p.setBrush(QColor(70, 45, 30));
    p.setPen(Qt::NoPen);
    p.drawChord(QRectF(c.x() - w * 0.11, c.y() - h * 0.17, w * 0.22, h * 0.2), 0, 180 * 16);  // hair
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(c.x() - w * 0.04, c.y() - h * 0.01), w * 0.014, h * 0.012);
    p.drawEllipse(QPointF(c.x() + w * 0.04, c.y() - h * 0.01), w * 0.014, h * 0.012);
    p.setPen(QPen(QColor(150, 60, 60), 3));
    p.drawArc(QRectF(c.x() - w * 0.04, c.y() + h * 0.03, w * 0.08, h * 0.06), 200 * 16, 140 * 16);
    p.end();
    s.truth.fill(0);
    QPainter t(&s.truth);
    t.fillPath(head.united(body), Qt::white);
    return s;
}

inline QImage flatColour(int w = 640, int h = 480) {
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    img.fill(QColor(120, 160, 90));
    return img;
}

// Intersection over union of the subject (alpha above half) and the truth.
inline double iou(const QImage& cutOut, const QImage& truth) {
    const QImage a = cutOut.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    long both = 0, either = 0;
    for (int y = 0; y < truth.height(); ++y)
        for (int x = 0; x < truth.width(); ++x) {
            const bool s = a.constScanLine(y)[x * 4 + 3] > 127, t = truth.constScanLine(y)[x] > 127;
            both += s && t;
            either += s || t;
        }
    return either ? double(both) / double(either) : 1.0;
}

// Lines of DejaVu Sans, one per size, top to bottom.
struct TextPage {
    QImage image;
    QStringList lines;
};

inline TextPage textPage(const QStringList& lines, const QList<int>& sizes, bool darkOnLight, bool gradient,
                         int w = 1400) {
    int h = 60;
    for (int s : sizes) h += int(s * 1.9);
    TextPage page{QImage(w, h, QImage::Format_RGBA8888_Premultiplied), lines};
    QPainter p(&page.image);
    if (gradient) {
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, darkOnLight ? QColor(250, 246, 225) : QColor(20, 30, 70));
        g.setColorAt(1, darkOnLight ? QColor(200, 215, 235) : QColor(70, 40, 40));
        p.fillRect(page.image.rect(), g);
    } else {
        p.fillRect(page.image.rect(), darkOnLight ? QColor(248, 248, 244) : QColor(28, 30, 36));
    }
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(darkOnLight ? QColor(25, 25, 30) : QColor(245, 245, 240));
    int y = 30;
    for (int i = 0; i < lines.size(); ++i) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(sizes[i]);
        p.setFont(f);
        y += int(sizes[i] * 1.3);
        p.drawText(40, y, lines[i]);
        y += int(sizes[i] * 0.6);
    }
    return page;
}

inline int editDistance(const QString& a, const QString& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j) row[std::size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int up = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({up + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[std::size_t(b.size())];
}

}  // namespace VisionFixtures
