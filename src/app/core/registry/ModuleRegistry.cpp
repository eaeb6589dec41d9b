/*
 * Keeps at most one Entry per module, created by the first register call for it, plus append-only
 * lists of sheets, their sources and settings rows that the window reads.
 */
#include "app/core/registry/ModuleRegistry.h"

// The first call for a module appends its entry, so registering only a status or chrome still
// creates one, whose view stays empty.
ModuleRegistry::Entry& ModuleRegistry::entry(AppModule module) {
    for (Entry& e : entries_)
        if (e.module == module) return e;
    entries_.push_back({module});
    return entries_.back();
}

void ModuleRegistry::registerView(AppModule module, WidgetFactory view) { entry(module).view = std::move(view); }

// Only the view is cleared; chrome and status stay, and hasView and makeView then treat the module
// as having no view.
void ModuleRegistry::unregisterView(AppModule module) { entry(module).view = nullptr; }

void ModuleRegistry::registerChrome(AppModule module, WidgetFactory chrome) { entry(module).chrome = std::move(chrome); }

// The source is kept as a plain pointer; the registry does not own it.
void ModuleRegistry::registerStatus(AppModule module, ObservableObject* source, std::function<QString()> status) {
    Entry& e = entry(module);
    e.statusSource = source;
    e.status = std::move(status);
}

const ModuleRegistry::Entry* ModuleRegistry::find(AppModule module) const {
    for (const Entry& e : entries_)
        if (e.module == module) return &e;
    return nullptr;
}

bool ModuleRegistry::hasView(AppModule module) const {
    const Entry* e = find(module);
    return e && e->view;
}

// Calls the factory afresh on every call, so each call yields a new widget given to `parent`.
QWidget* ModuleRegistry::makeView(AppModule module, QWidget* parent) const {
    const Entry* e = find(module);
    return e && e->view ? e->view(parent) : nullptr;
}

// Sheets, sources and rows are appended as given; the same one added twice is kept twice.
void ModuleRegistry::addSheet(SheetHost::Sheet sheet) { sheets_.push_back(std::move(sheet)); }

void ModuleRegistry::watchForSheets(ObservableObject* source) { sheetSources_.push_back(source); }

void ModuleRegistry::addSettingsRow(WidgetFactory row) { settingsRows_.push_back(std::move(row)); }
