#pragma once
#include <QWidget>

#include <map>

class EditorScreen;
class EditPanelState;
class ImageEditorViewModel;
class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QPushButton;
class QToolButton;
class QuickToneButton;
class SheetHost;
class SymbolButton;

// The editor's general toolbox while EDIT is chosen: favourites and macros,
// turns and mirrors, tool tiles, background removal options, crop ratios,
// quick tones and the three grids of named effects. It keeps only view
// state (EditPanelState): the sheets shown and the dialogs' values.
class EditCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);
    ~EditCategoryPanel() override;

    EditPanelState& state() { return *state_; }
    SheetHost& sheets() { return *sheets_; }

    // "Fav n" for the smallest n from 1 that no stored favourite uses.
    static QString nextFavoriteName(const QStringList& favoriteNames);

    // What the panel's controls do, reachable from tests and automation.
    void saveCurrentAsFavorite();
    void tapEffectTile(const QString& name);
    void tapToolTile(const QString& title);
    // The channel mixer dialog's Apply with the current values.
    void applyChannelMixer();

    // Controls by their titles, for tests and screenshots.
    SymbolButton* toolTile(const QString& title) const;
    QToolButton* favoritesMenuButton() const { return favorites_; }
    QToolButton* macrosMenuButton() const { return macros_; }
    QToolButton* sectionToggle(const QString& title) const;
    QAbstractButton* ratioButton(int index) const { return ratioButtons_[index]; }
    QuickToneButton* quickTone(int index) const { return quickTones_[index]; }

private:
    QWidget* buildMenusRow();
    QWidget* buildTurnsRow();
    QWidget* buildBackgroundRow();
    QWidget* buildRatioRow();
    QWidget* buildQuickTonesRow();
    void addEffectSection(const QString& title, const QStringList& names);
    void rebuildToolTiles();
    void addSheets();
    void refresh();

    EditorScreen& appModel_;
    ImageEditorViewModel& editor_;
    EditPanelState* state_;
    SheetHost* sheets_;
    QToolButton* favorites_ = nullptr;
    QToolButton* macros_ = nullptr;
    QGridLayout* toolGrid_ = nullptr;
    bool toolGridCropping_ = false;
    std::map<QString, SymbolButton*> toolTiles_;
    std::map<QString, QToolButton*> sections_;
    QCheckBox* solidBackground_ = nullptr;
    QPushButton* colorWell_ = nullptr;
    QAbstractButton* ratioButtons_[5] = {};
    QuickToneButton* quickTones_[6] = {};
};
