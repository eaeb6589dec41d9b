#include "app/shell/ContentView.h"

#include "app/core/KVTheme.h"
#include "app/shell/AppViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/widgets/EmptyModuleArea.h"
#include "app/editor/session/EditorScreen.h"
#include "app/shell/BottomActionBar.h"
#include "app/shell/ImageDropDelegate.h"
#include "app/shell/PrivacyPolicyView.h"
#include "app/shell/TopModuleBar.h"
#include "platform/ui/SheetHost.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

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
    for (AppModule module : allCases<AppModule>()) {
        const ModuleRegistry::Entry* entry = app_.registries().modules.find(module);
        if (!entry || !entry->chrome) continue;
        QWidget* chrome = entry->chrome(this);
        chrome->setVisible(false);
        col->addWidget(chrome);
        chromes_.push_back({module, chrome});
    }
    actionBar_ = new BottomActionBar(app_, this);
    col->addWidget(actionBar_);

    dropFrame_ = new DropFrame(this);
    drop_ = std::make_unique<ImageDropDelegate>(
        app_, Binding<bool>{[this] { return isDropTargeted_; }, [this](const bool& on) { setDropTargeted(on); }, nullptr});

    showModule(shownModule_);
    connect(&app_, &ObservableObject::changed, this, &ContentView::onAppChanged);

    sheets_ = new SheetHost(this);
    sheets_->watch(&app_);
    for (ObservableObject* source : app_.registries().modules.sheetSources()) sheets_->watch(source);
    for (SheetHost::Sheet sheet : app_.registries().modules.sheets()) {
        // A palette lives inside the window, not as a window of its own: no
        // window manager can then move it over the module bar.
        sheet.makeDialog = [this, make = std::move(sheet.makeDialog)](QWidget* window) {
            QDialog* d = make(window);
            if (d && d->property("sheetModeless").toBool()) {
                d->setParent(this, Qt::Widget);
                d->setAutoFillBackground(true);
                d->installEventFilter(this);
            }
            return d;
        };
        sheets_->addSheet(sheet);
    }
    connect(sheets_, &SheetHost::presentedChanged, this, [this] { placeFloatingSheet(); });
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    auto* d = qobject_cast<QDialog*>(watched);
    if (d && d == sheets_->presentedDialog() && event->type() == QEvent::Show) placeFloatingSheet();
    return QWidget::eventFilter(watched, event);
}

// A palette floats over the module's area, below the module bar and inside
// the window, so every module stays one click away while it is open.
void ContentView::placeFloatingSheet() {
    QDialog* d = sheets_ ? sheets_->presentedDialog() : nullptr;
    if (!d || !d->property("sheetModeless").toBool() || d->isWindow()) return;
    constexpr int margin = 8;
    const QRect area = moduleArea_->geometry();
    // The height it was made with is what it asks for; a short window gets less.
    if (!d->property("askedHeight").isValid()) d->setProperty("askedHeight", d->height());
    const int asked = d->property("askedHeight").toInt();
    const int high = std::max(std::min(asked, area.height() - 2 * margin), d->minimumHeight());
    d->resize(std::min(d->width(), std::max(area.width() - 2 * margin, d->minimumWidth())), high);
    d->move(area.left() + std::max(margin, (area.width() - d->width()) / 2), area.top() + margin);
    d->raise();
}

ContentView::~ContentView() = default;

QWidget* ContentView::chrome(AppModule module) const {
    for (const auto& [owner, widget] : chromes_)
        if (owner == module) return widget;
    return nullptr;
}

void ContentView::onAppChanged() {
    const AppModule now = app_.selectedModule();
    if (now == shownModule_) return;
    const AppModule was = shownModule_;
    showModule(now);
    // Entering the tools module also opens the tools palette over it; leaving it closes the palette.
    if (now == AppModule::toolsHome) app_.editorScreen().showToolsPalette = true;
    else if (was == AppModule::toolsHome && now != AppModule::editor) app_.editorScreen().showToolsPalette = false;
}

void ContentView::showModule(AppModule module) {
    shownModule_ = module;
    if (moduleView_) moduleView_->hide();
    moduleView_ = nullptr;
    for (const auto& [owner, chrome] : chromes_) chrome->setVisible(owner == module);
    QPointer<QWidget>& kept = keptViews_[module];
    // A view registered or withdrawn since the last visit replaces the kept one.
    const bool registered = app_.registries().modules.hasView(module);
    if (kept && registered == bool(qobject_cast<EmptyModuleArea*>(kept.data()))) {
        kept->deleteLater();
        kept = nullptr;
    }
    if (!kept) {
        kept = app_.registries().modules.makeView(module, moduleArea_);
        if (!kept) kept = new EmptyModuleArea(module, moduleArea_);
        moduleArea_->layout()->addWidget(kept);
    }
    moduleView_ = kept;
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
    placeFloatingSheet();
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
