/*
 * Builds the formats module's state object and hooks it into the app. The save and PDF panels go
 * into the model when it is made. Registration adds the module's status and view, three flatten
 * commands and the studio's laser exporter. Every registered closure keeps a reference to the
 * model or to its sources, so the model must outlive the registries that call them.
 */
#include "app/formats/FormatsModule.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/view/FormatsModuleView.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <QFileDialog>

namespace {

// Runs a modal picker for one existing PDF. Cancelling, or accepting with nothing chosen, gives
// nullopt; otherwise the result is the first chosen URL.
std::optional<QUrl> openPDFPanel() {
    QFileDialog panel;
    panel.setWindowTitle(QStringLiteral("Choose a PDF to rasterize (first page)"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty()) return std::nullopt;
    return panel.selectedUrls().first();
}

}  // namespace

FormatsModel* makeFormatsModel(const FormatSources& sources, QObject* parent) {
    FormatsModel::Panels panels{
        [](const QString& name, const QString& type, const QString& title) {
            // Name, type and title pass straight through to the save panel, and its third argument
            // is left empty.
            return FileHandlingManager::presentSavePanel(name, type, std::nullopt, title);
        },
        &openPDFPanel};
    return new FormatsModel(sources, std::move(panels), parent);
}

void registerFormatsModule(AppRegistries& registries, FormatsModel& model) {
    registries.modules.registerStatus(AppModule::formats, &model, [&model] { return model.message(); });
    registries.modules.registerView(AppModule::formats,
                                    [&model](QWidget* parent) { return new FormatsModuleView(model, parent); });
    // `s` is a reference into the model, so the command lambdas and the exporter read the model's
    // current studio and design each time they run.
    const FormatSources& s = model.sources();
    registries.commands.add({"studio3d.flattenTop", QStringLiteral("Flatten Top \u2192 Design"), {}, {}, {},
                             [&s](const CommandContext&) { FlattenActions::flattenTopToDesign(s.studio, s.design); }});
    registries.commands.add({"studio3d.flattenBattery", QStringLiteral("Battery Cut Paths \u2192 Design"), {}, {}, {},
                             [&s](const CommandContext&) { FlattenActions::flattenBatteryLaserToDesign(s.studio, s.design); }});
    registries.commands.add({"studio3d.flattenUnfold", QStringLiteral("Unfold Flat-Pack \u2192 Design"), {}, {}, {},
                             [&s](const CommandContext&) { FlattenActions::flattenUnfoldToDesign(s.studio, s.design); }});
    // Picks the laser format by its index in allCases order. An index outside 0 to count − 1, such
    // as −1 or the count itself, does nothing and reports no status or error.
    s.studio.laserExporter = [&s](int formatIndex, const QString& path) {
        const auto& formats = allCases<LaserExportManager::Format>();
        if (formatIndex < 0 || formatIndex >= int(formats.size())) return;
        FlattenActions::exportBatteryLaser(s.studio, formats[std::size_t(formatIndex)], path);
    };
}
