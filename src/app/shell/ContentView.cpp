#include "app/shell/ContentView.h"

#include "app/core/KVTheme.h"
#include "app/core/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/BottomActionBar.h"
#include "app/editor/canvas/CanvasChromeBar.h"
#include "app/editor/output/SaveDialogView.h"
#include "app/editor/tools/ToolsPaletteSheet.h"
#include "app/editor/geometry/StraightenSheet.h"
#include "app/editor/vision/OCRResultsSheet.h"
#include "app/shell/ImageDropDelegate.h"
#include "app/shell/PrivacyPolicyView.h"
#include "app/shell/MainWindowSheets.h"
#include "app/shell/ModuleViewRegistry.h"
#include "app/shell/TopModuleBar.h"
#include "platform/ui/SheetHost.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/vision/VisionPart.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The dashed accent frame drawn over everything while a drag hovers; it never takes a click.
class DropFrame : public QWidget {
public:
    explicit DropFrame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("dropFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = 3;
        QPen pen(KVTheme::accent(), w);
        pen.setDashPattern({8 / w, 8 / w});  // 8 points on, 8 off
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Stroked inside a rectangle inset 8 points from the edges.
        const QRectF r = QRectF(rect()).adjusted(8 + w / 2, 8 + w / 2, -8 - w / 2, -8 - w / 2);
        p.drawRoundedRect(r, 10 - w / 2, 10 - w / 2);
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 20));
    }
};

}  // namespace

ContentView::ContentView(AppViewModel& appModel, QWidget* parent)
    : QWidget(parent), app_(appModel), shownModule_(appModel.selectedModule()) {
    setObjectName(QStringLiteral("ContentView"));
    setAcceptDrops(true);
    setAutoFillBackground(false);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    moduleBar_ = new TopModuleBar(Binding<AppModule>::to(app_.selectedModule, &app_), this);
    col->addWidget(moduleBar_);
    col->addWidget(new Divider(this));

    moduleArea_ = new QWidget(this);
    moduleArea_->setObjectName(QStringLiteral("moduleArea"));
    auto* areaLayout = new QVBoxLayout(moduleArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    col->addWidget(moduleArea_, 1);

    // Zoom controls and the navigator sit over the bottom bar while the editor shows.
    chromeBar_ = new CanvasChromeBar(&app_, this);
    col->addWidget(chromeBar_);
    actionBar_ = new BottomActionBar(app_, this);
    col->addWidget(actionBar_);

    dropFrame_ = new DropFrame(this);
    drop_ = std::make_unique<ImageDropDelegate>(
        app_, Binding<bool>{[this] { return isDropTargeted_; }, [this](const bool& on) { setDropTargeted(on); }, nullptr});

    showModule(shownModule_);
    connect(&app_, &ObservableObject::changed, this, &ContentView::onAppChanged);

    sheets_ = new SheetHost(this);
    sheets_->watch(&app_);
    sheets_->watch(app_.editor.get());
    for (EditorPart* part : app_.editor->parts()) sheets_->watch(part);
    attachSheets();
}

ContentView::~ContentView() = default;

void ContentView::attachSheets() {
    AppViewModel& a = app_;
    ImageEditorViewModel& e = *app_.editor;
    auto flag = [](Published<bool>& f) {
        return std::make_pair(std::function<bool()>([&f] { return f.get(); }),
                              std::function<void(bool)>([&f](bool v) { f = v; }));
    };
    auto placeholder = [](const QString& title, int width) {
        return [title, width](QWidget* w) { return MainWindowSheets::makePlaceholder(title, width, w); };
    };
    struct Row {
        const char* name;
        Published<bool>* flag;
        std::function<QDialog*(QWidget*)> make;
    };
    const Row rows[] = {
        {"saveDialog", &a.showSaveDialog, [&a](QWidget* w) { return new SaveDialogView(a, w); }},
        {"toolsPalette", &a.showToolsPalette, [&a](QWidget* w) { return ToolsPaletteSheet::makeSheet(a, w); }},
        {"toolHelp", &a.showToolHelp, [&a](QWidget* w) { return MainWindowSheets::makeToolHelp(a, w); }},
        {"rename", &a.showRenameSheet, [&a](QWidget* w) { return MainWindowSheets::makeRename(a, w); }},
        {"symbolsPicker", &a.showSymbolsPicker, [&a](QWidget* w) { return MainWindowSheets::makeSymbolsPicker(a, w); }},
        {"saveTemplate", &a.showSaveTemplateSheet, [&a](QWidget* w) { return MainWindowSheets::makeSaveTemplate(a, w); }},
        {"loadTemplate", &a.showLoadTemplateSheet, [&a](QWidget* w) { return MainWindowSheets::makeLoadTemplate(a, w); }},
        {"ocrResults", &e.vision().showOCREditSheet, [&e](QWidget* w) { return OCRResultsSheet::forEditor(e, w); }},
        {"straighten", &e.crop().showStraightenSheet, [&e](QWidget* w) { return StraightenSheet::forEditor(e, w); }},
        {"grokImagine", &a.showGrokImagine, placeholder(QStringLiteral("Grok Imagine"), 360)},
        {"privacyPolicy", &a.showPrivacyPolicy, [](QWidget* w) { return PrivacyPolicyView::makeSheet(w); }},
    };
    for (const Row& r : rows) {
        auto [get, set] = flag(*r.flag);
        sheets_->addSheet({QString::fromLatin1(r.name), get, set, r.make});
    }
}

void ContentView::onAppChanged() {
    const AppModule now = app_.selectedModule();
    if (now == shownModule_) return;
    showModule(now);
    // Entering the tools module also opens the tools palette over it.
    if (now == AppModule::toolsHome) app_.showToolsPalette = true;
}

void ContentView::showModule(AppModule module) {
    shownModule_ = module;
    if (moduleView_) {
        moduleView_->hide();
        moduleView_->deleteLater();
        moduleView_ = nullptr;
    }
    if (chromeBar_) chromeBar_->setVisible(module == AppModule::editor);
    moduleView_ = ModuleViewRegistry::makeView(module, app_, moduleArea_);
    moduleArea_->layout()->addWidget(moduleView_);
    moduleView_->show();
    dropFrame_->raise();
}

void ContentView::openURL(const QUrl& url) { app_.openImage(url); }

void ContentView::setDropTargeted(bool on) {
    isDropTargeted_ = on;
    dropFrame_->setGeometry(rect());
    dropFrame_->setVisible(on);
    dropFrame_->raise();
}

void ContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), KVTheme::bg());
}

void ContentView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    dropFrame_->setGeometry(rect());
}

namespace {

// Takes a drag that offers an image, as a copy; refuses anything else.
bool acceptImageDrag(QDragMoveEvent* e) {
    if (!ImageDropDelegate::offersAcceptedType(e->mimeData())) {
        e->ignore();
        return false;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

}  // namespace

void ContentView::dragEnterEvent(QDragEnterEvent* e) {
    if (acceptImageDrag(e)) drop_->dropEntered();
}

void ContentView::dragMoveEvent(QDragMoveEvent* e) { acceptImageDrag(e); }

void ContentView::dragLeaveEvent(QDragLeaveEvent* e) {
    drop_->dropExited();
    e->accept();
}

void ContentView::dropEvent(QDropEvent* e) {
    const bool handled = drop_->performDrop(e->mimeData());
    if (handled) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}
