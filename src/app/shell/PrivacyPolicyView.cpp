/*
 * Shows the fixed privacy policy text as a scrolling column of selectable plain-text labels: a
 * bold title, a dimmed caption line, then each entry of sections() as a heading over its body, and
 * a right-aligned Close button that calls the dismiss callback. makeSheet wraps the view in a
 * dialog whose dismiss rejects it, and the dialog takes the view's fixed 520 by 560 size.
 */
#include "app/shell/PrivacyPolicyView.h"

#include "app/core/widgets/ScrollingColumn.h"
#include "platform/ui/TextStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

const char* const PrivacyPolicyView::contactAddress = "privacy@quilmar-studio.example";
const char* const PrivacyPolicyView::policyAddress = "https://quilmar-studio.example/apps/QuilmarStudio/privacy.html";

// Built once, on the first call, by an immediately invoked lambda; later calls return the same
// vector, so the contact address is joined into the text only that one time.
const std::vector<PrivacyPolicyView::Section>& PrivacyPolicyView::sections() {
    static const std::vector<Section> all = [] {
        const QString contact = QString::fromLatin1(contactAddress);
        return std::vector<Section>{
            {QStringLiteral("Who we are"),
             QStringLiteral("Quilmar Studio is a local photo / design application for Linux. Contact: ") + contact},
            {QStringLiteral("Data we process"),
             QStringLiteral("Photos, projects, and exports stay on your device unless you explicitly export or upload them. "
                            "Project files default to ~/Studio Projects. Optional Grok Imagine generation sends only your "
                            "prompt (and API credentials you provide) to xAI\u2019s servers \u2014 we do not receive your API key.")},
            {QStringLiteral("API keys"),
             QStringLiteral("If you use Grok Imagine, your xAI API key is stored in your desktop\u2019s keyring (the Secret "
                            "Service) on this computer only; where no keyring is running, it is kept in memory for the "
                            "session only. It is never uploaded to Vantrope or Quilmar Studio servers.")},
            {QStringLiteral("Analytics & tracking"),
             QStringLiteral("The app does not include third-party advertising SDKs or cross-app tracking.")},
            {QStringLiteral("Children"),
             QStringLiteral("The app is not directed at children under 13. Do not provide personal data of children.")},
            {QStringLiteral("Your choices"),
             QStringLiteral("You can clear the Grok API key in the Grok Imagine sheet, delete project files from your file manager, and "
                            "uninstall the app with your package manager (your settings stay in ~/.config/QuilmarStudio until you "
                            "delete that folder). Contact us to request help with data "
                            "on your device.")},
            {QStringLiteral("Contact"),
             QStringLiteral("Email: ") + contact + QStringLiteral("\nWeb: ") + QString::fromLatin1(policyAddress)},
        };
    }();
    return all;
}

namespace {

// Plain text format keeps any markup-like characters in the policy from being interpreted, and
// mouse selection lets the text, such as the contact address, be copied.
QLabel* textLabel(const QString& text, TextRole role, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(text, parent);
    QFont f = TextStyle::font(role);
    if (bold) f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

PrivacyPolicyView::PrivacyPolicyView(std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), dismiss_(std::move(dismiss)) {
    setObjectName(QStringLiteral("PrivacyPolicyView"));
    setFixedSize(520, 560);
    // Asks addScrollingColumn for 24-pixel margins on every side and a scroll bar policy of always
    // on.
    const ScrollingColumn page = addScrollingColumn(this, QMargins(24, 24, 24, 24), Qt::ScrollBarAlwaysOn);
    QScrollArea* scroll = page.scroll;
    QWidget* content = page.content;
    QVBoxLayout* col = page.column;
    // Top-left alignment keeps the labels packed at the top when the text is shorter than the
    // frame, rather than spread over its height.
    col->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    col->addWidget(textLabel(QStringLiteral("Privacy Policy \u2014 Quilmar Studio"), TextRole::title2, content, true));
    auto* updated = textLabel(QStringLiteral("Last updated: August 9, 2026"), TextRole::caption, content);
    // The placeholder-text palette role dims the caption against the body text.
    updated->setForegroundRole(QPalette::PlaceholderText);
    col->addWidget(updated);

    for (const Section& s : sections()) {
        // Each section gets its own layout so heading and body sit 6 pixels apart, whatever
        // spacing the outer column uses.
        auto* block = new QVBoxLayout;
        block->setSpacing(6);
        block->addWidget(textLabel(s.heading, TextRole::headline, content));
        block->addWidget(textLabel(s.text, TextRole::body, content));
        col->addLayout(block);
    }

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), content);
    close->setObjectName(QStringLiteral("privacy.close"));
    close->setDefault(true);
    // Checked because the constructor accepts an empty std::function, and calling an empty one
    // throws std::bad_function_call.
    connect(close, &QPushButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });
    row->addWidget(close);
    col->addLayout(row);

    // Handed to the scroll area only once the column is filled; setWidget also reparents content
    // into the scroll area's viewport.
    scroll->setWidget(content);
}

QDialog* PrivacyPolicyView::makeSheet(QWidget* window) {
    auto* d = new QDialog(window);
    d->setObjectName(QStringLiteral("sheet.privacyPolicy"));
    d->setWindowTitle(QStringLiteral("Privacy Policy"));
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(0, 0, 0, 0);
    // The dismiss lambda captures the dialog pointer; the view is the dialog's child, so the
    // dialog exists for every click its Close button can receive.
    col->addWidget(new PrivacyPolicyView([d] { d->reject(); }, d));
    // SetFixedSize makes the dialog take the layout's size hint, which is the view's fixed size,
    // and keeps it from being resized.
    col->setSizeConstraint(QLayout::SetFixedSize);
    return d;
}
