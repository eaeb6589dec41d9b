// The JSON form of a text layer, as project files store it.

#include "app/core/JsonFields.h"
#include "app/editor/text/TextLayerActions.h"

namespace {

// One field list drives both writing and reading, so key names cannot differ between the two
// directions. The visitor's overload is chosen by each field's type.
template <typename S, typename V>
void visitLayerFields(S& s, V&& v) {
    v("id", s.id);
    visitTextStyleFields(s, v);
    v("rotationDegrees", s.rotationDegrees);
    v("isVisible", s.isVisible);
    v("showBoundary", s.showBoundary);
    v("boundaryRed", s.boundaryColor.red);
    v("boundaryGreen", s.boundaryColor.green);
    v("boundaryBlue", s.boundaryColor.blue);
    v("boundaryWidth", s.boundaryWidth);
}

// Numbers go through JsonFields::number along with their key, so a failure can name the field.
struct LayerWriter {
    QJsonObject& out;
    void operator()(const char* key, const QUuid& v) { out.insert(QLatin1String(key), JsonFields::uuidText(v)); }
    void operator()(const char* key, const QString& v) { out.insert(QLatin1String(key), v); }
    void operator()(const char* key, double v) { out.insert(QLatin1String(key), JsonFields::number(v, key)); }
    void operator()(const char* key, bool v) { out.insert(QLatin1String(key), v); }
};

// Every field uses a required reader, so a single missing or mistyped key aborts the whole layer.
struct LayerReader {
    const QJsonObject& in;
    void operator()(const char* key, QUuid& v) const { v = JsonFields::requiredUuid(in, key); }
    void operator()(const char* key, QString& v) const { v = JsonFields::requiredString(in, key); }
    void operator()(const char* key, double& v) const { v = JsonFields::requiredNumber(in, key); }
    void operator()(const char* key, bool& v) const { v = JsonFields::requiredBool(in, key); }
};

}  // namespace

QJsonObject CanvasTextLayer::toJson() const {
    QJsonObject out;
    visitLayerFields(*this, LayerWriter{out});
    return out;
}

CanvasTextLayer CanvasTextLayer::fromJson(const QJsonValue& value) {
    const QJsonObject in = JsonFields::asObject(value, "text layer");
    // The default-constructed layer gets a fresh id, which the stored id then overwrites.
    CanvasTextLayer layer;
    visitLayerFields(layer, LayerReader{in});
    return layer;
}
