#pragma once
#include "app/editor/vision/VisionOCRManager.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class ImageEditorViewModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedLayout;

// "Edit Text in Photo": the recognised lines, each in its own field with its
// confidence and "Replace in Photo"; copy of the selected or all lines. It
// knows nothing of the editor: it gets the lines and two actions.
class OCRResultsSheet : public QDialog {
    Q_OBJECT
public:
    using ReplaceAction = std::function<void(const OCRLineResult&, const QString&)>;
    OCRResultsSheet(std::vector<OCRLineResult> lines, ReplaceAction onReplace, std::function<void()> onDismiss,
                    QWidget* parent = nullptr);

    // The sheet over the editor: its lines (kept up to date), replaceOCRLine
    // and the dismiss that lowers the sheet's flag.
    static OCRResultsSheet* forEditor(ImageEditorViewModel& editor, QWidget* parent);

    // New lines from the editor (after a replacement); drafts, selection and focus stay.
    void setLines(std::vector<OCRLineResult> lines);

    // "12 line(s) — …" or the empty text.
    static QString subtitle(std::size_t lineCount);
    // "50%" for 0.5: the confidence rounded to a whole percentage.
    static QString confidenceText(float confidence);

    // The text of a line: its draft, else the recognised text.
    QString textOf(const OCRLineResult& line) const;
    // The selected lines' texts in list order.
    QStringList selectedLines() const;
    QStringList allLines() const;

    // For tests and the screenshot checks.
    QListWidget* list() const { return list_; }
    QLineEdit* field(int row) const;
    QPushButton* replaceButton(int row) const;
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* copySelectedButton() const { return copySelected_; }
    QPushButton* copyAllButton() const { return copyAll_; }
    QPushButton* doneButton() const { return done_; }
    std::optional<QUuid> focusedLine() const { return focusedLine_; }

private:
    void rebuildRows();
    void refreshButtons();
    void focusLine(const QUuid& id);
    QSet<QUuid> selectedIDs() const;

    std::vector<OCRLineResult> lines_;
    ReplaceAction onReplace_;
    std::function<void()> onDismiss_;
    QHash<QUuid, QString> drafts_;
    std::optional<QUuid> focusedLine_;
    QLabel* subtitle_ = nullptr;
    QStackedLayout* body_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* copySelected_ = nullptr;
    QPushButton* copyAll_ = nullptr;
    QPushButton* done_ = nullptr;
};
