/*
 * Reads the image service's reply and error bodies without any network. readGenerationReply checks
 * the JSON shape, prefers an inline base64 picture in the first entry of "data", and falls back to
 * that entry's "url". decodeReplyImage checks the size named in the header before turning the
 * pixels into a QImage. errorReplyText reduces an error body to a short, valid text.
 */
#include "app/generation/ops/GenerationReply.h"

#include "app/core/OutsideText.h"
#include "app/core/PictureGate.h"
#include "app/generation/ops/GrokImagineAPI.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

QImage decodeReplyImage(const QByteArray& bytes, QString* refusal) {
    // The header first: a small reply may unpack to more than memory holds.
    const PictureGate::Whole whole = PictureGate::decodeWhole(bytes, true);
    if (!whole.ok()) {
        if (refusal && whole.refused) *refusal = QStringLiteral("The image was refused: ") + whole.failure + QLatin1Char('.');
        return {};
    }
    const PixelBuffer& p = whole.pixels;
    // This QImage constructor wraps the buffer without copying it, and the buffer belongs to
    // `whole`, which ends with this function; copy() gives the image pixels of its own.
    return QImage(p.data.data(), p.width, p.height, int(p.bytesPerRow()), QImage::Format_RGBA8888).copy();
}

QString errorReplyText(int status, const QByteArray& body) {
    // Only the start of a long body is read: it is shown cut, nothing more.
    qsizetype end = std::min<qsizetype>(body.size(), 4 * OutsideText::kMessageChars + 4);
    while (end < body.size() && end > 0 && (std::uint8_t(body[end]) & 0xC0) == 0x80) --end;  // a whole character
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString message = utf8.decode(QByteArrayView(body).first(end));
    // Invalid UTF-8 anywhere in the prefix yields, for example, "HTTP 502" rather than garbled
    // text.
    if (utf8.hasError()) message = QStringLiteral("HTTP ") + QString::number(status);
    return OutsideText::cut(message);
}

GenerationReply readGenerationReply(const QByteArray& body) {
    GenerationReply reply;
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError) {
        reply.failure = parse.errorString();
        return reply;
    }
    if (!doc.isObject()) {
        reply.failure = GrokImagineAPI::badResponseText();
        return reply;
    }
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!data.isArray() || data.toArray().isEmpty() || !data.toArray().first().isObject()) {
        reply.failure = GrokImagineAPI::noImageText();
        return reply;
    }
    const QJsonObject first = data.toArray().first().toObject();
    if (first.value(QStringLiteral("b64_json")).isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(first.value(QStringLiteral("b64_json")).toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        // A base64 field that fails to decode, or bytes that are not a readable picture, fall
        // through to the url. Only a size refusal stops the reading here.
        if (decoded) {
            QString refusal;
            reply.image = decodeReplyImage(*decoded, &refusal);
            if (!reply.image.isNull()) return reply;
            if (!refusal.isEmpty()) {
                reply.failure = refusal;
                return reply;
            }
        }
    }
    if (first.value(QStringLiteral("url")).isString()) {
        const QUrl url(first.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) {
            reply.imageURL = url;
            return reply;
        }
    }
    reply.failure = GrokImagineAPI::noImageText();
    return reply;
}
