#pragma once
// The design module's screen: the toolbox column, the property bar over the
// artboard and the status strip, and the inspector column. It keeps no
// design state; on appearing it gives an untouched, empty page the laser-bed size.

#include "app/design/export/LaserExportManager.h"
#include "app/design/model/DesignUnits.h"
#include "app/design/view/CircuitWorkbenchSection.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class DesignArtboard;
class DesignInspector;
class DesignPhotoCache;
class DesignPropertyBar;
class DesignToolboxColumn;
class DesignViewModel;
class EditorScreen;
class QLabel;

class DesignModuleView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        EditorScreen* backdrop = nullptr;                     // whose backdrop the artboard stands on
        DesignPhotoCache* photos = nullptr;
        std::function<std::optional<QUrl>()> choosePhoto;     // the open panel; none when cancelled
        // The save panel of a laser export; none when cancelled.
        std::function<std::optional<QString>(LaserExportManager::Format)> chooseLaserFile;
        CircuitWorkbenchSection::Hooks workbench;
        // Asked before a page with objects is replaced; true replaces it.
        std::function<bool(int objectCount)> confirmReplace;
    };
    DesignModuleView(DesignViewModel& design, Services services, QWidget* parent = nullptr);

    DesignArtboard* artboard() const { return artboard_; }
    DesignInspector* inspector() const { return inspector_; }
    DesignToolboxColumn* toolbox() const { return toolbox_; }
    DesignPropertyBar* propertyBar() const { return propertyBar_; }
    QLabel* statusStrip() const { return status_; }
    // A new page of the preset, after asking when the page holds objects.
    void newPage(DesignPagePreset preset);
    void setConfirmReplace(std::function<bool(int objectCount)> confirm) { services_.confirmReplace = std::move(confirm); }

    static QString replaceQuestion(int objectCount);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refreshStatus();

    DesignViewModel& design_;
    Services services_;
    DesignToolboxColumn* toolbox_ = nullptr;
    DesignPropertyBar* propertyBar_ = nullptr;
    DesignArtboard* artboard_ = nullptr;
    DesignInspector* inspector_ = nullptr;
    QLabel* status_ = nullptr;
};
