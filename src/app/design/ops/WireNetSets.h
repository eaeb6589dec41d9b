#pragma once
// Ports joined by wires, gathered into nets by union-find over their keys.
#include <QHash>
#include <QString>
#include <QUuid>

namespace wirenets {

inline QString portKey(const QUuid& object, const QUuid& port) { return object.toString() + port.toString(); }

struct Nets {
    QHash<QString, QString> parent;
    QString find(const QString& k) {
        QString r = k;
        while (parent.contains(r) && parent[r] != r) r = parent[r];
        parent.insert(k, r);
        return r;
    }
    void merge(const QString& a, const QString& b) {
        const QString ra = find(a), rb = find(b);
        if (ra != rb) parent.insert(ra, rb);
    }
};

}  // namespace wirenets
