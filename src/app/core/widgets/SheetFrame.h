#pragma once
#include <QSize>

class QDialog;
class QString;
class QVBoxLayout;
class QWidget;

// A dark picker sheet: a dialog on the panel colour with a headline title
// and a leading-aligned column padded 16. A height of 0 follows the content;
// an empty title leaves the headline out.
struct SheetFrame {
    QDialog* dialog;
    QVBoxLayout* column;

    static SheetFrame make(QDialog* dialog, const QString& title, QSize size, int spacing,
                           const QString& windowTitle = QString());
};
