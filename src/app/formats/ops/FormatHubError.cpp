/*
 * Builds the export error: what() carries the description, or "<domain> error <code>" when none is
 * given, and statusText turns an empty description into a sentence for the status line.
 */
#include "app/formats/ops/FormatHubError.h"

FormatHubError::FormatHubError(QString d, int c, QString text)
    : std::runtime_error((text.isEmpty() ? d + QStringLiteral(" error ") + QString::number(c) : text).toStdString()),
      domain(std::move(d)), code(c), description(std::move(text)) {}

QString FormatHubError::statusText() const {
    if (!description.isEmpty()) return description;
    return QStringLiteral("The operation couldn\u2019t be completed. (") + domain + QStringLiteral(" error ") +
           QString::number(code) + QStringLiteral(".)");
}
