#pragma once
#include <QWidget>

#include <QString>

#include <functional>
#include <vector>

class QDialog;

// The privacy policy: fixed text in a 520 × 560 scrolling frame with a
// "Close" button that calls the dismiss action it was given.
class PrivacyPolicyView : public QWidget {
    Q_OBJECT
public:
    static const char* const contactAddress;
    static const char* const policyAddress;

    explicit PrivacyPolicyView(std::function<void()> dismiss, QWidget* parent = nullptr);

    // The policy as a sheet over a window; its "Close" rejects the dialog.
    static QDialog* makeSheet(QWidget* window);

    // Heading and text of the seven sections, in order.
    struct Section {
        QString heading;
        QString text;
    };
    static const std::vector<Section>& sections();

private:
    std::function<void()> dismiss_;
};
