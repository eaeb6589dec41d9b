#pragma once
#include "app/core/AppModule.h"
#include "platform/ui/SheetHost.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class ObservableObject;
class QVariant;
class QWidget;

// What each module gives the window: its view (built on first show, kept
// while the program runs), what floats over the window while it shows, its
// sheets and its rows on the settings screen. A module without an entry
// shows an empty area, so modules arrive one by one without touching the window.
class ModuleRegistry {
public:
    using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

    struct Entry {
        AppModule module;
        WidgetFactory view{};
        // Controls laid over the window's bottom edge while the module shows (may be empty).
        WidgetFactory chrome{};
        // The module's own status line, shown in the bottom bar while the
        // module is on screen, and the state object whose changes change it.
        std::function<QString()> status{};
        ObservableObject* statusSource = nullptr;
    };

    // Replaces any earlier view of the module.
    void registerView(AppModule module, WidgetFactory view);
    void unregisterView(AppModule module);
    void registerChrome(AppModule module, WidgetFactory chrome);
    void registerStatus(AppModule module, ObservableObject* source, std::function<QString()> status);
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(AppModule module) const;
    bool hasView(AppModule module) const;
    // A new view of the module; null when none is registered.
    QWidget* makeView(AppModule module, QWidget* parent) const;

    // Sheets any module presents over the window, and the state objects whose
    // changes may raise their flags.
    void addSheet(SheetHost::Sheet sheet);
    void watchForSheets(ObservableObject* source);
    const std::vector<SheetHost::Sheet>& sheets() const { return sheets_; }
    const std::vector<ObservableObject*>& sheetSources() const { return sheetSources_; }

    // How files come in from outside the modules' own views: the module that
    // opens photos gives the shell its panels and its reading of a dropped item.
    struct FileIntake {
        std::function<std::optional<QUrl>()> photoPanel{};   // one photo; none when cancelled
        std::function<std::optional<QUrl>()> folderPanel{};  // one folder; none when cancelled
        std::function<std::optional<QUrl>(const QVariant& item)> localFile{};  // a file on this machine, or none
    };
    void setFileIntake(FileIntake intake) { fileIntake_ = std::move(intake); }
    const FileIntake& fileIntake() const { return fileIntake_; }

    // Rows a module adds to the settings screen, in registration order.
    void addSettingsRow(WidgetFactory row);
    const std::vector<WidgetFactory>& settingsRows() const { return settingsRows_; }

private:
    Entry& entry(AppModule module);

    std::vector<Entry> entries_;
    std::vector<SheetHost::Sheet> sheets_;
    std::vector<ObservableObject*> sheetSources_;
    std::vector<WidgetFactory> settingsRows_;
    FileIntake fileIntake_;
};
