/*
 * Keeps one process-wide table from command id to the modules where it acts, under a mutex, so
 * registrations and surfaces on any thread read and write it one at a time. set fills or clears an
 * id; actsIn and isScoped only read it.
 */
#include "app/core/registry/CommandModules.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <algorithm>

namespace {

// Command ids are fixed for the whole program, so one table serves every root state.
struct Table {
    // Every read and write takes this lock, including both lookups that only read.
    QMutex lock;
    QHash<QString, std::vector<AppModule>> modules;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

void CommandModules::set(const char* id, std::vector<AppModule> modules) {
    if (!id) return;
    QMutexLocker locked(&table().lock);
    // An empty list removes the id, making the command act everywhere again; a non-empty list
    // replaces any earlier one for the same id.
    if (modules.empty()) table().modules.remove(QString::fromLatin1(id));
    else table().modules.insert(QString::fromLatin1(id), std::move(modules));
}

bool CommandModules::actsIn(const char* id, AppModule shown) {
    // A null id counts as unscoped, so it acts in every module.
    if (!id) return true;
    QMutexLocker locked(&table().lock);
    const auto it = table().modules.constFind(QString::fromLatin1(id));
    // With "file.print" set to {design}: shown design gives true, shown editor gives false; an id
    // never set gives true.
    return it == table().modules.constEnd() || std::find(it->begin(), it->end(), shown) != it->end();
}

bool CommandModules::isScoped(const char* id) {
    if (!id) return false;
    QMutexLocker locked(&table().lock);
    return table().modules.contains(QString::fromLatin1(id));
}
