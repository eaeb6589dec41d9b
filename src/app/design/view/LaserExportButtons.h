#pragma once
// The inspector's laser export buttons, one per format in the writers'
// order. Until the writers are built, a press says so in the status line.

#include <QString>

#include <vector>

class DesignViewModel;

namespace LaserExportButtons {

struct Entry {
    QString extension;
    QString title;
};

const std::vector<Entry>& entries();
void press(DesignViewModel& design, const Entry& entry);

}  // namespace LaserExportButtons
