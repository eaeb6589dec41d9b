/*
 * Builds the GIF creator's settings column as a stack of group boxes, bound both ways to
 * GIFCreatorViewModel. Each control's signal writes straight into a model property. refresh runs
 * once at the end of the constructor and then through a RefreshCoalescer, and copies every
 * property back into the controls. During that copy it blocks the controls' signals, or relies on
 * signals that fire only for user input, so the copy never writes back into the model. Import and
 * save go out through the onImportMovie and onSave callbacks. The scene-frame buttons are rebuilt
 * only when the scene category changes.
 */
#include "app/gif/view/GIFSettingsPanel.h"
#include "app/core/widgets/ButtonLook.h"

#include "app/core/KVTheme.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/ops/GIFSceneFrameCompositor.h"
#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/SymbolIcons.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A small, dim, word-wrapped label used for the hint and summary lines under controls.
QLabel* dimLine(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(8.5);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(pal);
    return l;
}

// Appends a titled group to column and returns its inner layout through inner, which the next
// section fills. Adding the group to column gives it its parent.
QGroupBox* box(const QString& title, QVBoxLayout* column, QVBoxLayout*& inner) {
    auto* g = new QGroupBox(title);
    inner = new QVBoxLayout(g);
    inner->setSpacing(6);
    column->addWidget(g);
    return g;
}

// Keeps one 72×56 thumbnail per scene-frame kind, keyed by int(kind), for the life of the program.
// rebuildKinds therefore runs the compositor only for kinds it has not yet drawn.
QImage kindThumbnail(GIFSceneFrameKind kind) {
    static QHash<int, QImage> cache;
    auto it = cache.find(int(kind));
    if (it != cache.end()) return *it;
    QImage t = GIFSceneFrameCompositor::thumbnail(kind, QSize(72, 56));
    cache.insert(int(kind), t);
    return t;
}

}  // namespace

GIFSettingsPanel::GIFSettingsPanel(GIFCreatorViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    // The lambdas capture this raw model pointer, so the panel must not outlive the model it was
    // built on.
    GIFCreatorViewModel* m = &model_;

    // 1. Play, Duration, Transition
    auto* top = new QHBoxLayout;
    play_ = new QPushButton(QStringLiteral("Play"), this);
    auto* duration = new QPushButton(QStringLiteral("Duration"), this);
    auto* transition = new QPushButton(QStringLiteral("Transition"), this);
    for (auto* b : {play_, duration, transition}) top->addWidget(b);
    column->addLayout(top);
    connect(play_, &QPushButton::clicked, this, [m] { m->togglePlay(); });
    connect(duration, &QPushButton::clicked, this, [m] { m->openDurationSheet(); });
    // This button only raises the model flag; GIFModuleView::refresh sees the flag and opens the
    // transition sheet.
    connect(transition, &QPushButton::clicked, this, [m] { m->showTransitionPicker = true; });

    QVBoxLayout* in = nullptr;
    // 2. Loop
    box(QStringLiteral("Loop"), column, in);
    loopForever_ = new QCheckBox(QStringLiteral("Loop forever"));
    in->addWidget(loopForever_);
    auto* loopRow = new QHBoxLayout;
    loopCountLabel_ = new QLabel;
    loopCount_ = new QSpinBox;
    // The count means repeats after the first play, so 0 plays the animation once; refresh shows
    // the total as count + 1.
    loopCount_->setRange(0, 999);
    loopRow->addWidget(loopCountLabel_);
    loopRow->addWidget(loopCount_);
    in->addLayout(loopRow);
    loopLine_ = dimLine(QString(), this);
    in->addWidget(loopLine_);
    connect(loopForever_, &QCheckBox::toggled, this, [m](bool on) { m->loopForever = on; });
    connect(loopCount_, &QSpinBox::valueChanged, this, [m](int v) { m->loopCount = v; });

    // 3. Speed
    box(QStringLiteral("Speed"), column, in);
    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(new QLabel(QStringLiteral("Speed")));
    speed_ = new QSlider(Qt::Horizontal);
    speed_->setRange(1, 16);  // quarter steps, 0.25…4
    speedValue_ = new QLabel;
    speedValue_->setFixedWidth(44);
    speedValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    speedRow->addWidget(speed_, 1);
    speedRow->addWidget(speedValue_);
    in->addLayout(speedRow);
    in->addWidget(dimLine(QStringLiteral("Playback + export delays scale with speed"), this));
    // The slider position v becomes v × 0.25, so 6 gives 1.5×. refresh inverts this with
    // lround(speed / 0.25).
    connect(speed_, &QSlider::valueChanged, this, [m](int v) { m->speedScale = v * 0.25; });

    // 4. Size
    box(QStringLiteral("Size (px)"), column, in);
    // Adds one radio button per size mode, stored in sizeRows_ by int(mode); only the manual mode
    // also gets width and height boxes.
    for (GIFSizeMode mode : allCases<GIFSizeMode>()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* radio = new QRadioButton(title(mode));
        sizeRows_[int(mode)] = radio;
        row->addWidget(radio);
        if (mode == GIFSizeMode::manual) {
            row->addStretch();
            manualW_ = new QSpinBox;
            manualH_ = new QSpinBox;
            for (auto* s : {manualW_, manualH_}) {
                // Each side takes 1 to 65535 px, typed only, because the arrow buttons are
                // removed.
                s->setRange(1, 65535);
                s->setFixedWidth(72);
                s->setButtonSymbols(QAbstractSpinBox::NoButtons);
            }
            manualW_->setToolTip(QStringLiteral("W"));
            manualH_->setToolTip(QStringLiteral("H"));
            row->addWidget(manualW_);
            row->addWidget(new QLabel(QStringLiteral("\u00d7")));
            row->addWidget(manualH_);
            // A change to either box also sets manualSizeChosen, as well as storing that side.
            connect(manualW_, &QSpinBox::valueChanged, this, [m](int v) {
                m->manualSizeChosen = true;
                m->manualW = v;
            });
            connect(manualH_, &QSpinBox::valueChanged, this, [m](int v) {
                m->manualSizeChosen = true;
                m->manualH = v;
            });
        }
        in->addLayout(row);
        // clicked, not toggled, is used because clicked fires only on user action, never on
        // refresh's setChecked.
        connect(radio, &QRadioButton::clicked, this, [m, mode] { m->sizeMode = mode; });
    }
    summary_ = dimLine(QString(), this);
    in->addWidget(summary_);

    // 5. Movie import
    box(QStringLiteral("Movie import"), column, in);
    auto* fpsRow = new QHBoxLayout;
    fpsRow->addWidget(new QLabel(QStringLiteral("FPS")));
    fps_ = new QSlider(Qt::Horizontal);
    // Import FPS runs from 4 to 24 in whole steps and is stored in the model as a double.
    fps_->setRange(4, 24);
    fpsValue_ = new QLabel;
    fpsRow->addWidget(fps_, 1);
    fpsRow->addWidget(fpsValue_);
    in->addLayout(fpsRow);
    auto* maxRow = new QHBoxLayout;
    maxFramesLabel_ = new QLabel;
    maxFrames_ = new QSpinBox;
    // Import keeps 8 to 120 frames, stepping by 4 with the arrows.
    maxFrames_->setRange(8, 120);
    maxFrames_->setSingleStep(4);
    maxRow->addWidget(maxFramesLabel_);
    maxRow->addWidget(maxFrames_);
    in->addLayout(maxRow);
    importMovie_ = new QPushButton(SymbolIcons::icon(QStringLiteral("film"), KVTheme::text()), QString());
    in->addWidget(importMovie_);
    auto* progressRow = new QHBoxLayout;
    progress_ = new QProgressBar;
    // The bar counts in thousandths; refresh sets it to the progress fraction × 1000, so 0.375
    // shows as 375.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(cancel_);
    in->addLayout(progressRow);
    connect(fps_, &QSlider::valueChanged, this, [m](int v) { m->movieFPS = double(v); });
    connect(maxFrames_, &QSpinBox::valueChanged, this, [m](int v) { m->movieMaxFrames = v; });
    connect(importMovie_, &QPushButton::clicked, this, [this] { if (onImportMovie) onImportMovie(); });
    // One Cancel button serves both import and export, so it asks the model to cancel both;
    // refresh shows it only while either has progress.
    connect(cancel_, &QPushButton::clicked, this, [m] {
        m->cancelImport();
        m->cancelExport();
    });

    // 6. Paint
    box(QStringLiteral("Paint on this frame"), column, in);
    paintMode_ = new QCheckBox(QStringLiteral("Paint mode"));
    in->addWidget(paintMode_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("Color")));
    paintColor_ = new QPushButton;
    paintColor_->setFixedSize(44, 22);
    colourRow->addWidget(paintColor_);
    colourRow->addStretch();
    in->addLayout(colourRow);
    auto* brushRow = new QHBoxLayout;
    brushRow->addWidget(new QLabel(QStringLiteral("Brush")));
    brush_ = new QSlider(Qt::Horizontal);
    brush_->setRange(2, 64);
    brushValue_ = new QLabel;
    brushRow->addWidget(brush_, 1);
    brushRow->addWidget(brushValue_);
    in->addLayout(brushRow);
    in->addWidget(dimLine(QStringLiteral("Drag on the preview to paint. Use Edit Frame for full Paint/Tools."), this));
    connect(paintMode_, &QCheckBox::toggled, this, [m](bool on) { m->paintMode = on; });
    connect(brush_, &QSlider::valueChanged, this, [m](int v) { m->paintRadius = double(v); });
    connect(paintColor_, &QPushButton::clicked, this, [this, m] {
        // The picker starts from the model's colour and allows alpha. A cancelled dialog returns
        // an invalid colour, which is ignored.
        const QColor c = QColorDialog::getColor(m->paintColor.get(), this, QStringLiteral("Color"),
                                                QColorDialog::ShowAlphaChannel);
        if (c.isValid()) m->paintColor = c;
    });

    // 7. Edit frame
    box(QStringLiteral("Edit frame (full studio)"), column, in);
    editor_ = new QPushButton(SymbolIcons::icon(QStringLiteral("paintbrush.pointed"), Qt::white),
                              QStringLiteral("Open Frame in Editor"));
    editor_->setStyleSheet(ButtonLook::filled(KVTheme::accent(), QStringLiteral("5px")));
    editor_->setObjectName(QStringLiteral("gifOpenFrameInEditor"));
    in->addWidget(editor_);
    auto* editorWhy = new DisabledReason(editor_, this);
    // This reason text never changes, unlike saveWhy_, whose text refresh sets.
    editorWhy->setReason(QStringLiteral("Select a frame first"));
    in->addWidget(editorWhy);
    in->addWidget(dimLine(QStringLiteral("Paint \u00b7 EDIT \u00b7 stickers \u00b7 text \u00b7 filters \u00b7 cut out "
                                         "\u2014 then Return to GIF"), this));
    // Reads the selection at click time; refresh disables the button when nothing is selected.
    connect(editor_, &QPushButton::clicked, this, [m] { m->editFrameInEditor(m->selectedIndex.get()); });

    // 8. Scene frames
    box(QStringLiteral("Scene frames (video-in-frame)"), column, in);
    auto* catRow = new QHBoxLayout;
    catRow->addWidget(new QLabel(QStringLiteral("Category")));
    category_ = new QComboBox;
    QStringList cats = GIFSceneFrames::categories();
    // "None" is moved to the end of the category list wherever categories() placed it. It is added
    // even if the list did not contain it.
    cats.removeAll(QStringLiteral("None"));
    cats.push_back(QStringLiteral("None"));
    category_->addItems(cats);
    catRow->addWidget(category_, 1);
    in->addLayout(catRow);
    auto* kindScroll = new QScrollArea;
    kindScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    kindScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kindScroll->setFrameShape(QFrame::NoFrame);
    kindScroll->setFixedHeight(112);
    kindRow_ = new QWidget;
    kindLayout_ = new QHBoxLayout(kindRow_);
    kindLayout_->setContentsMargins(0, 0, 0, 0);
    kindLayout_->setSpacing(8);
    kindScroll->setWidget(kindRow_);
    // Not resizable, so kindRow_ keeps the size that adjustSize gives it in rebuildKinds, and
    // wider rows scroll sideways.
    kindScroll->setWidgetResizable(false);
    in->addWidget(kindScroll);
    sceneHint_ = dimLine(QString(), this);
    in->addWidget(sceneHint_);
    // Only the model is updated here; the next refresh sees the new category and rebuilds the kind
    // buttons.
    connect(category_, &QComboBox::currentTextChanged, this, [m](const QString& c) { m->sceneCategory = c; });

    // 9. Text overlay
    box(QStringLiteral("Text overlay"), column, in);
    text_ = new QLineEdit;
    text_->setPlaceholderText(QStringLiteral("Type to enter text"));
    in->addWidget(text_);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(8);
    // Nine dots form a 3×3 grid in reading order. Dot i sits at row i / 3 and column i % 3, so 5
    // is row 1, column 2, and i becomes the model's align.
    for (int i = 0; i < 9; ++i) {
        auto* dot = new QPushButton;
        dot->setFixedSize(14, 14);
        dots_[i] = dot;
        grid->addWidget(dot, i / 3, i % 3, Qt::AlignCenter);
        connect(dot, &QPushButton::clicked, this, [m, i] { m->align = i; });
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addStretch();
    gridRow->addLayout(grid);
    gridRow->addStretch();
    in->addLayout(gridRow);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font")));
    font_ = new QComboBox;
    font_->setObjectName(QStringLiteral("gifCaptionFont"));
    // A fixed list; if the model's fontName is not in it, refresh's setCurrentText leaves the
    // combo unchanged, because the combo is not editable.
    font_->addItems({"Impact", "Arial Black", "Helvetica", "Georgia", "Courier"});
    fontRow->addWidget(font_, 1);
    in->addLayout(fontRow);
    outline_ = new QCheckBox(QStringLiteral("Outline"));
    marquee_ = new QCheckBox(QStringLiteral("Marquee (scroll on export)"));
    currentOnly_ = new QCheckBox(QStringLiteral("Text on selected frame only"));
    for (auto* c : {outline_, marquee_, currentOnly_}) in->addWidget(c);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(new QLabel(QStringLiteral("Opacity")));
    opacity_ = new QSlider(Qt::Horizontal);
    opacity_->setRange(0, 1000);
    opacityRow->addWidget(opacity_, 1);
    in->addLayout(opacityRow);
    // textEdited fires only for typing, so refresh's setText does not echo back into gifText.
    connect(text_, &QLineEdit::textEdited, this, [m](const QString& t) { m->gifText = t; });
    connect(font_, &QComboBox::currentTextChanged, this, [m](const QString& f) { m->fontName = f; });
    connect(outline_, &QCheckBox::toggled, this, [m](bool on) { m->outline = on; });
    connect(marquee_, &QCheckBox::toggled, this, [m](bool on) { m->marqueeEnabled = on; });
    connect(currentOnly_, &QCheckBox::toggled, this, [m](bool on) { m->applyTextToCurrentOnly = on; });
    // The slider's 0 to 1000 maps onto opacity 0.0 to 1.0, so 750 stores 0.75.
    connect(opacity_, &QSlider::valueChanged, this, [m](int v) { m->textOpacity = v / 1000.0; });

    // 10, 11
    transitionLine_ = new QLabel;
    {
        QFont f = transitionLine_->font();
        f.setPointSizeF(8.5);
        transitionLine_->setFont(f);
        QPalette pal = transitionLine_->palette();
        pal.setColor(QPalette::WindowText, KVTheme::accent());
        transitionLine_->setPalette(pal);
    }
    column->addWidget(transitionLine_);
    save_ = new QPushButton(SymbolIcons::icon(QStringLiteral("square.and.arrow.down"), Qt::white),
                            QStringLiteral("Save GIF"));
    // Save reuses the editor button's filled accent style.
    save_->setStyleSheet(editor_->styleSheet());
    save_->setObjectName(QStringLiteral("gifSave"));
    column->addWidget(save_);
    saveWhy_ = new DisabledReason(save_, this);
    column->addWidget(saveWhy_);
    column->addStretch();
    connect(save_, &QPushButton::clicked, this, [this] { if (onSave) onSave(); });

    // Parented to the panel, so it goes away with it. The constructor's own refresh sets every
    // control before any model change arrives.
    new RefreshCoalescer(&model_, [this] { refresh(); }, this);
    refresh();
}

// Replaces the scene-frame buttons with one per kind in the model's current category. It records
// that category in kindsShownFor_ so refresh calls this again only when the category changes.
void GIFSettingsPanel::rebuildKinds() {
    const QString cat = model_.sceneCategory.get();
    kindsShownFor_ = cat;
    // takeAt(0) runs until it returns null, which empties the row. Each layout item and its button
    // are deleted.
    while (QLayoutItem* item = kindLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (GIFSceneFrameKind kind : GIFSceneFrames::kinds(cat)) {
        auto* b = new QToolButton;
        // The button's object name holds the kind's raw value; refresh compares it with the
        // model's sceneFrame to mark the chosen button.
        b->setObjectName(rawValue(kind));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(QIcon(QPixmap::fromImage(kindThumbnail(kind))));
        b->setIconSize(QSize(72, 56));
        b->setText(title(kind));
        b->setFixedWidth(84);
        // Checkable only for the look; refresh sets the checked state from the model after every
        // change, whatever the click toggled.
        b->setCheckable(true);
        b->setAutoRaise(true);
        QFont f = b->font();
        f.setPointSizeF(8);
        b->setFont(f);
        GIFCreatorViewModel* m = &model_;
        connect(b, &QToolButton::clicked, this, [m, kind] { m->chooseSceneFrame(kind); });
        kindLayout_->addWidget(b);
        // A child added to a shown row stays hidden until shown, and hidden
        // buttons would leave the row sized to nothing.
        b->show();
    }
    // The scroll area does not size this row, so it is fitted to the new buttons here; without
    // this, the tiles would not be reachable by scrolling.
    kindRow_->adjustSize();
}

// Copies every model property into its control. Setters whose signals feed the model run inside
// QSignalBlocker scopes, so the copy does not echo back as a model write.
void GIFSettingsPanel::refresh() {
    GIFCreatorViewModel& m = model_;
    play_->setText(m.playing.get() ? QStringLiteral("Stop") : QStringLiteral("Play"));
    {
        QSignalBlocker b1(loopForever_), b2(loopCount_);
        loopForever_->setChecked(m.loopForever.get());
        loopCount_->setValue(m.loopCount.get());
    }
    // The repeat count and its label are hidden while looping forever.
    loopCount_->setVisible(!m.loopForever.get());
    loopCountLabel_->setVisible(!m.loopForever.get());
    loopCountLabel_->setText(QStringLiteral("Repeat %1\u00d7 after first play").arg(m.loopCount.get()));
    // Total plays are repeats + 1, so a count of 2 reads "play 3 times total".
    loopLine_->setText(m.loopForever.get() ? QStringLiteral("Export: infinite loop")
                                           : QStringLiteral("Export: play %1 times total").arg(m.loopCount.get() + 1));
    {
        QSignalBlocker b(speed_);
        // This inverts the slider mapping. 1.5 / 0.25 gives position 6, and a speed off the
        // quarter grid rounds, so 1.1 gives 4.4, which becomes 4.
        speed_->setValue(int(std::lround(m.speedScale.get() / 0.25)));
    }
    speedValue_->setText(QString::asprintf("%.2f\u00d7", m.speedScale.get()));
    for (GIFSizeMode mode : allCases<GIFSizeMode>()) {
        QSignalBlocker b(sizeRows_[int(mode)]);
        sizeRows_[int(mode)]->setChecked(mode == m.sizeMode.get());
    }
    {
        QSignalBlocker b1(manualW_), b2(manualH_);
        // A box the user is typing in keeps its own digits, so a refresh during the edit does not
        // overwrite them.
        if (!manualW_->hasFocus()) manualW_->setValue(m.manualW.get());
        if (!manualH_->hasFocus()) manualH_->setValue(m.manualH.get());
    }
    summary_->setText(m.sizeSummary());
    {
        QSignalBlocker b1(fps_), b2(maxFrames_);
        fps_->setValue(int(std::lround(m.movieFPS.get())));
        maxFrames_->setValue(m.movieMaxFrames.get());
    }
    fpsValue_->setText(QString::number(std::lround(m.movieFPS.get())));
    maxFramesLabel_->setText(QStringLiteral("Max frames %1").arg(m.movieMaxFrames.get()));
    importMovie_->setText(m.isImportingMovie.get() ? QStringLiteral("Importing\u2026") : QStringLiteral("Import Movie\u2026"));
    importMovie_->setEnabled(!m.isImportingMovie.get());
    // Export progress is shown in preference to import progress when both are set. With neither,
    // the bar and Cancel are hidden.
    const auto progress = m.exportProgress.get() ? m.exportProgress.get() : m.importProgress.get();
    progress_->setVisible(progress.has_value());
    cancel_->setVisible(progress.has_value());
    // The fraction is scaled to the bar's 0 to 1000 range and truncated, so 0.9996 shows as 999.
    if (progress) progress_->setValue(int(*progress * 1000));
    {
        QSignalBlocker b1(paintMode_), b2(brush_);
        paintMode_->setChecked(m.paintMode.get());
        brush_->setValue(int(std::lround(m.paintRadius.get())));
    }
    paintColor_->setStyleSheet(QStringLiteral("background:%1;border:1px solid #666;border-radius:3px")
                                   .arg(m.paintColor->name(QColor::HexArgb)));
    brushValue_->setText(QString::number(std::lround(m.paintRadius.get())));
    editor_->setEnabled(m.hasSelection());
    {
        QSignalBlocker b(category_);
        category_->setCurrentText(m.sceneCategory.get());
    }
    // Buttons are rebuilt only on a category change, but their checked state and border are set on
    // every refresh.
    if (kindsShownFor_ != m.sceneCategory.get()) rebuildKinds();
    for (int i = 0; i < kindLayout_->count(); ++i) {
        auto* b = qobject_cast<QToolButton*>(kindLayout_->itemAt(i)->widget());
        if (!b) continue;
        // Matches the button's object name, set in rebuildKinds, against the raw value of the
        // model's chosen kind.
        const bool on = b->objectName() == rawValue(m.sceneFrame.get());
        b->setChecked(on);
        b->setStyleSheet(on ? QStringLiteral("QToolButton{border:2px solid %1;border-radius:6px}").arg(KVTheme::accent().name())
                            : QStringLiteral("QToolButton{border:1px solid rgba(255,255,255,38);border-radius:6px}"));
    }
    sceneHint_->setText(m.sceneFrame.get() != GIFSceneFrameKind::none
                            ? QStringLiteral("Export composites every frame inside ") + title(m.sceneFrame.get())
                            : QStringLiteral("Pick TV, washer, plane window, horror, seasonal\u2026"));
    // The text is set only when it differs, because setText moves the cursor to the end and would
    // disturb typing.
    if (text_->text() != m.gifText.get()) text_->setText(m.gifText.get());
    for (int i = 0; i < 9; ++i)
        dots_[i]->setStyleSheet(QStringLiteral("border-radius:7px;background:%1")
                                    .arg(i == m.align.get() ? KVTheme::accent().name()
                                                            : KVTheme::withOpacity(Qt::white, 0.25).name(QColor::HexArgb)));
    {
        QSignalBlocker b1(font_), b2(outline_), b3(marquee_), b4(currentOnly_), b5(opacity_);
        font_->setCurrentText(m.fontName.get());
        outline_->setChecked(m.outline.get());
        marquee_->setChecked(m.marqueeEnabled.get());
        currentOnly_->setChecked(m.applyTextToCurrentOnly.get());
        opacity_->setValue(int(std::lround(m.textOpacity.get() * 1000)));
    }
    transitionLine_->setText(QStringLiteral("Transition: ") + title(m.transition.get()));
    // Save is disabled with no frames or while an export runs. The reason line names only the
    // no-frames case and is empty otherwise.
    save_->setEnabled(!m.frames->empty() && !m.isExporting());
    saveWhy_->setReason(m.frames->empty() ? QStringLiteral("Add frames first") : QString());
}
