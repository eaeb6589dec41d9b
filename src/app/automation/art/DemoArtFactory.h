#pragma once
// The synthetic pictures of the delivery demonstration, so that it needs no
// photo from the user, and the PNG writer it saves them with. Every picture
// is fully determined by its arguments. Geometry is described with the
// origin at the lower-left corner; one pixel per unit. Safe on any thread.

#include <QImage>
#include <QSizeF>
#include <QString>

#include <stdexcept>

namespace DemoArtFactory {

struct DemoArtError : std::runtime_error {
    enum class Kind { encode, write };
    DemoArtError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), kind(kind) {}
    Kind kind;
    // "DemoArt" with code 1 for an encode failure; the file system's for a write.
    QString domain() const { return kind == Kind::encode ? QStringLiteral("DemoArt") : QStringLiteral("file"); }
    int code() const { return kind == Kind::encode ? 1 : 0; }
};

// Encodes the picture as PNG and writes (or replaces) the file. Throws
// DemoArtError: "PNG encode failed" when there is nothing to encode, the
// file system's text when the write fails.
void savePNG(const QImage& image, const QString& path);

// A painted seascape with a sailing boat and a caption; the boat is drawn in
// absolute pixels. A size that is negative or not finite gives a null image.
QImage boatOnOceanPainting(QSizeF size);
// A figure on a plain green background (cut-out input).
QImage subjectOnSolidBackground(QSizeF size);
// Six buildings over a road with lane marks and a kerb.
QImage streetBackground(QSizeF size);
// The street with a cartoon mouse standing at `x`, lifted by `bounce`.
QImage cartoonMouse(double x, QSizeF size, double bounce);
// A swatch of the hue (0…1 around the circle) crossed by a white line.
QImage solidSwatch(QSizeF size, double hue);

}  // namespace DemoArtFactory
