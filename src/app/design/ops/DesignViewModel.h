#pragma once
#include "app/design/model/DesignTools.h"
#include "platform/observation/Published.h"

#include <QString>

#include <optional>

// The design module's state object: one per run, owned by AppViewModel.
class DesignViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit DesignViewModel(QObject* parent = nullptr);
    ~DesignViewModel() override;

    // The circuit part armed for placing; none when no part is armed.
    Published<std::optional<CircuitKind>> circuitTool{this, std::nullopt};
    // The design module's own one-line status.
    Published<QString> statusText{this, QString()};
    // Machine-readable tag of the last operation ("verb" or "verb:detail").
    Published<QString> lastToolAction{this, QString()};
    // The page of the design document.
    Published<DesignPage> page{this, DesignPage{}};

    // Arms a circuit part for placing and reports it.
    void selectCircuitTool(CircuitKind kind);
    // Replaces the document by an empty page of the preset's size (grid 5 mm,
    // snapping, rulers and grid on) and reports "Blank page <title>".
    void newBlankPage(DesignPagePreset preset = DesignPagePreset::laser300x200);
};
