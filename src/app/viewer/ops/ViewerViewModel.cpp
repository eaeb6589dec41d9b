/*
 * Holds the viewer's folder listing, info sheet text and a size-bounded, least-recently-used cache
 * of thumbnails; file work runs on the WorkExecutor and results are applied in its deliveries.
 * Each openFolder bumps listing_ and stores it in the shared decodesFor_ counter; running decodes
 * compare against it to cancel themselves and stale deliveries drop their result. thumbnail()
 * answers from kept_ or queues a Request, and startDecodes keeps at most maxDecodesInFlight
 * decodes running, each finished one starting the next and leaving its facts for requestInfo.
 */
#include "app/viewer/ops/ViewerViewModel.h"

#include "app/core/PictureGate.h"
#include "app/core/ShellRequests.h"
#include "app/viewer/model/ViewerImageInfo.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/codecs/ImageFormat.h"
#include "platform/system/FileReveal.h"
#include "platform/system/Pasteboard.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <memory>

ViewerViewModel::ViewerViewModel(ShellRequests& shell, WorkExecutor* executor, QObject* parent)
    : ObservableObject(parent), shell_(shell), executor_(executor ? *executor : WorkExecutor::standard()) {}

// Stores a value no listing number reaches, so every running decode's cancel check turns true and
// it stops early.
ViewerViewModel::~ViewerViewModel() { decodesFor_->store(~quint64(0)); }

void ViewerViewModel::openFolder(const QString& folder) {
    folderPath = folder;
    // waiting_ and facts_ are cleared but kept_ is not: its keys hold path, size, modification
    // time and byte count, so an old entry cannot answer for a changed file.
    const quint64 listing = ++listing_;
    decodesFor_->store(listing);
    waiting_.clear();
    facts_.clear();
    executor_.run(this, [this, folder, listing]() -> WorkExecutor::Delivery {
        auto found = std::make_shared<std::vector<ViewerEntry>>(ViewerFolder::listImages(folder));
        return [this, listing, found] {
            if (listing != listing_) return;  // another folder was chosen meanwhile
            images = *found;
        };
    });
}

void ViewerViewModel::openInEditor(const ViewerEntry& entry) {
    shell_.openImage(QUrl::fromLocalFile(entry.path));
    shell_.showModule(AppModule::editor);
}

void ViewerViewModel::requestInfo(const ViewerEntry& entry) {
    // The number is taken even on a cache hit, so a worker answer still pending for an earlier
    // file is dropped when it arrives.
    const quint64 request = ++infoRequest_;
    // A thumbnail's read already learnt what the text says.
    if (const auto known = facts_.find(factsKeyOf(entry)); known != facts_.end()) {
        infoText = ViewerImageInfo::infoFromThumbnail(entry.name, known->second);
        showInfo = true;
        return;
    }
    executor_.run(this, [this, path = entry.path, request]() -> WorkExecutor::Delivery {
        const QString text = ViewerImageInfo::makeInfo(path);
        return [this, request, text] {
            if (request != infoRequest_) return;  // the user asked about another file since
            infoText = text;
            showInfo = true;
        };
    });
}

void ViewerViewModel::copyToClipboard(const ViewerEntry& entry) {
    executor_.run(this, [this, path = entry.path, name = entry.name]() -> WorkExecutor::Delivery {
        // The budget first: a small file may unpack to more than memory holds.
        PictureGate::Whole whole = PictureGate::decodeWholeFile(path);
        if (!whole.ok()) {
            // A failure the budget did not refuse delivers nothing; a refusal is shown on the info
            // sheet instead.
            if (!whole.refused) return [] {};
            // Said on the info sheet: the clipboard keeps what it had.
            return [this, text = name + QStringLiteral("\nNot copied: ") + whole.failure] {
                infoText = text;
                showInfo = true;
            };
        }
        const PixelBuffer& rgba = whole.pixels;
        // copy() detaches the picture from the pixel buffer, which is released next; only the copy
        // goes to the delivery.
        const QImage picture = QImage(rgba.data.data(), rgba.width, rgba.height, qsizetype(rgba.bytesPerRow()),
                                      QImage::Format_RGBA8888)
                                   .copy();
        whole.pixels = {};
        return [picture] { Pasteboard::writeImage(picture); };
    });
}

void ViewerViewModel::reveal(const ViewerEntry& entry) { FileReveal::reveal(entry.path); }

// Same as keyOf without the box, since the facts do not depend on the cell size.
QString ViewerViewModel::factsKeyOf(const ViewerEntry& entry) {
    return entry.path + QLatin1Char('|') + QString::number(entry.modified) + QLatin1Char('|') +
           QString::number(entry.bytes);
}

// e.g. "/p/a.jpg|200x150|42|5120": a changed file or another cell size is a different key.
QString ViewerViewModel::keyOf(const ViewerEntry& entry, QSize box) {
    return entry.path + QLatin1Char('|') + QString::number(box.width()) + QLatin1Char('x') +
           QString::number(box.height()) + QLatin1Char('|') + QString::number(entry.modified) + QLatin1Char('|') +
           QString::number(entry.bytes);
}

ViewerViewModel::ThumbnailState ViewerViewModel::thumbnail(const ViewerEntry& entry, QSize box, QImage* out) {
    const QString key = keyOf(entry, box);
    if (const auto it = kept_.find(key); it != kept_.end()) {
        // A hit moves the key to the newest end of ages_; a null image kept there means the file
        // did not decode.
        ages_.splice(ages_.end(), ages_, it->second.age);  // used just now
        if (out) *out = it->second.image;
        return it->second.image.isNull() ? ThumbnailState::failed : ThumbnailState::loaded;
    }
    if (!inFlight_.count(key)) {
        // Newest first: what the user looks at now comes before what scrolled
        // by; but the files whose thumbnail takes a whole decode start before
        // all others, so the screen does not wait for one begun last.
        std::erase_if(waiting_, [&key](const Request& r) { return r.key == key; });
        Request request{entry, box, key, slowToThumbnail(entry)};
        // Slow requests go to the very front; others go before the first fast one, after all slow
        // ones: [S1, F1] plus F2 gives [S1, F2, F1].
        const auto at = request.slow ? waiting_.begin()
                                     : std::find_if(waiting_.begin(), waiting_.end(),
                                                    [](const Request& r) { return !r.slow; });
        waiting_.insert(at, std::move(request));
        startDecodes();
    }
    return ThumbnailState::loading;
}

// HEIF files without a stored thumbnail large enough decode whole: many
// times a JPEG's reduced decode.
bool ViewerViewModel::slowToThumbnail(const ViewerEntry& entry) {
    const qsizetype dot = entry.name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && codecs::imageFormatForExtension(entry.name.mid(dot + 1)) == codecs::ImageFormat::HEIC;
}

// Drops everything queued so the visible cells' next thumbnail() calls rebuild the queue; decodes
// already running go on.
void ViewerViewModel::beginVisiblePass() { waiting_.clear(); }

void ViewerViewModel::startDecodes() {
    while (int(inFlight_.size()) < maxDecodesInFlight && !waiting_.empty()) {
        const Request r = waiting_.front();
        waiting_.pop_front();
        inFlight_[r.key] = true;
        ++decodesStarted_;
        // Each decode captures listing_ and the shared counter; its cancel check turns true once
        // another folder is opened.
        executor_.run(this, [this, r, now = decodesFor_, listing = listing_]() -> WorkExecutor::Delivery {
            const ViewerImageInfo::Thumbnail made =
                ViewerImageInfo::makeThumbnail(r.entry.path, r.box, [now, listing] { return now->load() != listing; });
            return [this, r, made] {
                inFlight_.erase(r.key);
                if (made.cancelled) {  // asked again when a cell shows it
                    startDecodes();
                    return;
                }
                // The facts are kept without their picture so requestInfo can answer at once.
                ViewerImageInfo::Thumbnail facts = made;
                facts.image = {};
                facts_[factsKeyOf(r.entry)] = facts;
                keep(r.key, made.image);
                emit thumbnailReady(r.entry.path);
                startDecodes();
            };
        });
    }
}

// Replacing a key first subtracts its old bytes. Eviction runs oldest first while over
// thumbnailBudget but always keeps the newest entry, so one image larger than the budget still
// stays.
void ViewerViewModel::keep(const QString& key, QImage image) {
    if (const auto it = kept_.find(key); it != kept_.end()) {
        keptBytes_ -= it->second.image.sizeInBytes();
        ages_.erase(it->second.age);
        kept_.erase(it);
    }
    keptBytes_ += image.sizeInBytes();
    ages_.push_back(key);
    kept_.emplace(key, Kept{std::move(image), std::prev(ages_.end())});
    while (keptBytes_ > thumbnailBudget && ages_.size() > 1) {
        const auto oldest = kept_.find(ages_.front());
        keptBytes_ -= oldest->second.image.sizeInBytes();
        kept_.erase(oldest);
        ages_.pop_front();
    }
}
