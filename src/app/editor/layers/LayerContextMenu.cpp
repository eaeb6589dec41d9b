/*
 * Builds the right-click menu for image and text layers and supplies the helpers its commands
 * call. fill lays out the entries in a fixed order through LayerMenuEntries, so each entry runs a
 * registered command by its LayerCommandID. Only the boundary entry's title and the Opacity
 * submenu depend on the editor's state when the menu is built. The Metadata submenu is made from
 * kMetadata, paired by position with allExifInsertFields(), and inserts the chosen field into the
 * text. boundaryTitle, toggleBoundary and copyToClipboard read the active layer afresh each time
 * they run, and do nothing when the screen has no editor.
 */
#include "app/editor/layers/LayerContextMenu.h"

#include "app/editor/session/EditorScreen.h"
#include "app/editor/layers/ExifInsertField.h"
#include "app/editor/layers/LayerCommandIDs.h"
#include "app/editor/layers/LayerMenuEntries.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextTemplateStore.h"
#include "platform/imaging/RenderContext.h"
#include "platform/system/Pasteboard.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

namespace LayerContextMenu {
namespace {

// The photo's metadata fields the text can take, in menu order; "" opens a
// submenu of that title for the entries that follow, "-" is a divider.
struct MetadataEntry {
    // Submenu name, or "-" for a divider; an empty name puts the entry straight into the Metadata
    // menu itself.
    const char* group;
    // The text shown on the entry; dividers ignore it.
    const char* title;
};
// Non-divider entries are matched to allExifInsertFields() by their rank among non-divider
// entries, so this order has to follow that list's order.
constexpr MetadataEntry kMetadata[] = {
    {"Date Picture Taken", "Date"}, {"Date Picture Taken", "Date & Time"}, {"Date Picture Taken", "Year"},
    {"Date Picture Taken", "Month"}, {"Date Picture Taken", "Day"},
    {"Filename", "Filename"}, {"Filename", "Name only"}, {"Filename", "Extension"},
    {"-", ""},
    {"", "Camera Make"}, {"", "Camera Model"}, {"", "Lens Model"},
    {"More", "Software"}, {"More", "Artist"}, {"More", "Copyright"}, {"More", "Image Width"},
    {"More", "Image Height"}, {"More", "Orientation"}, {"More", "Color Space"}, {"More", "White Balance"},
    {"More", "Metering Mode"}, {"More", "Exposure Program"},
    {"-", ""},
    {"", "Aperture (F#)"}, {"", "Aperture (f/#)"}, {"", "Aperture (ƒ/#)"}, {"", "Shutter Speed (… s)"},
    {"", "Shutter Speed"}, {"", "ISO Speed Rating (ISO …)"}, {"", "ISO Speed Rating"}, {"", "Focal Length (… mm)"},
    {"", "Focal Length"}, {"", "Focal Length (…0 mm)"}, {"", "Focal Length (1 dp)"},
    {"", "Exposure Compensation (… EV)"}, {"", "Exposure Compensation"}, {"", "Flash"}, {"", "Flash (UPPER)"},
    {"", "Flash (lower)"},
};

// A divider adds a separator and uses no field; every other entry takes the next field. If the
// fields run out first, the remaining entries are left out, and fields beyond the last entry get
// no entry.
void addMetadata(QMenu& into, ImageEditorViewModel* e) {
    // The menu can outlive the view model; a chosen entry then finds the pointer empty and does
    // nothing.
    QPointer<ImageEditorViewModel> editor(e);
    // Submenus by name, made on the first entry that names them, so each appears where its group
    // first occurs and later entries of that name join it.
    QHash<QString, QMenu*> groups;
    // The menu lists the fields in their declaration order.
    const std::vector<ExifInsertField>& fields = allExifInsertFields();
    // Index of the next field to hand out; only non-divider entries advance it.
    size_t next = 0;
    for (const MetadataEntry& m : kMetadata) {
        const QString group = QString::fromUtf8(m.group);
        if (group == QLatin1String("-")) {
            into.addSeparator();
            continue;
        }
        QMenu* target = &into;
        if (!group.isEmpty()) {
            if (!groups.contains(group)) groups.insert(group, into.addMenu(group));
            target = groups.value(group);
        }
        if (next >= fields.size()) break;
        const ExifInsertField field = fields[next++];
        // "Date & Time" is shown as written, not as a mnemonic.
        const QString title = QString::fromUtf8(m.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The view model is the connection's context object, so Qt drops the connection when it is
        // destroyed; the field is copied into the handler and does not depend on the vector.
        QObject::connect(target->addAction(title), &QAction::triggered, e, [editor, field] {
            if (editor) insertExifField(*editor, field);
        });
    }
}

// Renders the layer's stored pixels over their full extent to an ARGB32 QImage. A layer with no
// pixels, or a failed render, gives a null QImage, which copyToClipboard takes as nothing to copy.
QImage layerPicture(const ImageEditorViewModel& e, const CanvasImageLayer& layer) {
    QImage picture;
    if (layer.pixels.isEmpty()) return picture;
    const imaging::Image image = layer.pixels.image();
    if (!e.processor.context()->renderToARGB32(image, image.extent(), picture)) return QImage();
    return picture;
}

}  // namespace

// Counting starts at the number of saved names plus one and rises until a name is free, compared
// without case. Example: saved {"Text 3", "text 4"} starts at 3, finds both taken and returns
// "Text 5". The loop ends because the list is finite.
QString proposedTemplateName(const QStringList& saved) {
    for (qsizetype n = saved.size() + 1;; ++n) {
        const QString name = QStringLiteral("Text %1").arg(n);
        if (!saved.contains(name, Qt::CaseInsensitive)) return name;
    }
}

// The menu calls this once while it is being built, so the title shows the state at the moment the
// menu opened.
QString boundaryTitle(const EditorScreen& app) {
    const ImageEditorViewModel* e = app.editor;
    bool shown = false;
    // The title reads Hide when the active image layer shows its boundary or when the active text
    // layer does; an image layer that hides its boundary does not stop the text layer from being
    // checked.
    if (e) {
        if (const auto image = LayerOps::activeImageLayer(*e); image && image->showBoundary)
            shown = true;
        else if (const auto& text = e->text().activeTextLayer.get(); text && text->showBoundary)
            shown = true;
    }
    return shown ? QStringLiteral("Hide Boundary") : QStringLiteral("Show Boundary");
}

// Only one layer changes: the active image layer if there is one, else the active text layer. Both
// getters hand back copies, so the flipped flag has to be written back through the update calls or
// nothing changes.
void toggleBoundary(EditorScreen& app) {
    ImageEditorViewModel* e = app.editor;
    if (!e) return;
    if (std::optional<CanvasImageLayer> image = LayerOps::activeImageLayer(*e)) {
        image->showBoundary = !image->showBoundary;
        LayerOps::updateImageLayer(*e, *image);
    } else if (std::optional<CanvasTextLayer> text = e->text().activeTextLayer.get()) {
        text->showBoundary = !text->showBoundary;
        LayerOps::updateActiveTextLayer(*e, *text);
    }
}

void copyToClipboard(EditorScreen& app) {
    ImageEditorViewModel* e = app.editor;
    if (!e) return;
    // Text comes first here, the reverse of toggleBoundary: with both an active text layer and an
    // active image layer, the text is copied. The status is set even when no clipboard is
    // available.
    if (const auto& text = e->text().activeTextLayer.get()) {
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text->text);
        e->statusText = QStringLiteral("Text copied");
    } else if (const std::optional<CanvasImageLayer> image = LayerOps::activeImageLayer(*e)) {
        const QImage picture = layerPicture(*e, *image);
        if (picture.isNull()) return;  // unreadable pixels: the clipboard stays as it was
        Pasteboard::writeImage(picture);
        e->statusText = QStringLiteral("Image copied");
    }
}

void fill(QMenu& menu, EditorScreen& app, std::optional<QUuid>) {
    ImageEditorViewModel* e = app.editor;
    if (!e) return;
    namespace L = LayerCommandID;
    using LayerMenuEntries::addCommand;
    LayerMenuEntries::addDestructiveCommand(menu, app, L::deleteLayer);
    for (const char* id : {L::duplicate, L::copyToClipboard, L::copyMask, L::mergeAll, L::mergeSelected})
        addCommand(menu, app, id);
    menu.addSeparator();
    addCommand(menu, app, L::toggleBoundary, {}, boundaryTitle(app));
    menu.addSeparator();
    for (const char* id : {L::bringToFront, L::bringForward, L::sendBackward, L::sendToBack}) addCommand(menu, app, id);
    // The Opacity submenu is offered only while an image layer is active at build time.
    if (e->layers().activeImageLayerID->has_value()) {
        QMenu* opacity = menu.addMenu(QStringLiteral("Opacity"));
        for (const char* id : {L::opacity100, L::opacity75, L::opacity50, L::opacity25}) addCommand(*opacity, app, id);
    }
    menu.addSeparator();
    addCommand(menu, app, L::rotateLeft);
    addCommand(menu, app, L::rotateRight);
    QMenu* rotate = menu.addMenu(QStringLiteral("Rotate"));
    for (const char* id : {L::rotate180, L::flipHorizontal, L::flipVertical}) addCommand(*rotate, app, id);
    rotate->addSeparator();
    addCommand(*rotate, app, L::resetRotation);
    menu.addSeparator();
    LayerMenuEntries::addLabel(menu, QStringLiteral("Text:"));
    // The metadata entries are wired straight to the view model rather than through the command
    // registry.
    addMetadata(*menu.addMenu(QStringLiteral("Metadata")), e);
    addCommand(menu, app, L::symbols);
    menu.addSeparator();
    LayerMenuEntries::addLabel(menu, QStringLiteral("Text Template:"));
    addCommand(menu, app, L::saveTemplate);
    addCommand(menu, app, L::loadTemplate);
}

}  // namespace LayerContextMenu
