#pragma once
#include "app/editor/text/TextEffectKind.h"
#include "app/editor/text/TextOverlaySettings.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>

class AlignmentButton;
class EditorScreen;
class CaptionCheckBox;
class ChromeButton;
class ColorWell;
class FontRowButton;
class ImageEditorViewModel;
class NumberRow;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TextColorSwatch;

// The text tool panel of the right panel's text category. It edits the live
// text (editor.text().textOverlay) and, through it, the active text layer;
// it keeps no copy of either and redraws from the editor on every change.
// While shown it keeps `shadow` equal to outline or drop shadow and mirrors
// every change of the live text into the active layer.
class InsertCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit InsertCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);
    ~InsertCategoryPanel() override;

    // View state, fresh for every showing.
    bool showFontBrowser() const { return showFontBrowser_; }
    bool showMore() const { return showMore_; }
    const std::optional<TextEffectKind>& effectSheetKind() const { return effectSheetKind_; }
    const QStringList& favoriteFonts() const { return favoriteFonts_; }

    void setShowFontBrowser(bool show);
    void setShowMore(bool show);
    void setEffectSheetKind(std::optional<TextEffectKind> kind);
    // An effect's check box written by the user, and its gear.
    void setEffect(TextEffectKind kind, bool on);
    void gear(TextEffectKind kind);

    QDialog* fontBrowser() const { return fontBrowser_; }
    QDialog* effectSheet() const { return effectSheet_; }

    // Row 1: delete, place, front, back, rotate left, rotate right; the menu's two entries.
    ChromeButton* layerButton(int index) const { return layerButtons_[index]; }
    QAction* burnAction() const { return burn_; }
    QAction* resetAction() const { return reset_; }
    QPlainTextEdit* textField() const { return textField_; }
    QPushButton* dateTokenButton() const { return dateToken_; }
    QAbstractButton* helpButton() const { return help_; }
    FontRowButton* fontButton() const { return fontButton_; }
    NumberRow* sizeRow() const { return sizeRow_; }
    // "B", "I", "U", "S".
    QPushButton* styleToggle(int index) const { return styleToggles_[index]; }
    AlignmentButton* alignmentButton(int value) const { return alignButtons_[value]; }
    // Black, white, spectrum, gradient.
    TextColorSwatch* swatch(int index) const { return swatches_[index]; }
    ColorWell* textColorWell() const { return textWell_; }
    QCheckBox* preserveAspectToggle() const { return preserveAspect_; }
    QCheckBox* backgroundToggle() const { return backgroundToggle_; }
    ColorWell* backgroundWell() const { return backgroundWell_; }
    NumberRow* angleRow() const { return angleRow_; }
    NumberRow* opacityRow() const { return opacityRow_; }
    QToolButton* moreToggle() const { return moreToggle_; }
    QComboBox* blendPicker() const { return blendPicker_; }
    NumberRow* letterSpacingRow() const { return letterRow_; }
    NumberRow* lineSpacingRow() const { return lineRow_; }
    // The grid's check boxes by label ("Outline", …, "Boundary"), and the gears by kind.
    QCheckBox* effectBox(const QString& label) const;
    QAbstractButton* gearButton(TextEffectKind kind) const;
    QPushButton* placeButton() const { return place_; }
    QPushButton* applyButton() const { return apply_; }

private:
    void buildRows();
    void buildEffectGrid();
    void onTextChanged();
    void refresh();
    void fitTextField();

    EditorScreen& app_;
    ImageEditorViewModel& editor_;
    bool showFontBrowser_ = false;
    bool showMore_ = true;
    std::optional<TextEffectKind> effectSheetKind_;
    QStringList favoriteFonts_;
    TextOverlaySettings seen_;

    QPointer<QDialog> fontBrowser_;
    QPointer<QDialog> effectSheet_;

    QWidget* body_ = nullptr;
    ChromeButton* layerButtons_[6] = {};
    QMenu* menu_ = nullptr;
    QAction* burn_ = nullptr;
    QAction* reset_ = nullptr;
    QPlainTextEdit* textField_ = nullptr;
    QPushButton* dateToken_ = nullptr;
    QAbstractButton* help_ = nullptr;
    FontRowButton* fontButton_ = nullptr;
    NumberRow* sizeRow_ = nullptr;
    QPushButton* styleToggles_[4] = {};
    AlignmentButton* alignButtons_[4] = {};
    TextColorSwatch* swatches_[4] = {};
    ColorWell* textWell_ = nullptr;
    QCheckBox* preserveAspect_ = nullptr;
    QCheckBox* backgroundToggle_ = nullptr;
    ColorWell* backgroundWell_ = nullptr;
    NumberRow* angleRow_ = nullptr;
    NumberRow* opacityRow_ = nullptr;
    QToolButton* moreToggle_ = nullptr;
    QWidget* moreContent_ = nullptr;
    QComboBox* blendPicker_ = nullptr;
    NumberRow* letterRow_ = nullptr;
    NumberRow* lineRow_ = nullptr;
    std::map<QString, QCheckBox*> effectBoxes_;
    std::map<TextEffectKind, QAbstractButton*> gears_;
    QPushButton* place_ = nullptr;
    QPushButton* apply_ = nullptr;
};
