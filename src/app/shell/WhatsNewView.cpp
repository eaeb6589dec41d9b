/*
 * Builds the What's New panel and the Version History dialog from fixed note lists. The panel
 * shows a title with a Version History link, a fixed age and version stamp, one bulleted row per
 * 4.3 note and a library totals line read from ContentLibraryCatalog. These sit inside a scrolling
 * column, with each layer painted in the panel color. The link calls setShowVersionHistory(true),
 * which opens a VersionHistorySheet through FlagSheet; the sheet's dismissal callback sets the
 * flag back to false. The sheet lists each entry of versions() in order, with that version's notes
 * indented below its heading.
 */
#include "app/shell/WhatsNewView.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/library/ContentLibrary.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/core/widgets/ScrollingColumn.h"
#include "platform/ui/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Labels are plain text, so notes appear exactly as written, and they wrap. The weight replaces
// the role font's own weight only when it is not Normal, and the palette chooses dim or regular
// text color.
QLabel* label(const QString& text, TextRole role, QWidget* parent, QFont::Weight weight = QFont::Normal, bool dim = false) {
    auto* l = new QLabel(text, parent);
    QFont f = TextStyle::font(role);
    if (weight != QFont::Normal) f.setWeight(weight);
    l->setFont(f);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, dim ? KVTheme::textDim() : KVTheme::text());
    l->setPalette(p);
    return l;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // A 1-pixel line drawn by its style sheet in white at alpha 40 of 255, with no border.
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,40); border: none;"));
    return line;
}

// The 6 × 6 accent dot in front of a note, padded 6 at its top.
class BulletDot : public QWidget {
public:
    explicit BulletDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(KVTheme::accent());
        // The dot fills the lower 6×6 of its 6×12 box, which lowers it toward the middle of the
        // note's first line.
        p.drawEllipse(QRectF(0, 6, 6, 6));
    }
};

// Both the Window and Base roles and both text roles are set, and auto-fill is turned on, because
// a widget paints its palette background only with autoFillBackground. Each layer of the scroll
// view is passed through here, since each one paints its own background.
void darken(QWidget* w, const QColor& background) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::WindowText, KVTheme::text());
    p.setColor(QPalette::Text, KVTheme::text());
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// Each note list is built once, on first call, and returned by const reference; versions() reuses
// these same lists.
const QStringList& WhatsNewView::notes43() {
    static const QStringList notes{
        QStringLiteral("Native builds for 64-bit Linux (Debian 12 or later)."),
        QStringLiteral("Healing Brush AI \u2014 runs on the processor of any 64-bit PC (Spot Healing / Remove Stain use the "
                       "same engine)."),
        QStringLiteral("AI features in the Cut Out tab."),
        QStringLiteral("17 Pearl Patterns"),
        QStringLiteral("267 K Traditional Figures"),
        QStringLiteral("396 Seal Stickers"),
        QStringLiteral("184 Grocery Stickers"),
        QStringLiteral("21 Beauty Stickers"),
        QStringLiteral("134 Art Supply Stickers"),
        QStringLiteral("99 Sushi Stickers"),
        QStringLiteral("48 Dimsum Stickers"),
        QStringLiteral("50 Doughnut Stickers"),
        QStringLiteral("75 Cupcake Stickers"),
        QStringLiteral("106 Bread Stickers"),
        QStringLiteral("Improved RAW support"),
        QStringLiteral("Fixed bugs"),
    };
    return notes;
}

const QStringList& WhatsNewView::notes42() {
    static const QStringList notes{
        QStringLiteral("Content Library browser with pack counts."),
        QStringLiteral("My Stickers \u2014 import PNG and place as live layers."),
        QStringLiteral("Grab Photos gallery discover + download pipeline."),
        QStringLiteral("Batch resize / format convert improvements."),
        QStringLiteral("GIF combine and frame timing fixes."),
        QStringLiteral("Performance: lighter preview quality preference."),
    };
    return notes;
}

const QStringList& WhatsNewView::notes41() {
    static const QStringList notes{
        QStringLiteral("Editor layers: stickers, text, and figure strokes."),
        QStringLiteral("Cut Out AI and Healing Brush AI first release."),
        QStringLiteral("Formats hub \u2014 JPEG / PNG / TIFF / HEIC export."),
        QStringLiteral("Collage and Combine modules."),
        QStringLiteral("Settings: default open folder and export quality."),
    };
    return notes;
}

// For example, a catalog with 1200 items in 30 packs gives "Library totals 1200 generated assets
// across 30 packs."; the pack count goes to QString::arg as qint64.
QString WhatsNewView::libraryTotalsLine() {
    const auto& packs = ContentLibraryCatalog::packs();
    return QStringLiteral("Library totals %1 generated assets across %2 packs.")
        .arg(ContentLibraryCatalog::totalItems())
        .arg(qint64(packs.size()));
}

WhatsNewView::WhatsNewView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WhatsNewView"));
    setMinimumSize(420, 480);
    darken(this, KVTheme::panel());
    // addScrollingColumn gives back the scroll area, its content widget and the column layout,
    // with 20 pixels of margin on each side.
    const ScrollingColumn page = addScrollingColumn(this, QMargins(20, 20, 20, 20), Qt::ScrollBarAlwaysOn);
    QScrollArea* scroll = page.scroll;
    QWidget* content = page.content;
    QVBoxLayout* col = page.column;
    darken(scroll->viewport(), KVTheme::panel());
    darken(content, KVTheme::panel());

    auto* header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("What's New"), TextRole::title, content, QFont::Bold));
    header->addStretch(1);
    auto* history = new QPushButton(QStringLiteral("Version History"), content);
    history->setObjectName(QStringLiteral("whatsNew.versionHistory"));
    history->setFlat(true);
    history->setCursor(Qt::PointingHandCursor);
    QFont hf = TextStyle::font(TextRole::callout);
    hf.setWeight(QFont::DemiBold);
    history->setFont(hf);
    history->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0; }")
                               .arg(KVTheme::accent().name()) +
                           ButtonLook::disabledRule());
    // The link only raises the flag; the sheet is created in setShowVersionHistory.
    connect(history, &QPushButton::clicked, this, [this] { setShowVersionHistory(true); });
    header->addWidget(history);
    col->addLayout(header);

    auto* when = new QHBoxLayout;
    when->addStretch(1);
    auto* stamp = new QVBoxLayout;
    stamp->setSpacing(2);
    // Both the age and the version stamp are fixed text; nothing here computes them.
    auto* ago = label(QStringLiteral("1mo ago"), TextRole::caption, content, QFont::Normal, true);
    auto* version = label(QStringLiteral("Version 4.3"), TextRole::caption, content, QFont::DemiBold, true);
    ago->setAlignment(Qt::AlignRight);
    version->setAlignment(Qt::AlignRight);
    stamp->addWidget(ago);
    stamp->addWidget(version);
    when->addLayout(stamp);
    col->addLayout(when);

    // In each row the dot keeps its fixed size at the top, and the text takes stretch 1 so that it
    // fills the remaining width and wraps.
    for (const QString& note : notes43()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->setAlignment(Qt::AlignTop);
        row->addWidget(new BulletDot(content), 0, Qt::AlignTop);
        auto* text = label(note, TextRole::body, content);
        text->setObjectName(QStringLiteral("whatsNew.note"));
        row->addWidget(text, 1);
        col->addLayout(row);
    }
    col->addWidget(divider(content));
    auto* totals = label(libraryTotalsLine(), TextRole::caption, content, QFont::Normal, true);
    totals->setObjectName(QStringLiteral("whatsNew.totals"));
    col->addWidget(totals);

    scroll->setWidget(content);
}

void WhatsNewView::setShowVersionHistory(bool show) {
    // A call with the value already set does nothing, so the dismissal callback passing false has
    // no effect once the flag is already false.
    if (show == showVersionHistory_) return;
    showVersionHistory_ = show;
    if (show)
        FlagSheet::open(new VersionHistorySheet(this), historySheet_, this, [this] { setShowVersionHistory(false); });
    else
        FlagSheet::close(historySheet_);
}

// Three entries, newest first, each pairing a version and a tag with the same note list the panel
// uses; only 4.3 is tagged Current.
const std::vector<VersionHistorySheet::Entry>& VersionHistorySheet::versions() {
    static const std::vector<Entry> all{
        {QStringLiteral("4.3"), QStringLiteral("Current"), WhatsNewView::notes43()},
        {QStringLiteral("4.2"), QStringLiteral("Previous"), WhatsNewView::notes42()},
        {QStringLiteral("4.1"), QStringLiteral("Earlier"), WhatsNewView::notes41()},
    };
    return all;
}

VersionHistorySheet::VersionHistorySheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionHistorySheet"));
    setWindowTitle(QStringLiteral("Version History"));
    setMinimumSize(440, 520);
    darken(this, KVTheme::bg());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->addWidget(label(QStringLiteral("Version History"), TextRole::title2, this, QFont::Bold));
    header->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("versionHistory.close"));
    // Escape rejects the dialog, which is what "Close" does too.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    col->addLayout(header);
    col->addWidget(divider(this));

    auto* scroll = new QScrollArea(this);
    // A resizable scroll widget is stretched to the viewport's width, so the note labels wrap to
    // it instead of widening the area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    darken(scroll->viewport(), KVTheme::bg());
    auto* list = new QWidget(scroll);
    darken(list, KVTheme::bg());
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 12, 16, 16);
    rows->setSpacing(6);
    // Top alignment keeps a short history packed at the top instead of spread down the viewport.
    rows->setAlignment(Qt::AlignTop);
    for (const Entry& e : versions()) {
        auto* head = new QHBoxLayout;
        // The 10 pixels above each heading set it apart from the previous version's notes.
        head->setContentsMargins(0, 10, 0, 2);
        head->addWidget(label(QStringLiteral("Version ") + e.version, TextRole::headline, list));
        head->addStretch(1);
        head->addWidget(label(e.label, TextRole::subheadline, list, QFont::Normal, true));
        rows->addLayout(head);
        for (const QString& note : e.notes) {
            auto* n = label(note, TextRole::callout, list);
            // The 8-pixel left margin indents each note under its version heading.
            n->setContentsMargins(8, 0, 0, 0);
            rows->addWidget(n);
        }
    }
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
}
