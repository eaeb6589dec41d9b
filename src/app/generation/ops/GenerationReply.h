#pragma once
// Reading the image service's answer: kept apart from the exchange so every
// byte the service sends goes through code that runs without a network.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// What the body of a successful reply gives: the picture itself, or else the
// address it is to be fetched from, or else the failure's text.
struct GenerationReply {
    QImage image;
    std::optional<QUrl> imageURL;
    QString failure;
};

GenerationReply readGenerationReply(const QByteArray& body);

// Image bytes from the service (inline or fetched), decoded; null when they
// are not a picture the program reads, or when the memory budget cannot hold
// the size its header names (then `refusal` says so).
QImage decodeReplyImage(const QByteArray& bytes, QString* refusal = nullptr);

// The text shown for an error status: the body (its start, cut) when it is
// UTF-8, else "HTTP <status>".
QString errorReplyText(int status, const QByteArray& body);
