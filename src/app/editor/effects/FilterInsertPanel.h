#pragma once
#include <QStringList>
#include <QWidget>

#include <vector>

class EditorScreen;
class ImageEditorViewModel;
class QPushButton;

// FILTER: fourteen one-tap artistic filters. A tap runs the effect of that
// name on the photo and records it as a macro step; no strength, no preview.
class FilterInsertPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterInsertPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    // In display order; each is also the effect's name.
    static const QStringList& filters();

    void tapFilter(const QString& name);
    const std::vector<QPushButton*>& buttons() const { return buttons_; }

private:
    ImageEditorViewModel& editor_;
    std::vector<QPushButton*> buttons_;
};
