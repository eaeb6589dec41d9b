/*
 * Tests the project package format: a folder holding project.json and PNG assets, how it is
 * written and read back, and how a path is located as a package or as a legacy JSON file. The
 * PackageTest fixture gives each test a temporary folder with the package path and, beside it, an
 * outside PNG and JSON that hostile records try to reach, and fullContents supplies a document
 * using every kind of content. Most tests write with PP::write, change files or project.json
 * through the fixture helpers, then read with PP::readPackage(PP::locate(...)). They check either
 * the message of the thrown ProjectOpenError or ProjectSaveError, or which items opened and which
 * were skipped and kept.
 */
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/project/ProjectPackage.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProjectTestSupport.h"
#include "TestPaths.h"
#include "support/OutsideFiles.h"

using namespace projecttest;
namespace PP = ProjectPackage;

namespace {

// A folder with a package inside and, beside it, files a hostile project may
// point at: a PNG of a colour no package image has, and a JSON file.
class PackageTest : public ::testing::Test {
public:
    // Each test gets a fresh QTemporaryDir; only the package's path is set here, the package
    // itself is written by the test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        package = dir.filePath("Trip.zantprj");
        outsidePNG = dir.filePath("outside/secret.png");
        // The outside PNG is solid 255, 0, 255, the colour showsSecret looks for in any loaded
        // image.
        ASSERT_TRUE(writeBytes(outsidePNG, solidPNG(16, 16, 255, 0, 255)));
        // This outside project.json is the target when a case links the package's own project.json
        // out of the folder.
        ASSERT_TRUE(writeBytes(dir.filePath("outside/project.json"), R"({"imagePath": "secret.png"})"));
    }

    // Wraps a photo of the given size as a layer's tiled pixels; every other layer field keeps its
    // default.
    static CanvasImageLayer layer(int width, int height) {
        CanvasImageLayer l;
        l.pixels = imaging::TiledImage::materialize(photo(width, height));
        return l;
    }

    // A document with something of every kind: non-default adjustments, a
    // cropped working image, two image layers, text, figures and both masks.
    ProjectPackageContents fullContents() {
        ProjectPackageContents c;
        // The crop at (17, 9), 71 × 53, gives the working image an extent away from the origin,
        // and the round-trip test checks that 71 × 53 comes back.
        c.workingImage = photo(120, 90).cropped(imaging::Rect(17, 9, 71, 53));
        c.adjustments.exposure = 0.8;
        c.adjustments.temperature = 5200;
        c.adjustments.lightOverlayStyle = 4;
        c.adjustments.filmLookKey = "Portra 400";
        c.fileName = "IMG_1234.JPG";
        CanvasTextLayer t;
        t.text = "Caf\u00E9 \u201Cnight\u201D";
        t.fontSize = 48.5;
        t.italic = true;
        // The second text layer is left at its defaults, so default values must survive the round
        // trip as well.
        c.textLayers = {t, CanvasTextLayer()};
        CanvasImageLayer a = layer(40, 20);
        a.positionX = -0.25;
        a.scaleX = 0.3;
        a.scaleY = 0.15;
        a.rotationDegrees = 33.3;
        a.opacity = 0.4;
        a.flipH = true;
        a.blendMode = PaintBlendMode::softLight;
        a.showBoundary = false;
        // Layer b differs from a in size, visibility and blend mode, so a mix-up between the two
        // layers on reading would show.
        CanvasImageLayer b = layer(10, 30);
        b.isVisible = false;
        b.blendMode = PaintBlendMode::luminosity;
        c.imageLayers = {a, b};
        c.figureStrokes = {
            CanvasFigureStroke::lineOrArrow(FigureDrawTool::arrow, {0.1, 0.2}, {0.7, 0.9}, 6, RGBAColor{0.1, 0.5, 0.9, 0.75}, true),
            CanvasFigureStroke::shape(FigureDrawTool::roundFill, {0.3, 0.3}, {0.6, 0.5}, 2, RGBAColor{1, 1, 0, 1})};
        // Both masks are cropped to the working image's extent, because the gradient and the
        // constant colour have no bounds of their own before cropping.
        const imaging::Rect e = c.workingImage.extent();
        c.filmMask = imaging::radialGradient({e.midX(), e.midY()}, 5, 30, imaging::Color(1, 1, 1, 1),
                                             imaging::Color(0, 0, 0, 1))
                         .cropped(e);
        c.colorMask = imaging::constantColor(imaging::Color(0.5, 0.5, 0.5, 1)).cropped(e);
        return c;
    }

    // Decodes a file straight through the codec, bypassing the package reader, so two assets can
    // be compared pixel for pixel; a failed decode is reported but still yields an image.
    static imaging::Image decoded(const QString& path) {
        const QByteArray bytes = readBytes(path);
        codecs::DecodeResult r = codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        EXPECT_TRUE(r.ok()) << path.toStdString();
        return imaging::Image::fromPixels(std::move(r.pixels));
    }

    // Writes a valid package, then lets the case spoil it.
    void writeValid() { PP::write(fullContents(), package); }

    // Invalid or unreadable JSON gives an empty object here, since QJsonDocument::fromJson then
    // returns a null document.
    QJsonObject projectJson() {
        return QJsonDocument::fromJson(readBytes(package + "/project.json")).object();
    }
    // Writes the object back in QJsonDocument's indented form, replacing the whole file.
    void setProjectJson(const QJsonObject& o) {
        ASSERT_TRUE(writeBytes(package + "/project.json", QJsonDocument(o).toJson()));
    }

    // A loaded image that shows the outside picture gives it away.
    static bool showsSecret(const imaging::Image& image) {
        // Only the first pixel is checked, because the outside PNG is one solid colour; a null
        // buffer counts as not showing it.
        const PixelBuffer p = pixels8(image);
        return !p.isNull() && p.data[0] == 255 && p.data[1] == 0 && p.data[2] == 255;
    }

    QTemporaryDir dir;
    QString package;
    QString outsidePNG;
};

}  // namespace

TEST_F(PackageTest, EverythingSavedComesBackEqual) {
    const ProjectPackageContents saved = fullContents();
    PP::write(saved, package);

    EXPECT_TRUE(PP::isProjectPackage(package));
    QStringList assets = QDir(package + "/assets").entryList(QDir::Files);
    assets.sort();
    // layerAsset gives a path under the package; mid(7) drops the seven characters of "assets/" so
    // the names match the folder listing.
    QStringList expectedAssets{"color-mask.png", "film-mask.png", "working.png",
                               PP::layerAsset(saved.imageLayers[0].id).mid(7), PP::layerAsset(saved.imageLayers[1].id).mid(7)};
    expectedAssets.sort();
    EXPECT_EQ(assets, expectedAssets);
    // A staging folder would be a hidden entry named after the package, such as
    // .Trip.zantprj.saving…, next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".Trip"),
              QStringList{}) << "no staging folder is left beside the package";

    const OpenedProjectPackage opened = PP::readPackage(PP::locate(package));
    EXPECT_TRUE(opened.skipped.isEmpty()) << opened.skipped.join("; ").toStdString();
    EXPECT_TRUE(opened.isProjectPackage);
    // Version 2 is the highest project version this reader accepts, as the newer-version status in
    // the hostile cases states.
    EXPECT_EQ(opened.record.version, 2);
    EXPECT_EQ(opened.record.imagePath, "assets/working.png");
    EXPECT_EQ(opened.record.fileName, "IMG_1234.JPG");
    // Both sides go through FavoriteSnapshot so they undergo the same conversion; the film look
    // key is compared on its own.
    EXPECT_EQ(opened.record.adjustments.toAdjustments(), FavoriteSnapshot(saved.adjustments).toAdjustments());
    EXPECT_EQ(opened.record.adjustments.filmLookKey, "Portra 400");
    EXPECT_EQ(opened.record.textLayers, saved.textLayers);
    EXPECT_EQ(opened.record.figureStrokes, saved.figureStrokes);

    // The cropped working image keeps its size and pixels (within 8-bit rounding).
    EXPECT_EQ(opened.workingImage.extent().width, 71);
    EXPECT_EQ(opened.workingImage.extent().height, 53);
    // Storing the image as 8-bit PNG may move a channel by one level, so a difference of 1 is
    // allowed.
    EXPECT_LE(maxChannelDifference(opened.workingImage, saved.workingImage), 1);
    ASSERT_TRUE(opened.filmMask && opened.colorMask);
    EXPECT_LE(maxChannelDifference(*opened.filmMask, *saved.filmMask), 1);
    EXPECT_LE(maxChannelDifference(*opened.colorMask, *saved.colorMask), 1);

    // Layers: same values, and the same pixels (within 8-bit rounding) in tiles of their own.
    ASSERT_EQ(opened.imageLayers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CanvasImageLayer& back = opened.imageLayers[i];
        CanvasImageLayer expected = saved.imageLayers[i];
        // The pixels are copied over so that this equality checks every other field; the pixels
        // themselves are compared below by extent and values.
        expected.pixels = back.pixels;
        EXPECT_EQ(back, expected) << i;
        EXPECT_EQ(back.pixels.extent(), saved.imageLayers[i].pixels.extent()) << i;
        EXPECT_LE(maxChannelDifference(back.pixels.image(), saved.imageLayers[i].pixels.image()), 1) << i;
        // Zero shared tiles shows the opened layer owns freshly decoded tiles rather than any from
        // the saved contents.
        EXPECT_EQ(back.pixels.sharedTileCount(saved.imageLayers[i].pixels), 0u) << i;
    }

    // The same package opened through its project.json reads the same.
    const OpenedProjectPackage again = PP::readPackage(PP::locate(package + "/project.json"));
    EXPECT_EQ(again.record, opened.record);
    EXPECT_EQ(again.imageLayers[0].pixels.sharedTileCount(opened.imageLayers[0].pixels), 0u) << "each open decodes anew";
}

// A package saved before layers were kept in memory: its layer PNG opens into
// tiles with the same pixels, and saving it again writes the same record.
TEST_F(PackageTest, AnOlderPackageOpensAndSavesUnchanged) {
    // A checked-in package from the test data folder, not one written by this build.
    const QString old = TestPaths::dataDir() + "/project/Old.zantprj";
    const OpenedProjectPackage opened = PP::readPackage(PP::locate(old));
    EXPECT_TRUE(opened.skipped.isEmpty()) << opened.skipped.join("; ").toStdString();
    ASSERT_EQ(opened.imageLayers.size(), 1u);
    const CanvasImageLayer& layer = opened.imageLayers[0];
    EXPECT_EQ(layer.id, QUuid("{ABCDEF01-2345-4678-9ABC-DEF012345678}"));
    EXPECT_EQ(layer.blendMode, PaintBlendMode::multiply);
    EXPECT_EQ(layer.opacity, 0.75);
    EXPECT_EQ(layer.pixels.extent(), imaging::Rect(0, 0, 5, 5));

    // The asset holds a 5 × 5 grid whose rows fade out downwards.
    const PixelBuffer pixels = pixels8(layer.pixels.image());
    ASSERT_EQ(pixels.width, 5);
    int worst = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // Rows are 5 pixels of 8-bit RGBA, so pixel (x, y) starts at byte (y·5 + x)·4; for (2,
            // 3) that is byte 68.
            const std::uint8_t* p = pixels.data.data() + (std::size_t(y) * 5 + x) * 4;
            // For x = 2, y = 3 the expected channels are 90, 155, 160 and 135.
            const int expected[4] = {x * 40 + 10, y * 50 + 5, 200 - x * 20, 255 - y * 40};
            for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(p[k]) - expected[k]));
        }
    EXPECT_LE(worst, 1);

    // Rebuilds contents from only what the reader returned, with no masks and no kept items, then
    // requires the JSON written to equal the old file's as parsed documents, so whitespace does
    // not matter.
    ProjectPackageContents again;
    again.workingImage = opened.workingImage;
    again.adjustments = opened.record.adjustments.toAdjustments();
    again.fileName = opened.record.fileName;
    again.textLayers = opened.record.textLayers;
    again.imageLayers = opened.imageLayers;
    again.figureStrokes = opened.record.figureStrokes;
    PP::write(again, package);
    EXPECT_EQ(QJsonDocument::fromJson(readBytes(package + "/project.json")),
              QJsonDocument::fromJson(readBytes(old + "/project.json")));
    const QString asset = PP::layerAsset(layer.id);
    // The layer PNG must decode to exactly the same pixels, with no rounding allowed.
    EXPECT_EQ(maxChannelDifference(decoded(package + "/" + asset), decoded(old + "/" + asset)), 0);
}

TEST_F(PackageTest, ProjectJsonIsSortedValidJsonForAThirdPartyReader) {
    ProjectPackageContents c = fullContents();
    // The text mixes characters JSON must escape (tab, quote, backslash, newline) with non-ASCII
    // ones, including one outside the Basic Multilingual Plane.
    c.textLayers[0].text = "Tab\tquote\" backslash\\ newline\n \u00E9\u4E2D\U0001F600";
    PP::write(c, package);
    const QString file = package + "/project.json";
    QString error;
    EXPECT_TRUE(pythonParsesJson(file, &error)) << error.toStdString();

    // Same JSON, keys sorted and one member per line (jq -S sorts them too).
    QProcess jq;
    // Needs jq on the PATH. The parsed documents ignore key order, so this only shows jq reads the
    // same values; sorting and layout are checked on the raw text below.
    jq.start("jq", {"-S", ".", file});
    ASSERT_TRUE(jq.waitForFinished(30000));
    EXPECT_EQ(jq.exitCode(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(jq.readAllStandardOutput()), QJsonDocument::fromJson(readBytes(file)));
    const QByteArray text = readBytes(file);
    // Four spaces before "adjustments" and a brace at the end of the line show the indented,
    // one-member-per-line layout.
    EXPECT_TRUE(text.contains("\n    \"adjustments\": {\n"));
    // Keys appear in alphabetical order: adjustments before colorMaskAsset, imagePath before
    // textLayers.
    EXPECT_LT(text.indexOf("\"adjustments\""), text.indexOf("\"colorMaskAsset\""));
    EXPECT_LT(text.indexOf("\"imagePath\""), text.indexOf("\"textLayers\""));

    // Without masks the keys are left out, not written as null.
    c.filmMask.reset();
    c.colorMask.reset();
    PP::write(c, package);
    EXPECT_TRUE(pythonParsesJson(file));
    const QJsonObject o = projectJson();
    EXPECT_FALSE(o.contains("filmMaskAsset"));
    EXPECT_FALSE(o.contains("colorMaskAsset"));
    // film-mask.png from the first write must be gone, showing the second write replaced the
    // package rather than writing into it.
    EXPECT_FALSE(QFileInfo::exists(package + "/assets/film-mask.png")) << "the new package replaced the old whole";
}

TEST_F(PackageTest, LayersWithoutPixelsAreLeftOutAndRemovedLayersDoNotLinger) {
    ProjectPackageContents c = fullContents();
    // An empty pixel value marks the first layer as having nothing to save.
    c.imageLayers[0].pixels = {};
    PP::write(c, package);
    const QJsonArray layers = projectJson().value("imageLayers").toArray();
    ASSERT_EQ(layers.size(), 1);
    // The first layer had z 0 and was dropped; the second keeps z 1, so the remaining layers are
    // not renumbered.
    EXPECT_EQ(layers[0].toObject().value("z").toInteger(), 1) << "the lost layer still used up its index";

    const QString keptAsset = package + "/" + PP::layerAsset(c.imageLayers[1].id);
    EXPECT_TRUE(QFileInfo::exists(keptAsset));
    // With the last layer removed and the first still empty, the only assets left are the working
    // image and the two masks.
    c.imageLayers.pop_back();
    PP::write(c, package);
    EXPECT_FALSE(QFileInfo::exists(keptAsset));
    EXPECT_EQ(QDir(package + "/assets").entryList(QDir::Files), (QStringList{"color-mask.png", "film-mask.png", "working.png"}));
}

TEST_F(PackageTest, ImagesWithoutAnExtentAreWrittenAsOnePixel) {
    // A constant colour has no bounded extent and a default Image has none at all; each must still
    // encode to a PNG that decodes as 1 × 1.
    for (const imaging::Image& image : {imaging::constantColor(imaging::Color(1, 0, 0, 1)), imaging::Image()}) {
        const QByteArray png = PP::encodeProjectPNG(image);
        const codecs::DecodeResult r = codecs::decodeImage(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size()));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.pixels.width, 1);
        EXPECT_EQ(r.pixels.height, 1);
    }
}

// Checks the form and root that locate reports for a package folder, project.json inside or
// outside one, a differently cased name, a file with the package extension, and a path that does
// not exist.
TEST_F(PackageTest, WhereAProjectIsReadFrom) {
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(writeBytes(dir.filePath("loose/project.json"), "{}"));
    ASSERT_TRUE(writeBytes(dir.filePath("loose/Project.JSON"), "{}"));
    ASSERT_TRUE(writeBytes(dir.filePath("file.zantprj"), "{}"));
    struct Case {
        QString path;
        PP::Form form;
        QString root;
    };
    // Only the exact name project.json gives package form, even in a folder without the extension;
    // Project.JSON and every other file fall back to legacy, with the file's folder as root.
    const Case cases[] = {
        {package, PP::Form::package, package},
        {package + "/project.json", PP::Form::package, package},
        {dir.filePath("loose/project.json"), PP::Form::package, dir.filePath("loose")},
        {dir.filePath("loose/Project.JSON"), PP::Form::legacy, dir.filePath("loose")},
        {dir.filePath("file.zantprj"), PP::Form::legacy, dir.path()},
        {dir.filePath("missing.zantprj"), PP::Form::legacy, dir.path()},
    };
    for (const Case& c : cases) {
        const PP::Location l = PP::locate(c.path);
        EXPECT_EQ(l.form, c.form) << c.path.toStdString();
        EXPECT_EQ(l.root, c.root) << c.path.toStdString();
    }
    // isProjectPackage is false for the extension-named folder without project.json and for the
    // loose folder that has one, so it needs both; a plain file with the extension fails as well.
    EXPECT_FALSE(PP::isProjectPackage(package)) << "no project.json yet";
    EXPECT_FALSE(PP::isProjectPackage(dir.filePath("loose")));
    EXPECT_FALSE(PP::isProjectPackage(dir.filePath("file.zantprj")));
    // The extension is added only when it is missing.
    EXPECT_EQ(PP::withPackageExtension("/a/Trip"), "/a/Trip.zantprj");
    EXPECT_EQ(PP::withPackageExtension("/a/Trip.zantprj"), "/a/Trip.zantprj");
}

// Every path a project names stays inside the package; nothing else is read.
TEST_F(PackageTest, HostilePackagesOpenWithAStatusAndReadNothingOutside) {
    const QString secret = outsidePNG;
    // Each case sets exactly one of failure and skippedText: either the whole open throws, or it
    // succeeds and lists the item among the skipped.
    struct Case {
        const char* name;
        std::function<void(PackageTest&)> spoil;
        const char* failure;       // the open fails with this status, or
        const char* skippedText;   // it opens and this appears among the skipped items
    };
    // Builds a spoiler that reads project.json, lets f change the object, and writes it back.
    auto editJson = [](std::function<void(QJsonObject&)> f) {
        return [f](PackageTest& t) {
            QJsonObject o = t.projectJson();
            f(o);
            t.setProjectJson(o);
        };
    };
    // Points the first image layer record's asset at the given path.
    auto setLayerAsset = [&](const QString& asset) {
        return editJson([asset](QJsonObject& o) {
            QJsonArray layers = o.value("imageLayers").toArray();
            QJsonObject first = layers[0].toObject();
            first.insert("asset", asset);
            layers[0] = first;
            o.insert("imageLayers", layers);
        });
    };
    const Case cases[] = {
        {"image path with ..", editJson([](QJsonObject& o) { o.insert("imagePath", "assets/../../outside/secret.png"); }),
         nullptr, "image \u201Cassets/../../outside/secret.png\u201D leads outside the project"},
        {"absolute image path", editJson([secret](QJsonObject& o) { o.insert("imagePath", secret); }), nullptr,
         "leads outside the project"},
        {"layer asset with ..", setLayerAsset("../outside/secret.png"), nullptr, "image layer \u201C../outside/secret.png\u201D leads outside"},
        {"absolute layer asset", setLayerAsset(secret), nullptr, "leads outside the project"},
        {"layer asset linked out",
         [secret](PackageTest& t) {
             // Replaces the layer's real file with a symbolic link to the outside PNG.
             const QString asset = t.package + "/" + t.projectJson().value("imageLayers").toArray()[0].toObject().value("asset").toString();
             QFile::remove(asset);
             ASSERT_TRUE(QFile::link(secret, asset));
         },
         nullptr, "is a link"},
        {"film mask linked out through a folder",
         [secret](PackageTest& t) {
             // The link stands in for a folder, so masks/secret.png contains no .. and yet leads
             // outside the package.
             ASSERT_TRUE(QFile::link(QFileInfo(secret).absolutePath(), t.package + "/masks"));
             QJsonObject o = t.projectJson();
             o.insert("filmMaskAsset", "masks/secret.png");
             t.setProjectJson(o);
         },
         nullptr, "film mask \u201Cmasks/secret.png\u201D is a link"},
        {"colour mask with ..", editJson([](QJsonObject& o) { o.insert("colorMaskAsset", "../outside/secret.png"); }), nullptr,
         "colour mask"},
        {"missing layer asset",
         [](PackageTest& t) {
             QFile::remove(t.package + "/" + t.projectJson().value("imageLayers").toArray()[0].toObject().value("asset").toString());
         },
         nullptr, "is missing"},
        {"missing mask", [](PackageTest& t) { QFile::remove(t.package + "/assets/film-mask.png"); }, nullptr,
         "film mask \u201Cassets/film-mask.png\u201D is missing"},
        {"layer asset that is a folder",
         [](PackageTest& t) {
             const QString asset = t.package + "/" + t.projectJson().value("imageLayers").toArray()[0].toObject().value("asset").toString();
             QFile::remove(asset);
             // Leaves a folder where the layer's PNG was.
             QDir().mkpath(asset);
         },
         nullptr, "is not a file"},
        {"layer asset declaring 2 GB of pixels",
         [](PackageTest& t) {
             const QString asset = t.package + "/" + t.projectJson().value("imageLayers").toArray()[0].toObject().value("asset").toString();
             // 25000 × 21475 is 536,875,000 pixels, about 2.15 billion bytes at four 8-bit
             // channels; the expected skip text quotes the declared size.
             ASSERT_TRUE(writeBytes(asset, pngDeclaring(25000, 21475)));
         },
         nullptr, "declares 25000 \u00D7 21475 pixels"},
        {"working image declaring 2 GB of pixels",
         [](PackageTest& t) { ASSERT_TRUE(writeBytes(t.package + "/assets/working.png", pngDeclaring(25000, 21475))); },
         "Project missing working image", nullptr},
        {"working image missing", [](PackageTest& t) { QFile::remove(t.package + "/assets/working.png"); },
         "Project missing working image", nullptr},
        {"assets folder linked out",
         [secret](PackageTest& t) {
             QDir(t.package + "/assets").removeRecursively();
             ASSERT_TRUE(writeBytes(QFileInfo(secret).absolutePath() + "/working.png", solidPNG(8, 8, 255, 0, 255)));
             // A working.png beside the secret would open if the linked assets folder were
             // followed; instead the open must fail as if the working image were missing.
             ASSERT_TRUE(QFile::link(QFileInfo(secret).absolutePath(), t.package + "/assets"));
         },
         "Project missing working image", nullptr},
        {"project.json linked out",
         [secret](PackageTest& t) {
             QFile::remove(t.package + "/project.json");
             // project.json becomes a link to the outside project.json, whose JSON is itself
             // valid.
             ASSERT_TRUE(QFile::link(QFileInfo(secret).absolutePath() + "/project.json", t.package + "/project.json"));
         },
         "Invalid project.json", nullptr},
        {"project.json declaring 2 GB",
         [](PackageTest& t) { ASSERT_EQ(::truncate(QFile::encodeName(t.package + "/project.json").constData(), 2ll << 30), 0); },
         "Invalid project.json", nullptr},
        {"project.json that is a pipe",
         [](PackageTest& t) {
             QFile::remove(t.package + "/project.json");
             // Opening a FIFO for reading blocks until a writer opens it, so the reader must
             // refuse it without opening it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(t.package + "/project.json").constData(), 0600), 0);
         },
         "Invalid project.json", nullptr},
        {"not JSON", [](PackageTest& t) { ASSERT_TRUE(writeBytes(t.package + "/project.json", "{\"version\": 2,")); },
         "Invalid project.json", nullptr},
        {"version as text", editJson([](QJsonObject& o) { o.insert("version", "2"); }), "Invalid project.json", nullptr},
        {"layers as an object", editJson([](QJsonObject& o) { o.insert("imageLayers", QJsonObject()); }), "Invalid project.json", nullptr},
        {"layer z as a fraction",
         editJson([](QJsonObject& o) {
             QJsonArray layers = o.value("imageLayers").toArray();
             QJsonObject first = layers[0].toObject();
             // z must be a whole number; 0.5 makes the whole record invalid rather than only that
             // layer.
             first.insert("z", 0.5);
             layers[0] = first;
             o.insert("imageLayers", layers);
         }),
         "Invalid project.json", nullptr},
        {"text layer lacking underline",
         editJson([](QJsonObject& o) {
             QJsonArray texts = o.value("textLayers").toArray();
             QJsonObject first = texts[0].toObject();
             // underline is required in a text layer; its absence makes the whole project.json
             // invalid.
             first.remove("underline");
             texts[0] = first;
             o.insert("textLayers", texts);
         }),
         "Invalid project.json", nullptr},
        {"figure of an unknown kind",
         editJson([](QJsonObject& o) {
             QJsonArray figures = o.value("figureStrokes").toArray();
             QJsonObject first = figures[0].toObject();
             // An unknown figure kind is not skipped; it rejects the whole file.
             first.insert("kind", "hexagon");
             figures[0] = first;
             o.insert("figureStrokes", figures);
         }),
         "Invalid project.json", nullptr},
        {"mask path as a number", editJson([](QJsonObject& o) { o.insert("filmMaskAsset", 3); }), "Invalid project.json", nullptr},
        {"a newer version with values this one reads otherwise",
         editJson([](QJsonObject& o) {
             // With exposure at 1e9 as well, the expected status names the version, so the version
             // is what the open fails on.
             o.insert("version", 99999);
             QJsonObject adjustments = o.value("adjustments").toObject();
             adjustments.insert("exposure", 1e9);
             o.insert("adjustments", adjustments);
         }),
         "This project was saved by a newer version of the program (project version 99999); this version opens "
         "project versions up to 2.",
         nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written valid package, so spoilers never add up.
        QDir(package).removeRecursively();
        QFile::remove(package + "/project.json");
        writeValid();
        c.spoil(*this);
        // A failure case must throw ProjectOpenError with exactly that message; opening counts as
        // a test failure.
        if (c.failure) {
            try {
                PP::readPackage(PP::locate(package));
                ADD_FAILURE() << "opened";
            } catch (const ProjectOpenError& e) {
                EXPECT_STREQ(e.what(), c.failure);
            }
            continue;
        }
        const OpenedProjectPackage opened = PP::readPackage(PP::locate(package));
        const QString skipped = opened.skipped.join("; ");
        // Whatever opened, the skip reason must be listed, and below none of the loaded images may
        // show the outside PNG's colour.
        EXPECT_TRUE(skipped.contains(QString::fromUtf8(c.skippedText))) << skipped.toStdString();
        EXPECT_FALSE(showsSecret(opened.workingImage));
        for (const CanvasImageLayer& l : opened.imageLayers) EXPECT_FALSE(showsSecret(l.pixels.image()));
        if (opened.filmMask) {
            EXPECT_FALSE(showsSecret(*opened.filmMask));
        }
        if (opened.colorMask) {
            EXPECT_FALSE(showsSecret(*opened.colorMask));
        }
    }
}

// A save that stops half-way leaves the earlier package exactly as it was.
TEST_F(PackageTest, AFailedSaveLeavesTheEarlierPackageByteIdentical) {
    writeValid();
    // snapshotTree maps entries to their bytes; the package holds at least six files
    // (project.json, working image, two masks, two layers), so more than five entries shows the
    // whole tree was captured.
    const QMap<QString, QByteArray> before = snapshotTree(package);
    ASSERT_GT(before.size(), 5);
    // Any dot-named entry next to the package would be a leftover staging folder.
    auto hiddenBeside = [this] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
    };

    struct Case {
        const char* name;
        std::function<void(ProjectPackageContents&)> prepare;
        // The probe gets the package-relative path of each file as the save reaches it and may
        // throw or change the staging folder.
        PP::WriteProbe probe;
        bool limitFileSize = false;
    };
    const Case cases[] = {
        {"assets cannot be written after the working image", {},
         [](const QString& rel) {
             // The working image is staged first, then the save fails at the first layer file.
             if (rel.startsWith("assets/layer-")) throw ProjectSaveError("Couldn't write into the assets folder: Permission denied");
         }},
        {"a folder stands where the second layer's file goes", {},
         [this, layersSeen = std::make_shared<int>(0)](const QString& rel) {
             if (!rel.startsWith("assets/layer-") || ++*layersSeen != 2) return;
             for (const QString& stage : QDir(dir.path()).entryList({".Trip.zantprj.saving*"}, QDir::Dirs | QDir::Hidden))
                 ASSERT_TRUE(QDir().mkpath(dir.filePath(stage + "/" + rel)));
         }},
        {"a figure point is not a number",
         [](ProjectPackageContents& c) { c.figureStrokes[0].points[1].setY(std::numeric_limits<double>::quiet_NaN()); }, {}},
        {"the disk fills up", [](ProjectPackageContents& c) { c.imageLayers[0].pixels = layer(700, 700).pixels; }, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectPackageContents next = fullContents();
        // Exposure −2 differs from the saved package, so an unchanged snapshot shows nothing of
        // the new save reached it.
        next.adjustments.exposure = -2;
        if (c.prepare) c.prepare(next);
        QString message;
        rlimit saved{};
        void (*oldHandler)(int) = nullptr;
        if (c.limitFileSize) {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim = saved;
            lim.rlim_cur = 200 * 1024;  // room for the working image, not for the big layer
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        try {
            PP::write(next, package, c.probe);
            ADD_FAILURE() << "saved";
        } catch (const ProjectSaveError& e) {
            message = QString::fromUtf8(e.what());
        }
        if (c.limitFileSize) {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        // Every failure, whatever its cause, must end with the same sentence naming the earlier
        // package.
        EXPECT_TRUE(message.contains("The earlier \u201CTrip.zantprj\u201D is unchanged.")) << message.toStdString();
        EXPECT_EQ(snapshotTree(package), before);
        // No hidden entry may remain beside the package.
        EXPECT_EQ(hiddenBeside(), QStringList{}) << "the half-written package was removed";
    }
}

TEST_F(PackageTest, OnlyPackagesEmptyFoldersAndFilesAreReplaced) {
    const ProjectPackageContents c = fullContents();

    // A folder of the user's own files is never swapped away.
    const QString userFolder = dir.filePath("Holiday.zantprj");
    ASSERT_TRUE(writeBytes(userFolder + "/notes.txt", "mine"));
    // A non-empty folder with the package extension is refused, and its file is left as it was.
    EXPECT_THROW(PP::write(c, userFolder), ProjectSaveError);
    EXPECT_EQ(readBytes(userFolder + "/notes.txt"), "mine");

    // Nor is a link, whatever it points at.
    writeValid();
    const QString link = dir.filePath("Link.zantprj");
    ASSERT_TRUE(QFile::link(package, link));
    const QMap<QString, QByteArray> before = snapshotTree(package);
    EXPECT_THROW(PP::write(c, link), ProjectSaveError);
    // The link itself is still a link, and the package it points to is unchanged.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(snapshotTree(package), before);

    // An empty folder and a plain file give way to the package.
    const QString empty = dir.filePath("Empty.zantprj");
    ASSERT_TRUE(QDir().mkpath(empty));
    // An empty folder and, below, a plain file with the package extension are replaced by a full
    // package.
    PP::write(c, empty);
    EXPECT_TRUE(PP::isProjectPackage(empty));
    const QString file = dir.filePath("Old.zantprj");
    ASSERT_TRUE(writeBytes(file, "{}"));
    PP::write(c, file);
    EXPECT_TRUE(PP::isProjectPackage(file));
    // Intermediate folders are made.
    PP::write(c, dir.filePath("a/b/New.zantprj"));
    EXPECT_TRUE(PP::isProjectPackage(dir.filePath("a/b/New.zantprj")));
}

TEST_F(PackageTest, LegacyProjectsReadTheirPhotoIntoAPrivateCopy) {
    const QString photoPath = dir.filePath("photos/beach.png");
    // The photo sits outside any package, where a legacy project names it by path.
    ASSERT_TRUE(writeBytes(photoPath, pngBytes(30, 20)));
    const QByteArray original = readBytes(photoPath);
    CanvasTextLayer text;
    text.text = "legacy";
    QuilmarProjectFile record;
    record.imagePath = photoPath;
    record.fileName = "beach.png";
    record.adjustments.contrast = 1.4;
    record.textLayers = {text};
    // The layer and film mask records lead outside; the legacy file still opens with its photo and
    // text.
    record.imageLayers = {ProjectImageLayerRecord(CanvasImageLayer(), "../outside/secret.png", 0)};
    record.filmMaskAsset = "../outside/secret.png";
    const QString legacy = dir.filePath("old-project.json");
    ASSERT_TRUE(writeBytes(legacy, record.toPrettyJson()));

    const OpenedLegacyProject opened = PP::readLegacy(PP::locate(legacy));
    EXPECT_EQ(opened.record.textLayers, record.textLayers);
    EXPECT_EQ(opened.photoPath, photoPath);
    EXPECT_EQ(opened.workingImage.extent().width, 30);
    // The photo is copied byte for byte into the import folder under a name ending in -beach.png,
    // and the original stays where it was.
    ASSERT_TRUE(opened.privateCopyURL);
    EXPECT_TRUE(opened.privateCopyURL->toLocalFile().startsWith(FileHandlingManager::importFolderPath() + "/"));
    EXPECT_TRUE(opened.privateCopyURL->toLocalFile().endsWith("-beach.png"));
    EXPECT_EQ(readBytes(opened.privateCopyURL->toLocalFile()), original);

    // A relative path is taken beside the legacy file, and never above it.
    record.imagePath = "photos/beach.png";
    ASSERT_TRUE(writeBytes(legacy, record.toPrettyJson()));
    // photos/beach.png resolves against the legacy file's folder to the same absolute photo path.
    EXPECT_EQ(PP::readLegacy(PP::locate(legacy)).photoPath, photoPath);

    struct Case {
        const char* name;
        QByteArray json;
        const char* status;
    };
    // Copies the record with only imagePath changed.
    auto with = [&](const QString& imagePath) {
        QuilmarProjectFile r = record;
        r.imagePath = imagePath;
        return r.toPrettyJson();
    };
    // Every problem with the photo gives one status, and only unparsable or wrongly typed JSON
    // gives Could not read project. The path above the project leaves the temp folder and
    // re-enters it by its own name, so it names the real photo and is still refused; with(legacy)
    // names the JSON file itself as the photo.
    const Case cases[] = {
        {"empty image path", with(""), "Legacy project image path missing"},
        {"relative path above the project", with("../" + QFileInfo(dir.path()).fileName() + "/photos/beach.png"),
         "Legacy project image path missing"},
        {"missing photo", with(dir.filePath("photos/gone.png")), "Legacy project image path missing"},
        {"a photo that is not an image", with(legacy), "Legacy project image path missing"},
        {"not JSON", "{\"imagePath\":", "Could not read project"},
        {"wrong type", "{\"imagePath\": 5}", "Could not read project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("case.json");
        ASSERT_TRUE(writeBytes(file, c.json));
        try {
            PP::readLegacy(PP::locate(file));
            ADD_FAILURE() << "opened";
        } catch (const ProjectOpenError& e) {
            EXPECT_STREQ(e.what(), c.status);
        }
    }
    // None of the cases altered the original photo.
    EXPECT_EQ(readBytes(photoPath), original);
}

// Every file a project makes the program read is refused at once, unread,
// when it is a pipe, a device, a folder or over its size limit.
TEST_F(PackageTest, EachProjectReaderRefusesPipesDevicesFoldersAndOversizedFiles) {
    const QString photoPath = dir.filePath("photos/beach.png");
    ASSERT_TRUE(writeBytes(photoPath, pngBytes(30, 20)));
    // Indexed by the kind's value: a layer asset's skip reason depends on the kind, while a
    // project file gets one fixed status whatever the kind.
    const char* layerReasons[] = {"is not a file", "is a link", "is not a file", "is larger than 1 GB"};
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        SCOPED_TRACE(c.name);
        // "project.json" of a package
        QDir(package).removeRecursively();
        writeValid();
        QFile::remove(package + "/project.json");
        // The reader's own limit is passed so the oversized kind exceeds exactly that cap.
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, package + "/project.json", PP::kMaxProjectFileBytes));
        try {
            PP::readPackage(PP::locate(package));
            ADD_FAILURE() << "opened";
        } catch (const ProjectOpenError& e) {
            EXPECT_STREQ(e.what(), "Invalid project.json");
        }

        // an image layer's asset
        QDir(package).removeRecursively();
        writeValid();
        const QString asset = projectJson().value("imageLayers").toArray()[0].toObject().value("asset").toString();
        QFile::remove(package + "/" + asset);
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, package + "/" + asset, PP::kMaxAssetBytes));
        const OpenedProjectPackage opened = PP::readPackage(PP::locate(package));
        // The refused layer is skipped, leaving one of the two layers.
        EXPECT_EQ(opened.imageLayers.size(), 1u);
        EXPECT_TRUE(opened.skipped.join("; ").contains(layerReasons[int(c.kind)])) << opened.skipped.join("; ").toStdString();

        // a legacy project file, and the photo it names
        const QString legacy = dir.filePath(QStringLiteral("legacy-%1.json").arg(int(c.kind)));
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, legacy, PP::kMaxProjectFileBytes));
        try {
            PP::readLegacy(PP::locate(legacy));
            ADD_FAILURE() << "opened";
        } catch (const ProjectOpenError& e) {
            EXPECT_STREQ(e.what(), "Could not read project");
        }
        const QString photo = dir.filePath(QStringLiteral("photos/item-%1.png").arg(int(c.kind)));
        // The photo a legacy file names is refused the same way as the legacy file itself.
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, photo, PP::kMaxAssetBytes));
        QuilmarProjectFile record;
        record.imagePath = photo;
        const QString naming = dir.filePath("naming.json");
        ASSERT_TRUE(writeBytes(naming, record.toPrettyJson()));
        try {
            PP::readLegacy(PP::locate(naming));
            ADD_FAILURE() << "opened";
        } catch (const ProjectOpenError& e) {
            EXPECT_STREQ(e.what(), "Legacy project image path missing");
        }
    }
}

// What an open skipped goes back into every later save unchanged: the
// records as they were and their files byte for byte, also into a copy
// saved elsewhere; the layers keep their places among the loaded ones.
TEST_F(PackageTest, SkippedItemsAreCarriedIntoEverySaveByteForByte) {
    ProjectPackageContents c = fullContents();
    // A third layer on top, so the refused middle layer has a loaded layer on each side.
    CanvasImageLayer top = layer(12, 12);
    c.imageLayers.push_back(top);
    PP::write(c, package);
    const QUuid bottomID = c.imageLayers[0].id, middleID = c.imageLayers[1].id, topID = top.id;

    // The middle layer's file is refused, another record names a file in a
    // folder of its own, a third leads outside; the film mask is no image.
    const QByteArray tooLarge = pngDeclaring(25000, 21475);
    const QByteArray notImage = "not a picture at all";
    // The middle layer's PNG is replaced by one that declares an oversized image.
    ASSERT_TRUE(writeBytes(package + "/" + PP::layerAsset(middleID), tooLarge));
    ASSERT_TRUE(writeBytes(package + "/extra/big.png", tooLarge));
    ASSERT_TRUE(writeBytes(package + "/assets/film-mask.png", notImage));
    QJsonObject o = projectJson();
    QJsonArray layers = o.value("imageLayers").toArray();
    // The extra record copies the third record with a new id, an asset in a folder of its own
    // written with a double slash, and opacity 0.3.
    QJsonObject extra = layers[2].toObject();
    extra.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    extra.insert("asset", "extra//big.png");
    extra.insert("opacity", 0.3);
    layers.append(extra);
    QJsonObject outside = layers[0].toObject();
    outside.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    outside.insert("asset", "../outside/secret.png");
    // z of −1 puts this record below every other one.
    outside.insert("z", -1);
    layers.append(outside);
    o.insert("imageLayers", layers);
    setProjectJson(o);

    const OpenedProjectPackage opened = PP::readPackage(PP::locate(package));
    // Four skips: the middle layer's oversized file, the extra record's oversized file, the record
    // leading outside, and the film mask that is no image.
    ASSERT_EQ(opened.skipped.size(), 4) << opened.skipped.join("; ").toStdString();
    ASSERT_EQ(opened.imageLayers.size(), 2u);
    EXPECT_FALSE(opened.filmMask.has_value());
    // The three layer records that did not load are kept, as is the film mask's path.
    EXPECT_EQ(opened.kept.layers.size(), 3u);
    EXPECT_EQ(opened.kept.filmMaskAsset, "assets/film-mask.png");

    // Builds the next save from what opened only, with the kept items passed through; text,
    // figures and film mask are not carried over.
    auto contentsOf = [](const OpenedProjectPackage& p) {
        ProjectPackageContents next;
        next.workingImage = p.workingImage;
        next.adjustments = p.record.adjustments.toAdjustments();
        next.imageLayers = p.imageLayers;
        next.colorMask = p.colorMask;
        next.kept = p.kept;
        return next;
    };
    // Asset paths of all layer records in z order, stable for equal z, so the relative order can
    // be compared across saves.
    auto layerOrder = [](const OpenedProjectPackage& p) {
        std::vector<ProjectImageLayerRecord> records = p.record.imageLayers;
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.z < b.z; });
        QStringList out;
        for (const ProjectImageLayerRecord& r : records) out << r.asset;
        return out;
    };
    const QStringList orderBefore = layerOrder(opened);

    // Saved twice in place (as the autosave does), then into a second package.
    ProjectKeptItems kept = PP::write(contentsOf(opened), package);
    EXPECT_EQ(kept.sourceRoot, package);
    OpenedProjectPackage again = PP::readPackage(PP::locate(package));
    kept = PP::write(contentsOf(again), package);
    const QString copy = dir.filePath("Copy.zantprj");
    // Saving to a new path must still copy the kept files from the source package.
    PP::write(contentsOf(PP::readPackage(PP::locate(package))), copy);

    for (const QString& where : {package, copy}) {
        SCOPED_TRACE(where.toStdString());
        // Kept files must arrive byte for byte, in place and in the copy.
        EXPECT_EQ(readBytes(where + "/" + PP::layerAsset(middleID)), tooLarge);
        EXPECT_EQ(readBytes(where + "/extra/big.png"), tooLarge);
        EXPECT_EQ(readBytes(where + "/assets/film-mask.png"), notImage);
        const OpenedProjectPackage back = PP::readPackage(PP::locate(where));
        EXPECT_EQ(back.skipped, opened.skipped);
        EXPECT_EQ(back.kept.layers.size(), 3u);
        ASSERT_EQ(back.imageLayers.size(), 2u);
        // Only the bottom and top layers load, in that order.
        EXPECT_EQ(back.imageLayers[0].id, bottomID);
        EXPECT_EQ(back.imageLayers[1].id, topID);
        EXPECT_EQ(back.record.filmMaskAsset, "assets/film-mask.png");
        EXPECT_EQ(layerOrder(back), orderBefore) << "each kept layer stays where it was among the others";
        for (std::size_t i = 0; i < 3; ++i) {
            ProjectImageLayerRecord a = back.kept.layers[i].record, b = opened.kept.layers[i].record;
            // z is left out of the comparison; the relative order is checked by layerOrder above.
            a.z = b.z = 0;
            EXPECT_EQ(a, b) << i;
        }
    }
    // The outside PNG was never written to by any of the saves.
    EXPECT_EQ(readBytes(outsidePNG), solidPNG(16, 16, 255, 0, 255));

    // A film mask made since replaces the skipped one.
    ProjectPackageContents withMask = contentsOf(PP::readPackage(PP::locate(package)));
    withMask.filmMask = fullContents().filmMask;
    PP::write(withMask, package);
    const OpenedProjectPackage replaced = PP::readPackage(PP::locate(package));
    EXPECT_TRUE(replaced.filmMask.has_value());
    // A new film mask replaces the kept one, while the three kept layer records remain.
    EXPECT_FALSE(replaced.kept.filmMaskAsset.has_value());
    EXPECT_EQ(replaced.kept.layers.size(), 3u);
}

// Many layer records naming one file decode it once and share its tiles;
// all that an open decodes together is capped, and what is over is skipped.
TEST_F(PackageTest, LayersNamingOneAssetShareOneCopyAndTheOpenIsCapped) {
    ProjectPackageContents c;
    c.workingImage = photo(40, 30);
    PP::write(c, package);
    ASSERT_TRUE(writeBytes(package + "/assets/shared.png", pngBytes(20, 20)));
    ASSERT_TRUE(writeBytes(package + "/assets/other.png", pngBytes(20, 20)));
    QJsonObject o = projectJson();
    QJsonArray layers;
    // The 40 records alternate between assets/./shared.png and assets/shared.png, which must be
    // treated as one file.
    for (int i = 0; i < 40; ++i) {
        ProjectImageLayerRecord r(CanvasImageLayer(), i % 2 ? "assets/./shared.png" : "assets/shared.png", i);
        layers.append(r.toJson());
    }
    // The other picture is the 41st record, at z 40.
    layers.append(ProjectImageLayerRecord(CanvasImageLayer(), "assets/other.png", 40).toJson());
    o.insert("imageLayers", layers);
    setProjectJson(o);

    // Room for the working image and one 20 × 20 picture, counted once.
    const OpenedProjectPackage opened = PP::readPackage(PP::locate(package), PP::ReadLimits{.maxTotalPixels = 40 * 30 + 20 * 20});
    ASSERT_EQ(opened.imageLayers.size(), 40u);
    for (const CanvasImageLayer& l : opened.imageLayers) {
        // Every layer naming shared.png holds the same tiles, from a single decode.
        EXPECT_EQ(l.pixels, opened.imageLayers[0].pixels) << "one set of tiles";
        EXPECT_EQ(l.pixels.extent(), imaging::Rect(0, 0, 20, 20));
    }
    ASSERT_EQ(opened.skipped.size(), 1);
    EXPECT_TRUE(opened.skipped[0].contains("\u201Cassets/other.png\u201D would take the project over")) << opened.skipped[0].toStdString();
    // The skipped asset stays among the kept files, so a later save carries it along.
    EXPECT_EQ(opened.kept.files, QStringList{"assets/other.png"});

    // With the usual limits everything opens.
    EXPECT_EQ(PP::readPackage(PP::locate(package)).imageLayers.size(), 41u);
}
