/*
 * Checks on a worker that a picked photo decodes before placing it, so a damaged or non-local file
 * never reaches the page. placeFromFile first shows a reading status, then hands a task to the
 * standard WorkExecutor that only tests decoding. The delivery closure it returns acts on the
 * model: it places the photo by URL, or reports that it could not be read.
 */
#include "app/design/ops/DesignPhotoPick.h"

#include "app/design/ops/DesignViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>
#include <QUrl>

namespace DesignPhotoPick {

void placeFromFile(DesignViewModel& design, const QUrl& url) {
    const QString name = url.fileName();
    design.statusText = QStringLiteral("Reading \u201C") + name + QStringLiteral("\u201D\u2026");
    // Guards the model across the worker round trip: if the view model is destroyed before the
    // delivery runs, the pointer reads null and the result is dropped.
    QPointer<DesignViewModel> self(&design);
    WorkExecutor::standard().run(&design, [self, url, name]() -> WorkExecutor::Delivery {
        // A small decode reads the whole stream, so a damaged file fails here.
        const bool readable =
            url.isLocalFile() && codecs::decodeReducedFile(url.toLocalFile(), 64).ok();
        // Everything captured by value, since the delivery runs after the worker's stack is gone;
        // only the boolean outcome of the decode is carried back, not the image.
        return [self, url, name, readable] {
            if (!self) return;
            // placePhoto receives the URL again rather than the decoded test image, so the test
            // decode is thrown away.
            if (readable) self->placePhoto(url);
            else
                self->statusText = QStringLiteral("Can\u2019t place \u201C") + name +
                                   QStringLiteral("\u201D \u2014 the file could not be read as a picture");
        };
    });
}

}  // namespace DesignPhotoPick
