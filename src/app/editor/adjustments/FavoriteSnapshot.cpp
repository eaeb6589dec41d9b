#include "app/editor/adjustments/FavoriteSnapshot.h"

#include "app/core/JsonFields.h"

namespace {

// Every stored field once, in declaration order, for both directions.
template <typename S, typename V>
void visitFields(S& s, V&& v) {
    v("exposure", s.exposure);
    v("contrast", s.contrast);
    v("saturation", s.saturation);
    v("temperature", s.temperature);
    v("tint", s.tint);
    v("highlights", s.highlights);
    v("shadows", s.shadows);
    v("brighten", s.brighten);
    v("darken", s.darken);
    v("deepen", s.deepen);
    v("vibrance", s.vibrance);
    v("clarity", s.clarity);
    v("vignette", s.vignette);
    v("filmGrain", s.filmGrain);
    v("lightOverlayAmount", s.lightOverlayAmount);
    v("lightOverlayHue", s.lightOverlayHue);
    v("lightOverlayStyle", s.lightOverlayStyle);
    v("colorProfile", s.colorProfile);
    v("filmAmount", s.filmAmount);
    v("filmLookKey", s.filmLookKey);
}

// Pairs the same-named fields of a snapshot and an adjustment record.
template <typename A, typename B>
void copyStoredFields(A& to, const B& from) {
    to.exposure = from.exposure;
    to.contrast = from.contrast;
    to.saturation = from.saturation;
    to.temperature = from.temperature;
    to.tint = from.tint;
    to.highlights = from.highlights;
    to.shadows = from.shadows;
    to.brighten = from.brighten;
    to.darken = from.darken;
    to.deepen = from.deepen;
    to.vibrance = from.vibrance;
    to.clarity = from.clarity;
    to.vignette = from.vignette;
    to.filmGrain = from.filmGrain;
    to.lightOverlayAmount = from.lightOverlayAmount;
    to.lightOverlayHue = from.lightOverlayHue;
    to.lightOverlayStyle = from.lightOverlayStyle;
    to.colorProfile = from.colorProfile;
    to.filmAmount = from.filmAmount;
    to.filmLookKey = from.filmLookKey;
}

struct Writer {
    QJsonObject& out;
    void operator()(const char* key, double v) { out.insert(QLatin1String(key), JsonFields::number(v, key)); }
    void operator()(const char* key, std::int64_t v) { out.insert(QLatin1String(key), qint64(v)); }
    void operator()(const char* key, const QString& v) { out.insert(QLatin1String(key), v); }
};

struct Reader {
    const QJsonObject& in;
    void operator()(const char* key, double& v) const {
        if (auto x = JsonFields::optionalNumber(in, key)) v = *x;
    }
    void operator()(const char* key, std::int64_t& v) const {
        if (auto x = JsonFields::optionalInteger(in, key)) v = *x;
    }
    void operator()(const char* key, QString& v) const {
        if (auto x = JsonFields::optionalString(in, key)) v = *x;
    }
};

}  // namespace

FavoriteSnapshot::FavoriteSnapshot(const ColorAdjustments& from) { copyStoredFields(*this, from); }

ColorAdjustments FavoriteSnapshot::toAdjustments() const {
    ColorAdjustments a;  // the nine unstored fields keep their initial values
    copyStoredFields(a, *this);
    return a;
}

QJsonObject FavoriteSnapshot::toJson() const {
    QJsonObject out;
    visitFields(*this, Writer{out});
    return out;
}

FavoriteSnapshot FavoriteSnapshot::fromJson(const QJsonObject& object) {
    FavoriteSnapshot s;
    visitFields(s, Reader{object});
    return s;
}
