/*
 * Keeps the library screen's state as published values that views observe: which catalogue pack is
 * chosen, whether the user's own stickers show instead, and the items for the grid. choose sets
 * that state and then calls reload, which either re-reads the sticker store or asks the asset
 * factory for the pack's items. placeItem and placeSticker turn a pack item or a stored sticker
 * into an image on the open photo, then bring the editor module forward.
 */
#include "app/library/ops/LibraryBrowser.h"

#include "app/core/PhotoPlacement.h"
#include "app/core/ShellRequests.h"

namespace {

// Id of the pseudo-pack for the user's stickers; isMyStickers recognises a pack by this id alone.
const QString kMyStickersID = QStringLiteral("__my_stickers__");

}  // namespace

LibraryBrowser::LibraryBrowser(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell)
    : store_(store), photo_(photo), shell_(shell) {}

ContentPack LibraryBrowser::myStickersEntry() {
    return {kMyStickersID, QStringLiteral("My Stickers"), ContentPack::Kind::sticker, 0,
            QStringLiteral("star.square.on.square"), 0};
}

bool LibraryBrowser::isMyStickers(const ContentPack& pack) { return pack.id == kMyStickersID; }

// While the user's stickers show, selectedPack still holds the last catalogue pack, so the
// synthetic entry is returned in its place.
ContentPack LibraryBrowser::selection() const { return showMyStickers.get() ? myStickersEntry() : selectedPack.get(); }

void LibraryBrowser::choose(const ContentPack& pack) {
    if (isMyStickers(pack)) {
        showMyStickers = true;
    } else {
        showMyStickers = false;
        selectedPack = pack;
    }
    reload();
}

void LibraryBrowser::reload() {
    if (showMyStickers.get()) {
        store_.reload();
        // The grid's items are emptied; the sticker page reads its list from the store instead.
        items = {};
    } else {
        items = ContentAssetFactory::items(selectedPack.get());
    }
}

void LibraryBrowser::placeItem(const ContentItem& item) {
    // The item is rendered at placedSize (256) with the pack in selectedPack, and that pack's kind
    // decides between a new layer and a cover.
    const ContentPack pack = selectedPack.get();
    const QImage picture = ContentAssetFactory::previewImage(item, pack, placedSize);
    if (pack.kind == ContentPack::Kind::sticker) {
        // Added at the relative point (0.5, 0.5) with stickerScale 0.22.
        photo_.addImageLayer(picture, QPointF(0.5, 0.5), stickerScale);
    } else if (!photo_.coverPhoto(picture)) {
        return;  // no photo to cover: the library stays
    }
    showEditor();
}

void LibraryBrowser::placeSticker(const UserSticker& sticker) {
    const QImage picture = store_.image(sticker);
    // A null image places nothing and leaves the library in front.
    if (picture.isNull()) return;
    photo_.addImageLayer(picture, QPointF(0.5, 0.5), stickerScale);
    showEditor();
}

void LibraryBrowser::showEditor() {
    // The module is switched only when another one is current, so repeated placements don't
    // re-show the editor.
    if (shell_.currentModule() != AppModule::editor) shell_.showModule(AppModule::editor);
}
