/*
 * Declares the GIF creator screen widget. It stores the file panel hooks and the tick timer by
 * value, holds pointers to its child widgets, and tracks the two sheets with QPointer. The
 * accessors return these pointers directly.
 */
#pragma once
#include "app/gif/view/GIFPanels.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class GIFCreatorViewModel;
class GIFBrowserColumn;
class GIFFrameStrip;
class GIFSettingsPanel;
class GIFStageView;
class QDialog;
class QLabel;
class QMenu;

// The GIF creator's screen: browser, strip and stage, settings. All state is
// in the model, which outlives the screen.
class GIFModuleView : public QWidget {
    Q_OBJECT
public:
    GIFModuleView(GIFCreatorViewModel& model, GIFPanels panels, QWidget* parent = nullptr);

    GIFStageView* stage() const { return stage_; }
    GIFFrameStrip* strip() const { return strip_; }
    GIFSettingsPanel* settings() const { return settings_; }
    GIFBrowserColumn* browser() const { return browser_; }
    QLabel* statusLine() const { return status_; }
    // Null while no duration sheet is open, because the sheet deletes itself on close and the
    // QPointer clears.
    QDialog* durationSheet() const { return durationSheet_; }
    QDialog* transitionSheet() const { return transitionSheet_; }

    void addPhotos();
    void importMovie();
    void saveGIF();
    void fillFrameMenu(QMenu& menu, int index);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void refresh();

    GIFCreatorViewModel& model_;
    // Any of the hooks may be empty; addPhotos, importMovie, saveGIF and the browser's folder
    // request each check their hook first.
    GIFPanels panels_;
    GIFBrowserColumn* browser_;
    GIFFrameStrip* strip_;
    GIFStageView* stage_;
    QLabel* status_;
    GIFSettingsPanel* settings_;
    QTimer timer_;
    // QPointer rather than a raw pointer, because each sheet deletes itself on close and refresh
    // must see that as "no sheet".
    QPointer<QDialog> durationSheet_;
    QPointer<QDialog> transitionSheet_;
};
