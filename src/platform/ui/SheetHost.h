#pragma once
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class ObservableObject;

// Presents modal sheets over a window from Boolean flags kept in state
// objects. A sheet is shown while its flag is true, one sheet at a time (the
// first attached wins); closing it in any way writes false to its flag, and a
// flag turned false from elsewhere closes its sheet.
class SheetHost : public QObject {
    Q_OBJECT
public:
    struct Sheet {
        QString name;
        std::function<bool()> isPresented;
        std::function<void(bool)> setPresented;
        // Builds the dialog's content; the host owns and deletes the dialog.
        std::function<QDialog*(QWidget* window)> makeDialog;
    };

    explicit SheetHost(QWidget* window);
    ~SheetHost() override;

    int addSheet(Sheet sheet);
    // Re-evaluates the flags on the next event-loop turn after source changes.
    void watch(ObservableObject* source);

    // Applies the flags now (normally called for you).
    void sync();

    int sheetCount() const { return int(sheets_.size()); }
    const Sheet& sheet(int index) const { return sheets_.at(size_t(index)); }
    // Index of the sheet on screen, or -1.
    int presentedIndex() const { return current_; }
    QDialog* presentedDialog() const { return dialog_; }

signals:
    void presentedChanged(int index);

private:
    void scheduleSync();
    void onFinished(int index, QDialog* dialog);
    void closeCurrent();

    QPointer<QWidget> window_;
    std::vector<Sheet> sheets_;
    int current_ = -1;
    QPointer<QDialog> dialog_;
    bool syncPending_ = false;
    bool syncing_ = false;
};
