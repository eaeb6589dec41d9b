#pragma once
#include "platform/observation/Published.h"

#include <QString>

// The image-generation client. One shared instance exists, made on first use
// and used on the main thread only.
class GrokImagineAPI : public ObservableObject {
    Q_OBJECT
public:
    static GrokImagineAPI& shared();

    Published<QString> statusText{this, QStringLiteral("Grok Imagine \u2014 paste your xAI API key to generate")};

private:
    GrokImagineAPI();
    ~GrokImagineAPI() override;
};
