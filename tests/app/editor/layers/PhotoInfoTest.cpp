/*
 * Tests photo-information features. Metadata fields are formatted into tokens, and the "dash"
 * string stands for a missing value. Tokens are inserted into the text overlay or into the text
 * layer being edited. The tests also cover the image information line and summary, clipboard copy
 * and paste, and the layer menu's Metadata submenu. withTags builds a token source in memory with
 * a fixed name and size. taggedJpeg writes a real JPEG carrying the tags, and the PhotoInfo
 * fixture opens it in an editor driven by a manual clock.
 */
#include <functional>
#include "TestPaths.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/layers/MetadataTokens.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageMetadata.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextOverlaySettings.h"
#include "app/editor/text/TextPart.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using F = ExifInsertField;
using Tags = std::vector<std::pair<const char*, const char*>>;

const QString dash = QString(QChar(0x2014));

// The fixed name "P.jpg" and size 4032×3024 give the filename, name-only, extension and width
// tokens known values when no tags set them.
MetadataTokenSource withTags(const Tags& tags) {
    codecs::ImageFileProperties file;
    for (const auto& [key, value] : tags) file.metadata.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    MetadataTokenSource source;
    source.file = file;
    source.documentName = QStringLiteral("P.jpg");
    source.imagePixelSize = QSizeF(4032, 3024);
    return source;
}

// A JPEG of a plain colour with the given tags, as a camera would write it.
QByteArray taggedJpeg(int w, int h, const Tags& tags) {
    // The JPEG is encoded first, and the tags are then written into the encoded bytes. That needs
    // a round trip from QByteArray to a byte vector and back.
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    codecs::ImageMetadata metadata;
    for (const auto& [key, value] : tags) metadata.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    std::vector<std::uint8_t> encoded(bytes.begin(), bytes.end());
    metadata.writeInto(encoded);
    return QByteArray(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
}

struct TokenCase {
    const char* name;
    Tags tags;
    F field;
    QString expected;
};

}  // namespace

TEST(MetadataTokens, ValuesFollowTheirFormats) {
    const Tags date{{"Exif.Photo.DateTimeOriginal", "2023:07:14 09:05:33"}};
    const Tags plainDate{{"Exif.Image.DateTime", "20230714"}};
    const std::vector<TokenCase> cases = {
        {"date", date, F::date, "[2023-07-14]"},
        {"date and time", date, F::dateTime, "[2023-07-14 09:05:33]"},
        {"year", date, F::year, "[2023]"},
        {"month", date, F::month, "[07]"},
        {"day", date, F::day, "[14]"},
        {"date without colons", plainDate, F::date, "[20230714]"},
        {"year without colons", plainDate, F::year, "[20230714]"},
        {"month without colons", plainDate, F::month, dash},
        {"day without colons", plainDate, F::day, dash},
        {"no date at all", {}, F::date, dash},
        {"shutter 1/250", {{"Exif.Photo.ExposureTime", "4/1000"}}, F::shutterSec, "(1/250 s)"},
        {"shutter short", {{"Exif.Photo.ExposureTime", "4/1000"}}, F::shutterShort, "(1/250)"},
        {"shutter 0.3", {{"Exif.Photo.ExposureTime", "3/10"}}, F::shutterSec, "(1/3 s)"},
        {"shutter 0.6 rounds to 1/2", {{"Exif.Photo.ExposureTime", "6/10"}}, F::shutterSec, "(1/2 s)"},
        {"shutter 2 s", {{"Exif.Photo.ExposureTime", "2/1"}}, F::shutterSec, "(2.0 s)"},
        {"shutter too short for an integer", {{"Exif.Photo.ExposureTime", "1/2147483647"}}, F::shutterSec,
         "(1/2147483647 s)"},
        {"shutter over zero", {{"Exif.Photo.ExposureTime", "1/0"}}, F::shutterSec, dash},
        {"f-number 8", {{"Exif.Photo.FNumber", "8/1"}}, F::apertureSlash, "(f/8)"},
        {"f-number 2.8", {{"Exif.Photo.FNumber", "28/10"}}, F::apertureSlash, "(f/2.8)"},
        {"aperture F", {{"Exif.Photo.FNumber", "28/10"}}, F::apertureF, "(F2.8)"},
        {"aperture fancy", {{"Exif.Photo.FNumber", "8/1"}}, F::apertureFancy, QString::fromUtf8("(ƒ/8)")},
        {"aperture value without f-number", {{"Exif.Photo.ApertureValue", "5/1"}}, F::apertureSlash, "(f/5)"},
        {"focal mm", {{"Exif.Photo.FocalLength", "235/10"}}, F::focalMM, "(24 mm)"},
        {"focal", {{"Exif.Photo.FocalLength", "235/10"}}, F::focalRaw, "(24)"},
        {"focal 1dp mm", {{"Exif.Photo.FocalLength", "235/10"}}, F::focalOneDecimalMM, "(23.5 mm)"},
        {"focal 1dp", {{"Exif.Photo.FocalLength", "235/10"}}, F::focalOneDecimal, "(23.5)"},
        {"bias", {{"Exif.Photo.ExposureBiasValue", "-3333/10000"}}, F::exposureEV, "(-0.33 EV)"},
        {"bias zero", {{"Exif.Photo.ExposureBiasValue", "0/1"}}, F::exposureEVRaw, "(0.00)"},
        {"flash 16", {{"Exif.Photo.Flash", "16"}}, F::flash, "(No Flash)"},
        {"flash 25", {{"Exif.Photo.Flash", "25"}}, F::flash, "(Flash)"},
        {"flash upper", {{"Exif.Photo.Flash", "25"}}, F::flashUpper, "(FLASH)"},
        {"flash lower", {{"Exif.Photo.Flash", "25"}}, F::flashLower, "(flash)"},
        {"no flash lower", {{"Exif.Photo.Flash", "0"}}, F::flashLower, "(no flash)"},
        {"ISO list", {{"Exif.Photo.ISOSpeedRatings", "200 400"}}, F::isoLabeled, "(ISO 200)"},
        {"ISO raw", {{"Exif.Photo.ISOSpeedRatings", "200"}}, F::isoRaw, "(200)"},
        {"white balance manual", {{"Exif.Photo.WhiteBalance", "1"}}, F::whiteBalance, "[Manual]"},
        {"white balance auto", {{"Exif.Photo.WhiteBalance", "0"}}, F::whiteBalance, "[Auto]"},
        {"metering", {{"Exif.Photo.MeteringMode", "5"}}, F::metering, "[5]"},
        {"make", {{"Exif.Image.Make", "Maker"}}, F::make, "[Maker]"},
        {"artist from IPTC", {{"Iptc.Application2.Byline", "Ann"}}, F::artist, "[Ann]"},
        {"copyright from TIFF first", {{"Exif.Image.Copyright", "A"}, {"Iptc.Application2.Copyright", "B"}},
         F::copyright, "[A]"},
        {"lens missing", {}, F::lens, dash},
        {"width from the editor", {}, F::width, "[4032]"},
        {"file name", {}, F::filename, "[P.jpg]"},
        {"name only", {}, F::nameOnly, "[P]"},
        {"extension", {}, F::fileExtension, "[.jpg]"},
    };
    // Each case builds a fresh source, so no tags leak from one case to the next.
    for (const TokenCase& c : cases)
        EXPECT_EQ(metadataTokenValue(c.field, withTags(c.tags)), c.expected) << c.name;
}

TEST(MetadataTokens, NoPhotoAndNumbersWithoutAnIntegerForm) {
    // A default source has no photo. The two name tokens then read "[No Image]", while the
    // extension, width and tag tokens give the dash.
    const MetadataTokenSource none;
    EXPECT_EQ(metadataTokenValue(F::filename, none), "[No Image]");
    EXPECT_EQ(metadataTokenValue(F::nameOnly, none), "[No Image]");
    EXPECT_EQ(metadataTokenValue(F::fileExtension, none), dash);
    EXPECT_EQ(metadataTokenValue(F::width, none), dash);
    EXPECT_EQ(metadataTokenValue(F::make, none), dash);

    MetadataTokenSource huge = withTags({});
    // A width of 1e300 has no integer form and a NaN height has no value, so both give the dash
    // instead of a number.
    huge.imagePixelSize = QSizeF(1e300, std::nan(""));
    EXPECT_EQ(metadataTokenValue(F::width, huge), dash);
    EXPECT_EQ(metadataTokenValue(F::height, huge), dash);
}

TEST(MetadataTokens, RawValuesAreExactAndInOrder) {
    // All 37 fields must round-trip through their raw strings. The lookup is exact, so a lowercase
    // name or a trailing space finds nothing.
    ASSERT_EQ(allExifInsertFields().size(), 37u);
    EXPECT_EQ(rawValue(F::apertureFancy), QString::fromUtf8("Aperture ƒ/"));
    EXPECT_EQ(rawValue(F::dateTime), "Date & Time");
    for (F f : allExifInsertFields()) EXPECT_EQ(exifInsertFieldFromRaw(rawValue(f)), f);
    EXPECT_FALSE(exifInsertFieldFromRaw("date"));
    EXPECT_FALSE(exifInsertFieldFromRaw("FLASH "));
}

class PhotoInfo : public ::testing::Test {
protected:
    // The temporary directory must be valid before any tagged file is written into it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        editor = std::make_unique<ImageEditorViewModel>(clock);
    }
    void openTagged(const QString& name, int w, int h, const Tags& tags) {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(taggedJpeg(w, h, tags));
        f.close();
        // hasImage is asserted only after waitUntilIdle, so the check sees the finished load and
        // not just the accepted request.
        ASSERT_TRUE(editor->openImage(QUrl::fromLocalFile(path)));
        editor->waitUntilIdle();
        ASSERT_TRUE(editor->hasImage());
    }
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<ImageEditorViewModel> editor;
};

TEST_F(PhotoInfo, TokensFromTheOpenedJpegAreAppendedWithASpace) {
    openTagged("P.jpg", 64, 48,
               {{"Exif.Photo.DateTimeOriginal", "2023:07:14 09:05:33"},
                {"Exif.Image.Model", "M"},
                {"Exif.Photo.FNumber", "28/10"}});
    ImageEditorViewModel& e = *editor;
    // The overlay text is cleared first, which shows that even the first token gets a leading
    // space: " [M]".
    e.text().textOverlay.mutate([](TextOverlaySettings& s) { s.text.clear(); });
    insertExifField(e, F::model);
    EXPECT_EQ(e.text().textOverlay.get().text, " [M]");
    EXPECT_EQ(e.statusText.get(), "Inserted Model: [M]");
    insertExifField(e, F::date);
    insertExifField(e, F::apertureSlash);
    insertExifField(e, F::width);
    // For this JPEG the colour space token reads [RGB]. No lens is tagged, so the lens token gives
    // the dash, and the status repeats it.
    insertExifField(e, F::colorSpace);
    insertExifField(e, F::lens);
    EXPECT_EQ(e.text().textOverlay.get().text,
              QStringLiteral(" [M] [2023-07-14] (f/2.8) [64] [RGB] ") + dash);
    EXPECT_EQ(e.statusText.get(), QStringLiteral("Inserted Lens: ") + dash);
    // A free token is appended straight after the dash with no space, and the status names the
    // token itself.
    insertMetadataToken(e, QStringLiteral("#1"));
    EXPECT_TRUE(e.text().textOverlay.get().text.endsWith(dash + "#1"));
    EXPECT_EQ(e.statusText.get(), "Inserted #1");
}

TEST_F(PhotoInfo, ATokenGoesIntoTheTextLayerBeingEdited) {
    openTagged("P.jpg", 32, 32, {{"Exif.Image.Make", "Maker"}});
    ImageEditorViewModel& e = *editor;
    CanvasTextLayer layer;
    layer.text = QStringLiteral("Hi");
    // With a text layer active, the token goes into that layer. The layer list, the active layer
    // and the overlay then all carry "Hi [Maker]".
    LayerOps::updateActiveTextLayer(e, layer);
    insertExifField(e, F::make);
    ASSERT_EQ(e.text().textLayers.get().size(), 1u);
    EXPECT_EQ(e.text().textLayers.get()[0].text, "Hi [Maker]");
    EXPECT_EQ(e.text().activeTextLayer.get()->text, "Hi [Maker]");
    EXPECT_EQ(e.text().textOverlay.get().text, "Hi [Maker]");
}

TEST_F(PhotoInfo, InformationLineAndSummary) {
    ImageEditorViewModel& e = *editor;
    // Without an image, the info line and summary fall back to "No Image" and 0×0. The colour
    // space is marked as an estimate, and that mark disappears once a real file is open.
    showImageInfo(e);
    EXPECT_EQ(e.statusText.get(), QStringLiteral("No Image · 0×0 · sRGB (estimate)"));
    EXPECT_EQ(imageInfoSummary(e, std::nullopt), QStringLiteral("No Image\n0×0 px\nColor space: sRGB (estimate)"));

    openTagged("P.jpg", 40, 30, {});
    showImageInfo(e);
    EXPECT_EQ(e.statusText.get(), QStringLiteral("P.jpg · 40×30 · sRGB"));
    EXPECT_EQ(imageInfoSummary(e, QUrl::fromLocalFile(dir.filePath("P.jpg"))),
              QStringLiteral("P.jpg\n40×30 px\nColor space: sRGB"));
    // A file that is no picture falls back to the open photo.
    EXPECT_EQ(imageInfoSummary(e, QUrl::fromLocalFile(dir.filePath("none.jpg"))),
              QStringLiteral("P.jpg\n40×30 px\nColor space: sRGB"));
}

TEST_F(PhotoInfo, ClipboardCopyAndPaste) {
    ImageEditorViewModel& e = *editor;
    // With nothing loaded, copying only reports that there is nothing to copy.
    copyImageToClipboard(e);
    EXPECT_EQ(e.statusText.get(), "Nothing to copy");

    QGuiApplication::clipboard()->setText(QStringLiteral("only words"));
    e.createBlankCanvas(30, 20, true);
    // Text-only clipboard content leaves the 30×20 canvas untouched.
    pasteImageFromClipboard(e);
    EXPECT_EQ(e.statusText.get(), "Clipboard has no image");
    EXPECT_EQ(e.imagePixelSize(), QSizeF(30, 20));

    // Copying is expected to succeed only once a preview image has been rendered and the editor is
    // idle.
    e.renderPreviewImmediately();
    e.waitUntilIdle();
    ASSERT_TRUE(e.previewImage.get());
    copyImageToClipboard(e);
    EXPECT_EQ(e.statusText.get(), "Copied to clipboard");
    const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(copied.size(), QSize(30, 20));

    QImage other(12, 9, QImage::Format_RGB32);
    other.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(other);
    // Pasting replaces the document with the 12×9 clipboard image, and the file is given a name
    // starting with "paste-".
    pasteImageFromClipboard(e);
    e.waitUntilIdle();
    EXPECT_EQ(e.statusText.get(), "Pasted from clipboard");
    EXPECT_EQ(e.imagePixelSize(), QSizeF(12, 9));
    EXPECT_TRUE(e.fileName().startsWith("paste-"));
}

TEST(LayerMenuMetadata, EveryFieldInsertsItsToken) {
    // The canvas registrations are made before the layer menu is filled from the registry. An
    // image layer is added first.
    CanvasRegistrations::registerAll();
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& e = *app.editor;
    e.createBlankCanvas(200, 100, true);
    QImage pic(20, 10, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(LayerOps::addImageLayer(e, pic, QPointF(0.5, 0.5), 0.3));
    QMenu menu;
    ContextMenuRegistry::fill(ContextMenuRegistry::Menu::layer, menu, app.editorScreen());
    QMenu* metadata = nullptr;
    for (QAction* a : menu.actions())
        if (a->text() == "Metadata") metadata = a->menu();
    ASSERT_TRUE(metadata);
    // The fields sit in the menu and its submenus, dividers aside.
    QList<QAction*> fields;
    // A std::function is used so the lambda can call itself on nested submenus. Actions are
    // collected depth-first, which fixes the indices checked below.
    const std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) collect(a->menu());
            else fields.push_back(a);
        }
    };
    collect(metadata);
    ASSERT_EQ(fields.size(), 37);
    EXPECT_EQ(fields[23]->text(), QString::fromUtf8("Aperture (ƒ/#)"));
    // In Qt action text "&&" displays as a literal ampersand, whereas a single "&" would mark a
    // mnemonic.
    EXPECT_EQ(fields[1]->text(), "Date && Time");  // shown as written, not as a mnemonic
    e.text().textOverlay.mutate([](TextOverlaySettings& s) { s.text = QStringLiteral("A"); });
    // Index 5 is Filename, and the token is appended after "A" with a space.
    fields[5]->trigger();  // Filename of a blank canvas
    EXPECT_EQ(e.statusText.get(), QStringLiteral("Inserted Filename: [") + e.fileName() + "]");
    EXPECT_EQ(e.text().textOverlay.get().text, QStringLiteral("A [") + e.fileName() + "]");

    metadata->adjustSize();
    const QImage shot = metadata->grab().toImage();
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    shot.save(TestPaths::buildDir() + QStringLiteral("/screenshots/layers-metadata-menu.png"));
    // With 37 entries and their submenus, the menu must be more than 200 px tall.
    EXPECT_GT(shot.height(), 20 * 10);
}
