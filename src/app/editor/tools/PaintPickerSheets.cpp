/*
 * Keeps the paint picker dialogs in step with BrushPart's show flags. attach makes a Host that is
 * a child of the panel. The Host watches the brush through a RefreshCoalescer, opens the dialog
 * for each raised flag among the pickers in `which`, and closes it when that flag drops. The
 * callback given to FlagSheet::open lowers the flag, and the destructor lowers any flag whose
 * dialog is still open. openSheet finds the Host again by its object name.
 */
#include "app/editor/tools/PaintPickerSheets.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/observation/RefreshCoalescer.h"
#include "app/editor/brush/BrushPart.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <array>

namespace PaintPickerSheets {
namespace {

// One picker: its bit in `which`, the BrushPart flag member that shows it, and the factory that
// builds its dialog.
struct Entry {
    Picker picker;
    Published<bool> BrushPart::*flag;
    QDialog* (*make)(EditorScreen&, QWidget*);
};

// The order here fixes slot indexes: slots_[i] always holds the dialog for entries()[i].
const std::array<Entry, 5>& entries() {
    static const std::array<Entry, 5> e{{
        {color, &BrushPart::showPaintColorPicker, makeColorPicker},
        {pattern, &BrushPart::showPaintPatternPicker, makePatternPicker},
        {multicolor, &BrushPart::showPaintMulticolorPicker, makeMulticolorPicker},
        {gradient, &BrushPart::showPaintGradientPicker, makeGradientPicker},
        {tip, &BrushPart::showPaintTipPicker, makeTipPicker},
    }};
    return e;
}

class Host : public QObject {
public:
    Host(QWidget* owner, EditorScreen& app, unsigned which) : QObject(owner), owner_(owner), app_(app), which_(which) {
        setObjectName(QStringLiteral("paintPickerHost"));
        // The coalescer is parented to the Host, so it stops when the Host is destroyed. The
        // direct sync() presents any flag that is already up when the Host is attached.
        new RefreshCoalescer(&app.editor->brush(), [this] { sync(); }, this);
        sync();
    }

    // A panel replaced while its picker is up takes the picker with it: the flag comes down too.
    ~Host() override {
        BrushPart& b = app_.editor->brush();
        for (size_t i = 0; i < entries().size(); ++i)
            if (slots_[i]) b.*(entries()[i].flag) = false;
    }

    QDialog* open() const {
        for (const auto& s : slots_)
            if (s) return s;
        return nullptr;
    }

private:
    // An open slot whose flag is still up is left alone, so repeated syncs never open a second
    // copy.
    void sync() {
        BrushPart& b = app_.editor->brush();
        for (size_t i = 0; i < entries().size(); ++i) {
            const Entry& e = entries()[i];
            // Pickers outside `which` are skipped. For example, which = fills (15) never touches
            // tip (16), so another panel can own that flag.
            if (!(which_ & e.picker)) continue;
            Published<bool>& flag = b.*(e.flag);
            if (flag() && !slots_[i]) {
                // The lambda holds a reference to the BrushPart member, not to the Host, so it can
                // still lower the flag after the Host's slot has been cleared.
                FlagSheet::open(e.make(app_, owner_), slots_[i], this, [&flag] { flag = false; });
            } else if (!flag() && slots_[i]) {
                FlagSheet::close(slots_[i]);
            }
        }
    }

    QWidget* owner_;
    EditorScreen& app_;
    unsigned which_;
    // QPointer resets to null when its dialog is destroyed, which lets a raised flag open a fresh
    // dialog on the next sync.
    std::array<QPointer<QDialog>, 5> slots_;
};

}  // namespace

void attach(QWidget* owner, EditorScreen& app, unsigned which) { new Host(owner, app, which); }

QDialog* openSheet(QWidget* owner) {
    // Only direct children are searched, matching attach, which parents the Host to the owner. The
    // static_cast relies on no other child using this object name.
    auto* host = owner->findChild<QObject*>(QStringLiteral("paintPickerHost"), Qt::FindDirectChildrenOnly);
    // If several are open, the first one in entry order is returned.
    return host ? static_cast<Host*>(host)->open() : nullptr;
}

}  // namespace PaintPickerSheets
