/*
 * Opens a movie file through libavformat, picks its best video stream and keeps a decoder open so
 * frameAt can answer a run of time requests. All FFmpeg objects live in the private State, whose
 * destructor releases them, and d_ exists before any throw in the constructor. frameAt seeks only
 * when asked to go back or to jump far. It then decodes forward, keeping the last frame at or
 * before the target in `held` and the first later frame in `frame`. The held frame is scaled by
 * libswscale into `scaled`, copied row by row into a QImage and turned by whole quarter turns. The
 * pixel limit is applied at probing, on the declared stream size, inside the decoder, and again
 * when no frame comes out.
 */
#include "platform/media/MovieFrameReader.h"

#include <QFileInfo>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace media {
namespace {
// Formats a pixel count as megapixels to four significant digits, e.g. 67108864 gives "67.11".
QString megapixels(std::int64_t pixels) { return QString::number(double(pixels) / 1e6, 'g', 4); }
}  // namespace

// Decoder state carried from one frameAt call to the next; the destructor also runs when the
// constructor throws, since d_ is built first.
struct MovieFrameReader::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* held = nullptr;    // the last decoded frame at or before the asked time
    AVFrame* scaled = nullptr;  // what libswscale writes: aligned and padded as it requires
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    double rotation = 0;        // degrees, clockwise as shown
    AVRational timeBase{1, 1};
    // INT64_MIN marks that nothing has been asked yet, which forces the first request to seek.
    int64_t lastAsked = INT64_MIN;
    bool heldValid = false;
    // True while `frame` holds a decoded frame past the last target that has not yet moved into
    // `held`.
    bool nextValid = false;
    // Set once the demuxer runs dry and the decoder has been sent its flush packet; only a seek
    // clears it.
    bool eof = false;
    // Holds the clamped limit so frameAt can report it in its errors.
    std::int64_t maxPixels = INT_MAX;

    ~State() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&held);
        av_frame_free(&scaled);
        avcodec_free_context(&codec);
        if (format) avformat_close_input(&format);
    }
};

MovieFrameReader::MovieFrameReader(const QString& path, const MovieReadLimits& limits) : d_(std::make_unique<State>()) {
    const QFileInfo info(path);
    // A pipe or device would make the demuxer wait for data that never comes.
    if (!info.isFile()) throw MediaError("not a movie file");
    if (avformat_open_input(&d_->format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) {
        // Cleared so the State destructor skips avformat_close_input for a context that did not
        // open.
        d_->format = nullptr;
        throw MediaError("the movie could not be opened");
    }
    // A limit of 0 or below becomes 1 pixel, and one above INT_MAX is cut to INT_MAX.
    const std::int64_t maxPixels = std::clamp<std::int64_t>(limits.maxFramePixels, 1, INT_MAX);
    {
        // Probing decodes a few frames too: under the same limit.
        std::vector<AVDictionary*> probe(d_->format->nb_streams, nullptr);
        // One option dictionary per stream, each carrying the same limit; av_dict_set_int creates
        // the dictionary on first use.
        for (AVDictionary*& o : probe) av_dict_set_int(&o, "max_pixels", maxPixels, 0);
        const int r = avformat_find_stream_info(d_->format, probe.data());
        // Freed whether or not probing succeeded, before the throw below.
        for (AVDictionary*& o : probe) av_dict_free(&o);
        if (r < 0) throw MediaError("the movie could not be read");
    }
    const AVCodec* decoder = nullptr;
    d_->stream = av_find_best_stream(d_->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d_->stream < 0 || !decoder) throw MediaError("the movie has no video");
    AVStream* st = d_->format->streams[d_->stream];
    // Multiplied in 64 bits so a declared 65536 × 65536 cannot overflow int before the comparison.
    if (std::int64_t(st->codecpar->width) * st->codecpar->height > maxPixels)
        throw FrameTooLarge(QStringLiteral("its frames are %1 \u00d7 %2 pixels, more than the %3 megapixels a frame may have")
                             .arg(st->codecpar->width)
                             .arg(st->codecpar->height)
                             .arg(megapixels(maxPixels))
                             .toStdString());
    d_->maxPixels = maxPixels;
    d_->timeBase = st->time_base;
    d_->codec = avcodec_alloc_context3(decoder);
    if (!d_->codec || avcodec_parameters_to_context(d_->codec, st->codecpar) < 0)
        throw MediaError("the movie's video could not be decoded");
    // A negative thread count is taken as 0, leaving the choice to the decoder.
    d_->codec->thread_count = std::max(0, limits.decodeThreads);
    // The decoder's own limit also covers frames that grow past it later in the stream, which the
    // check on the declared size cannot see.
    d_->codec->max_pixels = maxPixels;
    if (avcodec_open2(d_->codec, decoder, nullptr) < 0) throw MediaError("the movie's video could not be decoded");
    d_->frame = av_frame_alloc();
    d_->held = av_frame_alloc();
    d_->scaled = av_frame_alloc();
    d_->packet = av_packet_alloc();
    if (!d_->frame || !d_->held || !d_->scaled || !d_->packet) throw MediaError("out of memory");
    if (const uint8_t* m = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double a = av_display_rotation_get(reinterpret_cast<const int32_t*>(m));
        // Negated to the clockwise convention of State::rotation; a non-finite angle leaves it at
        // 0.
        if (std::isfinite(a)) d_->rotation = -a;
    }
}

MovieFrameReader::~MovieFrameReader() = default;

// Prefers the stream's duration in its own time base, then the container's in AV_TIME_BASE units;
// e.g. 90000 ticks at 1/30000 gives 3 seconds.
double MovieFrameReader::duration() const {
    const AVStream* st = d_->format->streams[d_->stream];
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) return double(st->duration) * av_q2d(st->time_base);
    if (d_->format->duration > 0 && d_->format->duration != AV_NOPTS_VALUE)
        return double(d_->format->duration) / AV_TIME_BASE;
    return 0;
}

namespace {
// Scales only the width by the sample aspect ratio; a ratio with num or den at 0 keeps the coded
// size. Example: 720 × 576 at 16:15 gives 768 × 576. Both sides stay at least 1.
QSize aspectSize(int width, int height, AVRational sar) {
    double w = width, h = height;
    if (sar.num > 0 && sar.den > 0) w = w * sar.num / sar.den;
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}
// Rounds to the nearest quarter turn and masks into 0...3, so -90 gives -1 & 3 = 3, the same as
// 270.
int quarterTurns(double degrees) { return int(std::lround(degrees / 90.0)) & 3; }
}  // namespace

QSize MovieFrameReader::displaySize() const {
    QSize s = aspectSize(d_->codec->width, d_->codec->height, d_->format->streams[d_->stream]->sample_aspect_ratio);
    if (quarterTurns(d_->rotation) % 2) s.transpose();
    return s;
}

QImage MovieFrameReader::frameAt(double seconds, int maxLongEdge) {
    State& s = *d_;
    const AVStream* st = s.format->streams[s.stream];
    // Times count from the stream's start, so 0 seconds asks for its first frame.
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // Example: 1.5 s in a 1/90000 time base with start 0 gives target 135000.
    const int64_t target = start + int64_t(std::llround(seconds / av_q2d(s.timeBase)));
    // Going back, or far ahead: seek to the key frame before the target.
    const int64_t farAhead = int64_t(2.0 / av_q2d(s.timeBase));
    // Seeks on the first request, on any step back and on a jump of more than two seconds; a small
    // step forward keeps decoding from where the last call stopped.
    if (s.lastAsked == INT64_MIN || target < s.lastAsked || target - s.lastAsked > farAhead) {
        // The decoder is flushed after a successful seek, and after a failed one except on the
        // first request, when nothing has been decoded yet.
        if (av_seek_frame(s.format, s.stream, target, AVSEEK_FLAG_BACKWARD) >= 0 || s.lastAsked != INT64_MIN) {
            avcodec_flush_buffers(s.codec);
            // Both frames belong to the old position, so neither may be shown after a seek.
            s.heldValid = false;
            s.nextValid = false;
            s.eof = false;
        }
    }
    s.lastAsked = target;
    // Decode until a frame starts after the target; the one before it is shown
    // at the target. The later frame waits in `frame` for the next request.
    auto ptsOf = [](const AVFrame* f) {
        return f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    };
    // Each pass promotes the waiting frame, stops on it, takes a frame from the decoder, or feeds
    // the decoder one packet.
    for (;;) {
        if (s.nextValid) {
            const int64_t pts = ptsOf(s.frame);
            // A frame without a timestamp counts as at or before the target; with nothing held
            // yet, even a later frame is taken, so a target before the first frame shows that
            // first frame.
            if (pts == AV_NOPTS_VALUE || pts <= target || !s.heldValid) {
                av_frame_unref(s.held);
                av_frame_move_ref(s.held, s.frame);
                s.heldValid = true;
                s.nextValid = false;
                if (pts != AV_NOPTS_VALUE && pts > target) break;  // the movie starts after the target
                continue;
            }
            break;
        }
        int r = avcodec_receive_frame(s.codec, s.frame);
        if (r == 0) {
            s.nextValid = true;
            continue;
        }
        // EAGAIN means the decoder wants input; any other code, or EAGAIN after the flush packet,
        // ends the loop with whatever is held.
        if (r != AVERROR(EAGAIN) || s.eof) break;  // end of stream or a decoding error
        r = av_read_frame(s.format, s.packet);
        if (r < 0) {
            // The null packet makes the decoder give up its buffered frames through the receive
            // calls that follow.
            s.eof = true;
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        // Packets of other streams are discarded.
        if (s.packet->stream_index == s.stream) avcodec_send_packet(s.codec, s.packet);
        av_packet_unref(s.packet);
    }
    // With no frame at all, the size check comes first because a frame over the limit is the
    // likely cause.
    if (!s.heldValid) {
        if (std::int64_t(s.codec->width) * s.codec->height > s.maxPixels)
            throw FrameTooLarge(QStringLiteral("its frames are %1 \u00d7 %2 pixels, more than the %3 megapixels a frame may have")
                                    .arg(s.codec->width)
                                    .arg(s.codec->height)
                                    .arg(megapixels(s.maxPixels))
                                    .toStdString());
        // A decoder refuses a frame over the limit before it tells its size:
        // the limit is said, as the likely reason.
        if (s.codec->width == 0)
            throw MediaError(QStringLiteral("no frame could be decoded; frames over %1 megapixels are not read")
                                 .arg(megapixels(s.maxPixels))
                                 .toStdString());
        throw MediaError("no frame could be decoded at that time");
    }

    const AVFrame* f = s.held;
    // The frame's own size: a stream may change it, and the decoder's is
    // already the next one's (or nothing, after a refused one).
    QSize shown = aspectSize(f->width, f->height, f->sample_aspect_ratio.num ? f->sample_aspect_ratio : st->sample_aspect_ratio);
    const int turns = quarterTurns(s.rotation);
    QSize box = shown;
    if (turns % 2) box.transpose();
    const int edge = std::max(1, maxLongEdge);
    // Fits the upright box into edge × edge without enlarging: 1920 × 1080 turned once has box
    // 1080 × 1920, so maxLongEdge 480 gives k 0.25 and out 480 × 270 before rotation.
    const double k = std::min(1.0, double(edge) / std::max(box.width(), box.height()));
    const QSize out(std::max(1, int(std::lround(shown.width() * k))), std::max(1, int(std::lround(shown.height() * k))));
    // Reuses the scaler while source size, format and output size stay the same; otherwise a new
    // one replaces it.
    s.sws = sws_getCachedContext(s.sws, f->width, f->height, AVPixelFormat(f->format), out.width(), out.height(),
                                 AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.sws) throw MediaError("the frame could not be converted");
    // libswscale stores whole vector blocks past a row's end, which a small
    // QImage does not have room for: it scales into a frame of its own kind.
    if (s.scaled->width != out.width() || s.scaled->height != out.height()) {
        // Reallocated only when the output size changes; av_frame_get_buffer needs format, width
        // and height set first.
        av_frame_unref(s.scaled);
        s.scaled->format = AV_PIX_FMT_RGBA;
        s.scaled->width = out.width();
        s.scaled->height = out.height();
        if (av_frame_get_buffer(s.scaled, 0) < 0) {
            av_frame_unref(s.scaled);
            throw MediaError("out of memory");
        }
    }
    // A whole-frame conversion must produce exactly out.height() rows; any other count is taken as
    // failure.
    if (sws_scale(s.sws, f->data, f->linesize, 0, f->height, s.scaled->data, s.scaled->linesize) != out.height())
        throw MediaError("the frame could not be converted");
    QImage img(out, QImage::Format_RGBA8888);
    if (img.isNull()) throw MediaError("out of memory");
    // Copies width × 4 bytes per row, dropping the scaler's padding; each buffer is stepped by its
    // own stride.
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(img.scanLine(y), s.scaled->data[0] + std::ptrdiff_t(y) * s.scaled->linesize[0],
                    std::size_t(out.width()) * 4);
    // Turned last, on the small image, 90° per turn clockwise in QTransform's y-down coordinates.
    if (turns) img = img.transformed(QTransform().rotate(90.0 * turns));
    return img;
}

}  // namespace media
