#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

// The release notes of the current version with the content library totals,
// and a "Version History" button that presents the notes of every listed
// version. It has no close button of its own: its presenter adds one.
class WhatsNewView : public QWidget {
    Q_OBJECT
public:
    explicit WhatsNewView(QWidget* parent = nullptr);

    static const QStringList& notes43();
    static const QStringList& notes42();
    static const QStringList& notes41();

    // "Library totals N generated assets across M packs."
    static QString libraryTotalsLine();

    bool showVersionHistory() const { return showVersionHistory_; }
    void setShowVersionHistory(bool show);
    QDialog* versionHistorySheet() const { return historySheet_; }

private:
    bool showVersionHistory_ = false;
    QPointer<QDialog> historySheet_;
};

// The notes of every listed version, newest first, with a "Close" button
// (also the Escape key).
class VersionHistorySheet : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString version;
        QString label;
        QStringList notes;
    };
    static const std::vector<Entry>& versions();

    explicit VersionHistorySheet(QWidget* parent = nullptr);
};
