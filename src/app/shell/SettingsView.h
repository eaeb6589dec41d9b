#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppViewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

// The settings window's content: one grouped form. Each control writes its
// setting the moment it changes (no Save or Cancel); the ruler default and
// the brush hardness also reach the running program at once. The values are
// read from the store once, when the view is made.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(AppViewModel& appModel, QWidget* parent = nullptr);

    static const QStringList& languages();      // "English", "System"
    static const QStringList& exportFormats();  // "jpeg", "png", "tiff", "heic", "webp"
    static QString versionText() { return QStringLiteral("1.0.0 (43)"); }
    static QString capabilitiesText();

    // The controls, for the window and for tests.
    QLineEdit* openFolderField() const { return openFolder_; }
    QPushButton* chooseOpenFolderButton() const { return chooseOpenFolder_; }
    QLineEdit* grabFolderField() const { return grabFolder_; }
    QPushButton* chooseGrabFolderButton() const { return chooseGrabFolder_; }
    QLabel* grabFolderCaption() const { return grabCaption_; }
    QCheckBox* autoSaveToggle() const { return autoSave_; }
    QCheckBox* rulersToggle() const { return rulers_; }
    QComboBox* languagePicker() const { return language_; }
    QSlider* hardnessSlider() const { return hardness_; }
    QLabel* hardnessLabel() const { return hardnessLabel_; }
    QCheckBox* confirmFlattenToggle() const { return confirmFlatten_; }
    QComboBox* exportFormatPicker() const { return exportFormat_; }
    QSlider* exportQualitySlider() const { return exportQuality_; }
    QLabel* exportQualityLabel() const { return exportQualityLabel_; }
    QSlider* previewQualitySlider() const { return previewQuality_; }
    QLabel* previewQualityLabel() const { return previewQualityLabel_; }
    QSpinBox* maxUndoStepper() const { return maxUndo_; }
    QLabel* maxUndoLabel() const { return maxUndoLabel_; }
    QPushButton* whatsNewButton() const { return whatsNew_; }

    bool showWhatsNew() const { return showWhatsNew_; }
    void setShowWhatsNew(bool show);
    QDialog* whatsNewSheet() const { return whatsNewSheet_; }

    // Sliders work in thousandths of the fraction settings.
    static constexpr int sliderScale = 1000;

private:
    void chooseOpenFolder();
    void chooseGrabFolder();
    void refreshLabels();

    AppViewModel& app_;
    QLineEdit* openFolder_ = nullptr;
    QPushButton* chooseOpenFolder_ = nullptr;
    QLineEdit* grabFolder_ = nullptr;
    QPushButton* chooseGrabFolder_ = nullptr;
    QLabel* grabCaption_ = nullptr;
    QCheckBox* autoSave_ = nullptr;
    QCheckBox* rulers_ = nullptr;
    QComboBox* language_ = nullptr;
    QSlider* hardness_ = nullptr;
    QLabel* hardnessLabel_ = nullptr;
    QCheckBox* confirmFlatten_ = nullptr;
    QComboBox* exportFormat_ = nullptr;
    QSlider* exportQuality_ = nullptr;
    QLabel* exportQualityLabel_ = nullptr;
    QSlider* previewQuality_ = nullptr;
    QLabel* previewQualityLabel_ = nullptr;
    QSpinBox* maxUndo_ = nullptr;
    QLabel* maxUndoLabel_ = nullptr;
    QSpinBox* outsideMegapixels_ = nullptr;  // pictures from outside: the most pixels decoded
    QPushButton* whatsNew_ = nullptr;
    bool showWhatsNew_ = false;
    QPointer<QDialog> whatsNewSheet_;
};
