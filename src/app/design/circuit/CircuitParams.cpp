#include "app/design/circuit/CircuitParams.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

CircuitParams circuitParams(const VectorObject& object) {
    const CircuitParams fallback = object.circuitKind ? defaultParams(*object.circuitKind) : CircuitParams{};
    if (object.circuitParamsJSON.isEmpty()) return fallback;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(object.circuitParamsJSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return fallback;
    const QJsonObject json = doc.object();
    CircuitParams out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().isDouble()) return fallback;
        out[it.key()] = it.value().toDouble();
    }
    return out.empty() ? fallback : out;
}

bool setCircuitParams(VectorObject& object, const CircuitParams& params) {
    QJsonObject json;
    for (const auto& [key, value] : params) {
        if (!std::isfinite(value)) return false;
        json.insert(key, value);
    }
    const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (text.isEmpty()) return false;
    object.circuitParamsJSON = text;
    return true;
}

bool setCircuitParam(VectorObject& object, const QString& key, double value) {
    CircuitParams params = circuitParams(object);
    params[key] = value;
    return setCircuitParams(object, params);
}
