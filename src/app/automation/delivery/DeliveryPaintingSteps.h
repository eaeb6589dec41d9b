#pragma once
// Steps 1 to 5 of the demonstration: a painting made with the paint brush,
// every studio tool and a batch of effects checked on its pixels, stickers
// and text composed onto it, and a cut-out pasted onto it and exported in
// six formats.

#include "app/automation/delivery/DeliveryRun.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace DeliveryDemoRunner {

void paintingStep(DeliveryRun& run, DeliveryRun::Next next);
void everyToolStep(DeliveryRun& run, DeliveryRun::Next next);
void editEffectsStep(DeliveryRun& run, DeliveryRun::Next next);
void compositeStep(DeliveryRun& run, DeliveryRun::Next next);
void cutOutStep(DeliveryRun& run, DeliveryRun::Next next);

// The effects of step 3, in run order.
const QStringList& deliveryEffectNames();
// The six export files and their content types, in run order.
const std::vector<std::pair<QString, QString>>& deliveryExportFormats();
// The closing lines of steps 2, 3 and 5 for their fail lists.
QString toolsVerdict(const QStringList& toolFails, int toolCount);
// One effect's check: a name the catalogue knows whose pixels changed (an
// unknown name gets a default look, which proves nothing about the effect).
bool effectCheckPasses(const QString& name, const QString& before, const QString& after);
QString effectsVerdict(const QStringList& effectFails, int effectCount);
QString formatsVerdict(const QStringList& formatFails);
// An export counts when its file has more than 199 bytes.
bool exportIsLargeEnough(qint64 bytes);

}  // namespace DeliveryDemoRunner
