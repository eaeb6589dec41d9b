/*
 * Lays out one flat, bold button per title in a grid with a given number of columns, filled row by
 * row. A click only emits tabPressed with the button's index. The owner decides whether to call
 * setCurrent(), which restyles every button so only the current one sits on the accent colour.
 */
#include "app/editor/panels/CategoryTabGrid.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/editor/panels/PanelStyle.h"
#include "platform/ui/TextStyle.h"

#include <QGridLayout>
#include <QPushButton>

CategoryTabGrid::CategoryTabGrid(const QStringList& titles, int columns, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < titles.size(); ++i) {
        QString title = titles[i];
        auto* b = new QPushButton(this);
        // The name is taken before any line break is added, so it keeps the title as given.
        b->setObjectName(QStringLiteral("tab.") + title);
        // Long titles wrap onto a second line.
        if (title.contains(QLatin1Char(' ')) && title.size() > 10) title.replace(title.indexOf(QLatin1Char(' ')), 1, QLatin1Char('\n'));
        b->setText(title);
        b->setFont(TextStyle::system(9, QFont::Bold));
        b->setMinimumHeight(32);
        b->setMinimumWidth(10);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, i] { emit tabPressed(i); });
        // Row-major placement: with 3 columns, index 4 goes to row 1, column 1.
        grid->addWidget(b, i / columns, i % columns);
        tabs_.push_back(b);
    }
    // current_ starts at -1, so this call passes the early return and styles every tab.
    setCurrent(0);
}

void CategoryTabGrid::setCurrent(int index) {
    // Choosing the tab that is already current restyles nothing.
    if (index == current_) return;
    current_ = index;
    for (int i = 0; i < int(tabs_.size()); ++i) {
        const bool shown = i == index;
        tabs_[size_t(i)]->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 4px; padding: 0 2px; }")
                .arg(PanelStyle::rgba(shown ? KVTheme::accent() : KVTheme::withOpacity(Qt::white, 0.08)),
                     PanelStyle::rgba(shown ? QColor(Qt::white) : KVTheme::text())) +
            ButtonLook::disabledRule());
    }
}
