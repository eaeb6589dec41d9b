#pragma once
// The right column of the design screen: page commands, the circuit
// workbench slot, the measurement kit with grid and guide controls, one
// export button per laser format, alignment and distribution, and the tool
// line. It keeps no state: every control reads or calls the design state.

#include "app/design/export/LaserExportManager.h"
#include "app/design/model/DesignUnits.h"
#include "app/design/view/CircuitWorkbenchSection.h"

#include <QScrollArea>
#include <QUrl>

#include <functional>
#include <optional>

class DesignViewModel;
class NumberField;
class QCheckBox;
class QLabel;
class QVBoxLayout;

class DesignInspector : public QScrollArea {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(DesignPagePreset)> newPage;       // asks first when the page holds objects
        std::function<std::optional<QUrl>()> choosePhoto;    // the open panel; none when cancelled
        // The save panel of a laser export: the chosen file, none when cancelled.
        std::function<std::optional<QString>(LaserExportManager::Format)> chooseLaserFile;
        CircuitWorkbenchSection::Hooks workbench;
    };
    DesignInspector(DesignViewModel& design, Actions actions, QWidget* parent = nullptr);

    // Where the circuit workbench rows go, between the page commands and the
    // measurement kit.
    QVBoxLayout* workbenchSlot() const { return workbenchSlot_; }
    CircuitWorkbenchSection* workbench() const { return workbench_; }
    // The column's own rows, top to bottom: the text each shows.
    QStringList rowTexts() const;
    void refresh();

private:
    QWidget* add(QWidget* row);

    DesignViewModel& design_;
    Actions actions_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* workbenchSlot_ = nullptr;
    CircuitWorkbenchSection* workbench_ = nullptr;
    std::vector<QWidget*> rows_;
    NumberField* scaleMM_ = nullptr;
    NumberField* gridMM_ = nullptr;
    QCheckBox* snap_ = nullptr;
    QCheckBox* grid_ = nullptr;
    QCheckBox* rulers_ = nullptr;
    QLabel* guides_ = nullptr;
    QLabel* toolLine_ = nullptr;
};
