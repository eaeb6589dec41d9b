#pragma once
// What the library screen shows and does: the chosen pack or the user's own
// stickers, the items of the grid, and placing an item onto the open photo.

#include "app/library/ContentLibrary.h"

class PhotoPlacement;
class ShellRequests;

class LibraryBrowser : public ObservableObject {
    Q_OBJECT
public:
    static constexpr double gridPreviewSize = 128;
    static constexpr double placedSize = 256;
    static constexpr double stickerScale = 0.22;

    LibraryBrowser(UserStickerStore& store, PhotoPlacement& photo, ShellRequests& shell);

    // The "My Stickers" entry of the pack list, never one of the catalogue's packs.
    static ContentPack myStickersEntry();
    static bool isMyStickers(const ContentPack& pack);

    Published<ContentPack> selectedPack{this, ContentLibraryCatalog::packs().front()};
    Published<bool> showMyStickers{this, false};
    Published<std::vector<ContentItem>> items{this, {}};

    UserStickerStore& store() const { return store_; }

    // The entry the list shows selected.
    ContentPack selection() const;
    // Choosing "My Stickers" keeps the last pack for when the user comes back.
    void choose(const ContentPack& pack);
    // The store re-read while the user's stickers show; the pack's items otherwise.
    void reload();

    // A sticker item becomes a layer in the middle of the photo (or the
    // editor says to open one first); a pattern covers the photo as one undo
    // step. Either way the editor comes to the front, except for a pattern
    // with no photo open.
    void placeItem(const ContentItem& item);
    // A sticker file that no longer decodes places nothing.
    void placeSticker(const UserSticker& sticker);

private:
    void showEditor();

    UserStickerStore& store_;
    PhotoPlacement& photo_;
    ShellRequests& shell_;
};
