/*
 * Converts project records to and from JSON. An image-layer record copies a live layer's placement
 * values without its pixels, writes them as fixed keys, and reads them back with a default for
 * every optional key. The project record nests those layers with the text layers, figure strokes
 * and adjustments. Reading runs fromJsonBytes, then fromJson, then decodeList, then each element's
 * fromJson; any element that throws aborts the whole record. Writing runs toPrettyJson, then
 * toJson, then encodeList, then each element's toJson.
 */
#include "app/editor/project/ProjectRecords.h"

#include "app/core/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace JsonFields;

// Pixels are not copied; the asset path stands for them. The blend mode is kept as its raw name,
// and z is whatever the caller passes.
ProjectImageLayerRecord::ProjectImageLayerRecord(const CanvasImageLayer& from, QString asset, std::int64_t z)
    : id(from.id),
      asset(std::move(asset)),
      positionX(from.positionX),
      positionY(from.positionY),
      scaleX(from.scaleX),
      scaleY(from.scaleY),
      rotationDegrees(from.rotationDegrees),
      opacity(from.opacity),
      flipH(from.flipH),
      flipV(from.flipV),
      isVisible(from.isVisible),
      showBoundary(from.showBoundary),
      blendModeRaw(rawValue(from.blendMode)),
      z(z) {}

// Values the record does not store (content version, boundary colour and width) are set to fixed
// values here, whatever the saved layer had.
CanvasImageLayer ProjectImageLayerRecord::toLayer(const imaging::TiledImage& pixels) const {
    CanvasImageLayer layer;
    layer.id = id;
    layer.pixels = pixels;
    layer.positionX = positionX;
    layer.positionY = positionY;
    layer.scaleX = scaleX;
    layer.scaleY = scaleY;
    layer.contentVersion = 0;
    layer.rotationDegrees = rotationDegrees;
    layer.opacity = opacity;
    layer.isVisible = isVisible;
    layer.flipH = flipH;
    layer.flipV = flipV;
    // An unknown name such as one written by another build still gives a loadable layer rather
    // than failing the open.
    layer.blendMode = fromRaw<PaintBlendMode>(blendModeRaw).value_or(PaintBlendMode::normal);
    layer.showBoundary = showBoundary;
    layer.boundaryRed = 0.2;
    layer.boundaryGreen = 0.55;
    layer.boundaryBlue = 0.95;
    layer.boundaryWidth = 1.5;
    return layer;
}

// Every key is written even when it holds its default, so fromJson reads back the same values
// without needing any of its fallbacks.
QJsonObject ProjectImageLayerRecord::toJson() const {
    QJsonObject out;
    out.insert(QLatin1String("id"), uuidText(id));
    out.insert(QLatin1String("asset"), asset);
    out.insert(QLatin1String("positionX"), number(positionX, "positionX"));
    out.insert(QLatin1String("positionY"), number(positionY, "positionY"));
    out.insert(QLatin1String("scaleX"), number(scaleX, "scaleX"));
    out.insert(QLatin1String("scaleY"), number(scaleY, "scaleY"));
    out.insert(QLatin1String("rotationDegrees"), number(rotationDegrees, "rotationDegrees"));
    out.insert(QLatin1String("opacity"), number(opacity, "opacity"));
    out.insert(QLatin1String("flipH"), flipH);
    out.insert(QLatin1String("flipV"), flipV);
    out.insert(QLatin1String("isVisible"), isVisible);
    out.insert(QLatin1String("showBoundary"), showBoundary);
    out.insert(QLatin1String("blendModeRaw"), blendModeRaw);
    out.insert(QLatin1String("z"), qint64(z));
    return out;
}

// The layer's own problems (not an object, missing id, asset or position) throw, which in turn
// fails the enclosing project record.
ProjectImageLayerRecord ProjectImageLayerRecord::fromJson(const QJsonValue& value) {
    const QJsonObject in = asObject(value, "image layer");
    ProjectImageLayerRecord r;
    r.id = requiredUuid(in, "id");
    r.asset = requiredString(in, "asset");
    r.positionX = requiredNumber(in, "positionX");
    r.positionY = requiredNumber(in, "positionY");
    // "scale" is the uniform scale of an older layout; it counts only without "scaleX".
    const std::optional<double> scaleX = optionalNumber(in, "scaleX");
    const std::optional<double> scale = optionalNumber(in, "scale");
    // Example: {"scale": 0.5} with no "scaleX" or "scaleY" gives 0.5 and 0.5; "scaleX" 0.3 beside
    // "scale" 0.5 gives 0.3; neither key gives 0.22 for both.
    r.scaleX = scaleX ? *scaleX : scale.value_or(0.22);
    r.scaleY = optionalNumber(in, "scaleY").value_or(r.scaleX);
    r.rotationDegrees = optionalNumber(in, "rotationDegrees").value_or(0);
    r.opacity = optionalNumber(in, "opacity").value_or(1);
    r.flipH = optionalBool(in, "flipH").value_or(false);
    r.flipV = optionalBool(in, "flipV").value_or(false);
    r.isVisible = optionalBool(in, "isVisible").value_or(true);
    r.showBoundary = optionalBool(in, "showBoundary").value_or(true);
    r.blendModeRaw = optionalString(in, "blendModeRaw").value_or(QStringLiteral("normal"));
    // Layers without "z" all read as 0 and so tie in order.
    r.z = optionalInteger(in, "z").value_or(0);
    return r;
}

namespace {

// Keeps the vector's order, which for image layers matches their z.
template <typename T>
QJsonArray encodeList(const std::vector<T>& items) {
    QJsonArray out;
    for (const T& item : items) out.append(item.toJson());
    return out;
}

// Absent or null: empty. Anything but an array, or one element that fails: an error.
template <typename T>
std::vector<T> decodeList(const QJsonObject& in, const char* key) {
    // The result is either every element or an exception; a list is never partly decoded.
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) fail(key, "not a list");
    const QJsonArray list = v.toArray();
    std::vector<T> out;
    out.reserve(std::size_t(list.size()));
    // The first element whose fromJson throws ends the loop, and the exception propagates out of
    // the whole record's decode.
    for (const QJsonValue& item : list) out.push_back(T::fromJson(item));
    return out;
}

}  // namespace

QJsonObject QuilmarProjectFile::toJson() const {
    QJsonObject out;
    // "imagePath" is written even when empty; package projects still carry the key.
    out.insert(QLatin1String("version"), qint64(version));
    out.insert(QLatin1String("imagePath"), imagePath);
    out.insert(QLatin1String("fileName"), fileName);
    out.insert(QLatin1String("adjustments"), adjustments.toJson());
    out.insert(QLatin1String("textLayers"), encodeList(textLayers));
    out.insert(QLatin1String("imageLayers"), encodeList(imageLayers));
    out.insert(QLatin1String("figureStrokes"), encodeList(figureStrokes));
    // The mask keys are left out when unset, so an absent key reads back as no mask rather than as
    // an empty path.
    if (filmMaskAsset) out.insert(QLatin1String("filmMaskAsset"), *filmMaskAsset);
    if (colorMaskAsset) out.insert(QLatin1String("colorMaskAsset"), *colorMaskAsset);
    return out;
}

QByteArray QuilmarProjectFile::toPrettyJson() const {
    // Objects keep their keys sorted, so the indented form lists them in order.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

QuilmarProjectFile QuilmarProjectFile::fromJson(const QJsonObject& in) {
    QuilmarProjectFile p;
    // A file without "version" counts as version 1, and one without "fileName" reads as
    // "Untitled".
    p.version = optionalInteger(in, "version").value_or(1);
    p.imagePath = optionalString(in, "imagePath").value_or(QString());
    p.fileName = optionalString(in, "fileName").value_or(QStringLiteral("Untitled"));
    const QJsonValue adjustments = in.value(QLatin1String("adjustments"));
    // Absent or null keeps the default snapshot; any other non-object fails the record through
    // asObject.
    if (!adjustments.isUndefined() && !adjustments.isNull())
        p.adjustments = FavoriteSnapshot::fromJson(asObject(adjustments, "adjustments"));
    p.textLayers = decodeList<CanvasTextLayer>(in, "textLayers");
    p.imageLayers = decodeList<ProjectImageLayerRecord>(in, "imageLayers");
    p.figureStrokes = decodeList<CanvasFigureStroke>(in, "figureStrokes");
    // Stays nullopt when the key is absent, matching what toJson leaves out.
    p.filmMaskAsset = optionalString(in, "filmMaskAsset");
    p.colorMaskAsset = optionalString(in, "colorMaskAsset");
    return p;
}

QuilmarProjectFile QuilmarProjectFile::fromJsonBytes(const QByteArray& bytes) {
    // Qt's parse error text goes into the message; a document whose top level is an array or
    // scalar fails at the next check.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        throw JsonRecordError(QStringLiteral("not valid JSON (%1)").arg(err.errorString()).toStdString());
    if (!doc.isObject()) throw JsonRecordError("the file holds no project record");
    return fromJson(doc.object());
}
