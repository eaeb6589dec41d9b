#pragma once
// The print lab's state: paper, cell layout, trim guides and the status line,
// and its print and save actions. Owned by the root state; the screen puts
// the fields back to their first values each time it is shown.

#include "app/formats/model/StudioFormats.h"
#include "app/formats/ops/FormatsModel.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"

#include <QString>

#include <functional>
#include <variant>

class ShellRequests;

enum class PrintCellMode { cellSize, tile, oneByOne };

template <>
struct EnumTraits<PrintCellMode> {
    static std::span<const EnumCase<PrintCellMode>> cases();
    static constexpr bool hasSystemImage = false;
};

// Cells per row and per column.
int cellsPerSide(PrintCellMode mode);

class PrintLabModel : public ObservableObject {
    Q_OBJECT
public:
    PrintLabModel(FormatsModel& formats, ShellRequests& shell, QObject* parent = nullptr);

    static QString initialMessage() { return QStringLiteral("Print Lab \u00B7 use Print\u2026 for the system printer dialog"); }

    Published<QString> paper{this, QStringLiteral("A4")};  // "A4", "Letter" or "Laser"
    Published<QString> message{this, initialMessage()};
    Published<PrintCellMode> cellMode{this, PrintCellMode::oneByOne};
    Published<bool> cutBorder{this, true};

    void resetToInitial();

    FormatsModel& formats() const { return formats_; }
    bool hasPhoto() const;
    bool hasPreview() const;

    // The editor's print panel; the status line follows the editor's outcome.
    void print();
    // The chosen paper with the photo fitted on it (1×1) or in its grid.
    void savePhotoPDF();
    // A PDF of the design page; an empty page gets the tray's cut sheet first.
    void laserDesignToPDFX();
    void trayToGCode();
    void openFormatsHub();

    // Save panel, then the file written for the print dimension of the kind.
    void exportPrint(StudioFormatKind kind);

private:
    // Writes the "Saved …" status once the file landed, or the failure.
    std::function<void(const std::variant<FormatsModel::Written, QString>&)> savedReport(StudioFormatKind kind);

    FormatsModel& formats_;
    ShellRequests& shell_;
    bool followEditorStatus_ = false;
};
