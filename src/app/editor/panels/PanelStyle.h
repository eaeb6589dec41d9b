#pragma once
// The small pieces the adjustment panels and dialogs share: labels in the
// text roles, the section header, the accent button, rounded tints and a
// collapsible group.

#include "platform/ui/TextStyle.h"

#include <QColor>
#include <QString>

class ImageEditorViewModel;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace PanelStyle {

QLabel* label(const QString& text, TextRole role, QWidget* parent, const QColor& color = QColor(),
              QFont::Weight weight = QFont::Normal);
// "COLOR", "FILM", "LIGHT": caption, bold, accent.
QLabel* header(const QString& text, QWidget* parent);
// A bordered prominent button tinted with the accent; an optional symbol before the title.
QPushButton* accentButton(const QString& title, QWidget* parent, const QString& symbol = QString());
// A plain button with an optional symbol before the title.
QPushButton* button(const QString& title, QWidget* parent, const QString& symbol = QString());
// Fills a widget with `color` behind rounded corners of `radius` (drawn by a style sheet).
void roundedFill(QWidget* widget, const QColor& color, int radius);
QString rgba(const QColor& color);

// A titled group that starts collapsed; `content` is shown while it is expanded.
struct Disclosure {
    QToolButton* toggle;
    QWidget* content;
    QVBoxLayout* column;
};
Disclosure disclosure(const QString& title, QWidget* parent);

// The look panels' Compare / Defaults / Cancel / Apply set, named
// "<prefix>.compare" and so on, small enough for four to share the panel's width.
struct LookActions {
    QPushButton* compare;
    QPushButton* defaults;
    QPushButton* cancel;
    QPushButton* apply;
};
LookActions lookActions(const QString& objectPrefix, QWidget* parent);

// "Apply Masked …" and "Clear Mask" under a mask section, then its note.
struct MaskActions {
    QPushButton* apply;
    QPushButton* clear;
};
MaskActions addMaskActions(QVBoxLayout* column, QWidget* content, ImageEditorViewModel& editor,
                           const QString& applyTitle, const QString& note);

}  // namespace PanelStyle
