#pragma once
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

// The file panels the GIF screen shows; tests replace them.
struct GIFPanels {
    std::function<QList<QUrl>(QWidget*)> openPhotos;
    std::function<std::optional<QUrl>(QWidget*)> openMovie;
    std::function<std::optional<QUrl>(QWidget*)> chooseFolder;
    std::function<std::optional<QUrl>(QWidget*)> saveGIF;

    // The standard dialogs.
    static GIFPanels standard();
};
