/*
 * Declares the settings column as a QWidget that holds one GIFCreatorViewModel by reference, so
 * the model must outlive the panel. The owner supplies the import and save actions through two
 * std::function callbacks, and the getters hand out child widgets so the surrounding view can
 * place them itself. Every widget pointer member starts as null.
 */
#pragma once
#include <QWidget>

#include <functional>

class GIFCreatorViewModel;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class DisabledReason;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QProgressBar;

// The right-hand column: loop, speed, size, movie import, painting, the
// editor round trip, scene frames, the caption, and "Save GIF".
class GIFSettingsPanel : public QWidget {
    Q_OBJECT
public:
    // The model is held as a reference, not a copy, so the panel always works on the caller's
    // object.
    GIFSettingsPanel(GIFCreatorViewModel& model, QWidget* parent = nullptr);

    // Both callbacks are empty std::function objects until the owner assigns them.
    std::function<void()> onImportMovie;
    std::function<void()> onSave;

    void refresh();

    // Each getter returns the stored pointer as it is, so it is null if that control was never
    // made.
    QPushButton* saveButton() const { return save_; }
    QPushButton* editorButton() const { return editor_; }
    // Why "Save GIF" is off, shown under it wherever the view places it.
    DisabledReason* saveReason() const { return saveWhy_; }
    QLabel* summaryLabel() const { return summary_; }
    QLabel* loopLine() const { return loopLine_; }
    QComboBox* categoryPicker() const { return category_; }
    QWidget* kindRow() const { return kindRow_; }

private:
    void rebuildKinds();

    GIFCreatorViewModel& model_;
    QPushButton* play_ = nullptr;
    QCheckBox* loopForever_ = nullptr;
    QSpinBox* loopCount_ = nullptr;
    QLabel* loopCountLabel_ = nullptr;
    QLabel* loopLine_ = nullptr;
    QSlider* speed_ = nullptr;
    QLabel* speedValue_ = nullptr;
    // Four radio buttons; the empty braces start every slot as null.
    QRadioButton* sizeRows_[4] = {};
    QSpinBox* manualW_ = nullptr;
    QSpinBox* manualH_ = nullptr;
    QLabel* summary_ = nullptr;
    QSlider* fps_ = nullptr;
    QLabel* fpsValue_ = nullptr;
    QSpinBox* maxFrames_ = nullptr;
    QLabel* maxFramesLabel_ = nullptr;
    QPushButton* importMovie_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* paintMode_ = nullptr;
    QPushButton* paintColor_ = nullptr;
    QSlider* brush_ = nullptr;
    QLabel* brushValue_ = nullptr;
    QPushButton* editor_ = nullptr;
    QComboBox* category_ = nullptr;
    QWidget* kindRow_ = nullptr;
    QHBoxLayout* kindLayout_ = nullptr;
    QString kindsShownFor_;
    QLabel* sceneHint_ = nullptr;
    QLineEdit* text_ = nullptr;
    // Nine buttons, every slot null until assigned; the array size fixes how many there can be.
    QPushButton* dots_[9] = {};
    QComboBox* font_ = nullptr;
    QCheckBox* outline_ = nullptr;
    QCheckBox* marquee_ = nullptr;
    QCheckBox* currentOnly_ = nullptr;
    QSlider* opacity_ = nullptr;
    QLabel* transitionLine_ = nullptr;
    QPushButton* save_ = nullptr;
    DisabledReason* saveWhy_ = nullptr;
};
