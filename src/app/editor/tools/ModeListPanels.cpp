// Adjust Color, Blur and Liquify: the brush chrome over a list of radio rows
// that writes the tool's brush mode.
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/PanelText.h"
#include "app/core/widgets/RadioList.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/tools/OptionPanelParts.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <vector>

namespace {

using namespace OptionPanelParts;

// Rows for `modes`, bound to `field` by position in that list.
template <typename Mode>
RadioList* modeRows(const std::vector<Mode>& modes, Published<Mode>& field, BrushPart& b, const QStringList& symbols,
                    QWidget* parent) {
    // Titles come in the order of modes, so row i and modes[i] always match.
    QStringList titles;
    for (Mode m : modes) titles << title(m);
    // modes is captured by copy because callers pass a braced temporary that is gone once modeRows
    // returns; field is a BrushPart member held by reference.
    Binding<int> index{[&field, modes] {
                           for (size_t i = 0; i < modes.size(); ++i)
                               if (modes[i] == field()) return int(i);
                           return -1;
                       },
                       [&field, modes](const int& i) {
                           // The setter ignores positions outside the list, such as -1.
                           if (i >= 0 && size_t(i) < modes.size()) field = modes[size_t(i)];
                       },
                       &b};
    // Adjust Color and Blur pass no symbols; Liquify passes one per mode in the same order.
    return new RadioList(titles, symbols, index, parent);
}

}  // namespace

// Twelve Adjust Color modes are split into two side-by-side lists of eight and four, both bound to
// adjustColorMode, so choosing in either list replaces the one choice.
QWidget* makeAdjustColorToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    using M = AdjustColorBrushMode;
    auto extra = [&b](QWidget* p) {
        QWidget* col = column(p);
        columnLayout(col)->addWidget(PanelText::divider(col));
        auto* columns = new QHBoxLayout;
        // No margins, so the lists line up with the column edges.
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(16);
        RadioList* left = modeRows<M>({M::brighten, M::darken, M::deepen, M::vibrance, M::saturation, M::dodge, M::burn,
                                       M::vivid},
                                      b.adjustColorMode, b, {}, col);
        left->setObjectName(QStringLiteral("leftModes"));
        RadioList* right = modeRows<M>({M::grayscale, M::sepia, M::bandicoot, M::blackWhite}, b.adjustColorMode, b, {}, col);
        right->setObjectName(QStringLiteral("rightModes"));
        // Both lists get the same row spacing and sit top-aligned, so their first rows line up.
        for (RadioList* list : {left, right}) {
            list->setRowSpacing(6);
            columns->addWidget(list, 0, Qt::AlignTop);
        }
        // The stretch keeps both lists packed to the left.
        columns->addStretch(1);
        columnLayout(col)->addLayout(columns);
        return col;
    };
    // Only the third switch is off here.
    auto* c = new BrushChrome(app, QStringLiteral("Adjust Color"), {true, true, false, true}, extra, parent);
    c->setObjectName(QStringLiteral("AdjustColorToolPanel"));
    return c;
}

// Four blur modes bound to blurBrushMode under a caption, in a column spaced 6.
QWidget* makeBlurToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    using M = BlurBrushMode;
    auto extra = [&b](QWidget* p) {
        QWidget* col = column(p, 6);
        columnLayout(col)->addWidget(PanelText::caption(QStringLiteral("Blur type"), col));
        RadioList* modes = modeRows<M>({M::blur, M::lensBlur, M::median, M::bilateral}, b.blurBrushMode, b, {}, col);
        modes->setObjectName(QStringLiteral("modes"));
        modes->setRowSpacing(6);
        columnLayout(col)->addWidget(modes);
        return col;
    };
    auto* c = new BrushChrome(app, QStringLiteral("Blur"), {true, true, true, true}, extra, parent);
    c->setObjectName(QStringLiteral("BlurToolPanel"));
    return c;
}

// Six modes, each paired by position with a symbol name: position 1, reconstruct, gets "eraser".
QWidget* makeLiquifyToolPanel(EditorScreen& app, QWidget* parent) {
    BrushPart& b = app.editor->brush();
    using M = LiquifyBrushMode;
    auto extra = [&b](QWidget* p) {
        QWidget* col = column(p, 8);
        RadioList* modes = modeRows<M>({M::forwardWarp, M::reconstruct, M::bloat, M::pucker, M::twirlCW, M::twirlCCW},
                                       b.liquifyMode, b,
                                       {QStringLiteral("hand.point.up.left.fill"), QStringLiteral("eraser"),
                                        QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                        QStringLiteral("arrow.down.right.and.arrow.up.left"),
                                        QStringLiteral("arrow.clockwise"), QStringLiteral("arrow.counterclockwise")},
                                       col);
        modes->setObjectName(QStringLiteral("modes"));
        modes->setRowSpacing(8);
        columnLayout(col)->addWidget(modes);
        columnLayout(col)->addWidget(hint(QStringLiteral("Brush\u2212 switches to Reconstruct."), col));
        return col;
    };
    // Only the third chrome switch is on.
    auto* c = new BrushChrome(app, QStringLiteral("Liquify"), {false, false, true, false}, extra, parent);
    c->setObjectName(QStringLiteral("LiquifyToolPanel"));
    return c;
}
