/*
 * Fills a frame's context menu with fifteen actions in three groups divided by separators. Each
 * action captures the model pointer and the frame index by value when the menu is built. Plain
 * actions call a GIFFrameEdits function directly. Image edits go through GIFFrameEdits::edit with
 * a QImage-to-QImage transform.
 */
#include "app/gif/view/GIFFrameMenu.h"

#include "app/editor/looks/FilterPreset.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/ops/GIFFrameEdits.h"

#include <QMenu>

namespace GIFFrameMenu {

void fill(QMenu& menu, GIFCreatorViewModel& m, int index) {
    GIFCreatorViewModel* model = &m;
    // Labels are passed through escaped: each "&" becomes "&&". For example, "Black & White" then
    // shows as typed instead of marking W as a mnemonic.
    auto item = [&](const QString& title, std::function<void()> run) {
        // A lone "&" in a menu marks the mnemonic; the label shows it as typed.
        QString shown = title;
        // The menu is the context object for the connection, so the slot is tied to the menu's
        // lifetime.
        menu.addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")), &menu, [run] { run(); });
    };
    // Wraps an image transform into an action that applies it to frame `index` through
    // GIFFrameEdits::edit.
    auto edit = [&](const QString& title, std::function<QImage(const QImage&)> t) {
        item(title, [model, index, t] { GIFFrameEdits::edit(*model, index, t); });
    };
    using namespace GIFFrameEdits;
    item(QStringLiteral("Show Info"), [model, index] { showInfo(*model, index); });
    item(QStringLiteral("Remove"), [model, index] { remove(*model, index); });
    item(QStringLiteral("Duplicate"), [model, index] { duplicate(*model, index); });
    item(QStringLiteral("Copy to Clipboard"), [model, index] { copyToClipboard(*model, index); });
    menu.addSeparator();
    item(QStringLiteral("Restore"), [model, index] { restore(*model, index); });
    // A positive angle is labelled clockwise and a negative one counter-clockwise.
    edit(QStringLiteral("Rotate 90\u00b0 CW"), [](const QImage& i) { return rotated(i, 90); });
    edit(QStringLiteral("Rotate 90\u00b0 CCW"), [](const QImage& i) { return rotated(i, -90); });
    menu.addSeparator();
    // Labels and presets pair up as written here, not by name: Sepia uses warm, Bandicoot drama,
    // Black & White noir, and Deepen chrome.
    edit(QStringLiteral("Grayscale"), [](const QImage& i) { return withFilter(i, FilterPreset::mono); });
    edit(QStringLiteral("Sepia"), [](const QImage& i) { return withFilter(i, FilterPreset::warm); });
    edit(QStringLiteral("Bandicoot"), [](const QImage& i) { return withFilter(i, FilterPreset::drama); });
    edit(QStringLiteral("Black & White"), [](const QImage& i) { return withFilter(i, FilterPreset::noir); });
    edit(QStringLiteral("Negative"), [](const QImage& i) { return inverted(i); });
    // Brighten and Darken are the same call with ±0.15.
    edit(QStringLiteral("Brighten"), [](const QImage& i) { return brightened(i, 0.15); });
    edit(QStringLiteral("Darken"), [](const QImage& i) { return brightened(i, -0.15); });
    edit(QStringLiteral("Deepen"), [](const QImage& i) { return withFilter(i, FilterPreset::chrome); });
}

}  // namespace GIFFrameMenu
