#pragma once
// Shared by the design view tests: objects put straight into the page, and
// where screenshots go.
#include "app/design/ops/DesignViewModel.h"

#include <QCoreApplication>
#include <QString>

namespace designviewtest {

// Screenshots land beside the test program, to be looked at.
inline QString shotPath(const QString& name) { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name; }

inline void add(DesignViewModel& d, const VectorObject& o) {
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects.push_back(o); });
}

}  // namespace designviewtest
