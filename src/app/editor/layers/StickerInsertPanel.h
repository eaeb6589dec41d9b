#pragma once
#include "app/library/ContentLibrary.h"

#include <QWidget>

class EditorScreen;
class ImageEditorViewModel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class StickerGridView;

// The STICKER category: the user's own stickers (import, main sticker, the
// strip) and the items of one built-in sticker pack, each placed on the photo
// as a new image layer. The pack choice lives only as long as the panel.
class StickerInsertPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double centreX = 0.5, centreY = 0.55;
    static constexpr double scale = 0.22;
    static constexpr int placedSize = 256;
    static constexpr int thumbnailSize = 52;
    static constexpr int gridLimit = 120;

    // `store` defaults to the program's shared sticker store.
    explicit StickerInsertPanel(EditorScreen& appModel, QWidget* parent = nullptr, UserStickerStore* store = nullptr);

    // The first sticker pack of the catalogue, else "pearl-patterns".
    static QString initialPackID();
    // The catalogue pack with that id, else the stand-by "Pearl Patterns" pack.
    static ContentPack packFor(const QString& id);
    // The catalogue's sticker packs, in catalogue order.
    static std::vector<ContentPack> stickerPacks();

    const QString& packID() const { return packID_; }
    void setPackID(const QString& id);
    ContentPack currentPack() const { return packFor(packID_); }

    // The actions behind a grid cell, a strip button, "Place Main" and "Open Library".
    void placeItem(int index);
    void placeUserSticker(const UserSticker& sticker);
    void placeMain();
    void openLibrary();

    UserStickerStore& store() const { return store_; }
    QPushButton* addPNGButton() const { return addPNG_; }
    QPushButton* placeMainButton() const { return placeMain_; }
    QScrollArea* strip() const { return strip_; }
    QList<QPushButton*> stripButtons() const;
    QComboBox* packPicker() const { return packPicker_; }
    QLabel* countLabel() const { return count_; }
    StickerGridView* grid() const { return grid_; }
    QPushButton* openLibraryButton() const { return openLibrary_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildStrip();
    void showPack();
    void place(const QImage& picture);

    EditorScreen& appModel_;
    ImageEditorViewModel& editor_;
    UserStickerStore& store_;
    QString packID_;
    std::vector<UserSticker> stripStickers_;
    QPushButton* addPNG_ = nullptr;
    QPushButton* placeMain_ = nullptr;
    QScrollArea* strip_ = nullptr;
    QWidget* stripRow_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    QComboBox* packPicker_ = nullptr;
    QLabel* count_ = nullptr;
    StickerGridView* grid_ = nullptr;
    QPushButton* openLibrary_ = nullptr;
};
