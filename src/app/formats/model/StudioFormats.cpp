/*
 * Holds the fixed tables behind the output catalogue. There is one row per kind for its raw name
 * and title, and another for its extension, content type and section, plus the section titles and
 * the six dimension modes. Lookups index kRows by the kind's integer value, category turns that
 * row's section number into a title, and sections() groups kinds by comparing those titles.
 * pathNamedFor uses each kind's extensions and their common variants to rename a save path.
 */
#include "app/formats/model/StudioFormats.h"

#include <QStringList>

namespace {
using K = StudioFormatKind;
constexpr EnumCase<K> kKinds[] = {
    {K::jpeg, "jpeg", "JPEG", nullptr},
    {K::png, "png", "PNG", nullptr},
    {K::heic, "heic", "HEIC", nullptr},
    {K::tiff, "tiff", "TIFF", nullptr},
    {K::gif, "gif", "GIF", nullptr},
    {K::webp, "webp", "WebP", nullptr},
    {K::bmp, "bmp", "BMP", nullptr},
    {K::psdProxy, "psdProxy", "PSD-proxy (layers JSON+PNG)", nullptr},
    {K::svg, "svg", "SVG", nullptr},
    {K::dxf, "dxf", "DXF", nullptr},
    {K::pdf, "pdf", "PDF", nullptr},
    {K::eps, "eps", "EPS", nullptr},
    {K::ai, "ai", "AI (PDF-compat)", nullptr},
    {K::dxlx, "dxlx", "DXLX (Draxel XML exchange)", nullptr},
    {K::pdfX, "pdfX", "PDF/X print", nullptr},
    {K::csvCuts, "csvCuts", "CSV cut list", nullptr},
    {K::stl, "stl", "STL (3D print)", nullptr},
    {K::obj, "obj", "OBJ", nullptr},
    {K::threemf, "threemf", "3MF", nullptr},
    {K::ply, "ply", "PLY", nullptr},
    {K::amf, "amf", "AMF", nullptr},
    {K::gcode, "gcode", "G-code (FDM)", nullptr},
    {K::threedmfAlias, "threedmfAlias", "3DXML-lite", nullptr},
    {K::txt, "txt", "TXT report", nullptr},
    {K::jsonScene, "jsonScene", "JSON scene", nullptr},
};
static_assert(enumTableInOrder(kKinds));

struct KindRow {
    const char* extension;
    const char* contentType;
    int section;
};
// Indexed by int(kind) with no check of its own, so row n must describe enum value n. pdf and pdfX
// share the extension "pdf", and pdf, ai and pdfX all share application/pdf. Section numbers index
// kSectionTitles.
constexpr KindRow kRows[] = {
    {"jpeg", "image/jpeg", 0},        {"png", "image/png", 0},
    {"heic", "image/heif", 0},        {"tiff", "image/tiff", 0},
    {"gif", "image/gif", 0},          {"webp", "image/webp", 0},
    {"bmp", "image/bmp", 0},          {"psdproxy.zip", "dyn.zip", 0},
    {"svg", "image/svg+xml", 1},      {"dxf", "dyn.dxf", 1},
    {"pdf", "application/pdf", 1},    {"eps", "dyn.eps", 1},
    {"ai", "application/pdf", 1},     {"dxlx.xml", "application/xml", 1},
    {"pdf", "application/pdf", 1},    {"csv", "text/csv", 1},
    {"stl", "dyn.stl", 2},          {"obj", "dyn.obj", 2},
    {"3mf", "dyn.3mf", 2},          {"ply", "dyn.ply", 2},
    {"amf", "dyn.amf", 2},              {"gcode", "dyn.gcode", 2},
    {"3dxml", "dyn.3dxml", 2},            {"txt", "text/plain", 3},
    {"json", "application/json", 3},
};
constexpr const char* kSectionTitles[] = {"Photo / Raster", "2D / Laser / Draxel-Adobe", "3D Print", "Exchange"};

using D = PrintDimensionMode;
constexpr EnumCase<D> kDimensions[] = {
    {D::d1Plotter, "1D", "1D \u00B7 Plotter / pen path", nullptr},
    {D::d2Flat, "2D", "2D \u00B7 Laser cut / vinyl / print flat", nullptr},
    {D::d25Relief, "2.5D", "2.5D \u00B7 Engrave / relief", nullptr},
    {D::d3FDM, "3D", "3D \u00B7 FDM / resin print", nullptr},
    {D::d4TimeMaterial, "4D", "4D \u00B7 Multi-material / timed toolpath", nullptr},
    {D::d5Axis, "5D", "5D \u00B7 5-axis tool orientation", nullptr},
};
static_assert(enumTableInOrder(kDimensions));
}  // namespace

std::span<const EnumCase<StudioFormatKind>> EnumTraits<StudioFormatKind>::cases() { return kKinds; }
std::span<const EnumCase<PrintDimensionMode>> EnumTraits<PrintDimensionMode>::cases() { return kDimensions; }

namespace StudioFormats {

QString fileExtension(StudioFormatKind kind) { return QString::fromLatin1(kRows[int(kind)].extension); }
namespace {
// Other names a kind's files commonly carry.
QStringList acceptedExtensions(StudioFormatKind kind) {
    const QString own = fileExtension(kind);
    QStringList out{own};
    // An extension with a dot also accepts its last part, so "dxlx.xml" adds "xml" and
    // "psdproxy.zip" adds "zip".
    if (own.contains(QLatin1Char('.'))) out << own.section(QLatin1Char('.'), -1);
    if (kind == K::jpeg) out << QStringLiteral("jpg");
    if (kind == K::tiff) out << QStringLiteral("tif");
    if (kind == K::heic) out << QStringLiteral("heif");
    return out;
}

bool endsWithExtension(const QString& name, const QString& extension) {
    // At least one character must come before the dot, so a bare ".jpg" does not count as ending
    // in jpg. Case is ignored, so "PHOTO.JPG" matches.
    return name.size() > extension.size() + 1 &&
           name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive);
}
}  // namespace

QString pathNamedFor(StudioFormatKind kind, const QString& path) {
    // Only the part after the last slash is tested, so a dot in a folder name is never taken for
    // an extension.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    for (const QString& ext : acceptedExtensions(kind))
        if (endsWithExtension(name, ext)) return path;
    // The longest extension of another kind the name ends in goes.
    QString other;
    // The longest match wins. For SVG, "a.dxlx.xml" matches both "xml" and "dxlx.xml"; dropping
    // the longer one gives "a.svg" rather than "a.dxlx.svg". With no match at all, "notes" for PLY
    // becomes "notes.ply".
    for (StudioFormatKind k : allCases<StudioFormatKind>())
        for (const QString& ext : acceptedExtensions(k))
            if (ext.size() > other.size() && endsWithExtension(name, ext)) other = ext;
    const QString stem = other.isEmpty() ? path : path.left(path.size() - other.size() - 1);
    return stem + QLatin1Char('.') + fileExtension(kind);
}

QString contentType(StudioFormatKind kind) { return QString::fromLatin1(kRows[int(kind)].contentType); }
QString category(StudioFormatKind kind) { return QString::fromLatin1(kSectionTitles[kRows[int(kind)].section]); }

std::vector<Section> sections() {
    std::vector<Section> out;
    // Walks the titles in order and, under each, every kind in catalogue order, so kinds keep
    // their catalogue order inside a section. A title that gathers no kinds is left out.
    for (const char* t : kSectionTitles) {
        Section s{QString::fromLatin1(t), {}};
        for (StudioFormatKind k : allCases<StudioFormatKind>())
            if (category(k) == s.title) s.kinds.push_back(k);
        if (!s.kinds.empty()) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace StudioFormats
