/*
 * Writes an MP4 through libavformat. The constructor picks the first H.264 or MPEG-4 encoder that
 * opens, then creates the stream, both frames and the RGBA-to-YUV scaler, opens the file and
 * writes the header. Each append copies the image into the padded RGBA frame, converts it into the
 * encoder frame with its index as timestamp, and hands it to State::encode, which writes every
 * packet the encoder releases. finish drains the encoder, writes the trailer and closes the file;
 * after it, append throws and finish returns at once. The State destructor frees everything,
 * closing the output if finish never did.
 */
#include "platform/media/MovieWriter.h"

#include <QFile>

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {

// Turns an FFmpeg error code into the library's message for it, for the exception texts below.
QString averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

struct MovieWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgba = nullptr;  // what libswscale reads: aligned and padded as it requires
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    bool headerWritten = false;
    // Set at the start of finish, before anything can throw, so a failed finish is not retried and
    // append refuses afterwards.
    bool finished = false;
    // -1 lets the first frame take index 0; each append must exceed the last.
    qint64 lastIndex = -1;
    QString codecName;

    ~State() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&rgba);
        avcodec_free_context(&codec);
        if (format) {
            // Closes the file here only when finish did not, since avio_closep leaves pb null.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends a frame (or null to flush) and writes every packet that comes out.
    void encode(AVFrame* input) {
        // A null input starts draining; the loop then runs until the encoder reports AVERROR_EOF.
        int rc = avcodec_send_frame(codec, input);
        if (rc < 0) throw MediaError(("the movie frame could not be encoded: " + averror(rc)).toStdString());
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            // EAGAIN: the encoder needs more frames before it releases a packet; EOF: fully
            // drained.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            if (rc < 0) throw MediaError(("the movie frame could not be encoded: " + averror(rc)).toStdString());
            // A packet with no duration gets one tick, one frame at the codec's 1/fps time base.
            if (packet->duration <= 0) packet->duration = 1;
            // Packet times are in 1/fps ticks and are rescaled to the stream's time base, which
            // the muxer may have changed when writing the header.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0) throw MediaError(("the movie could not be written: " + averror(rc)).toStdString());
        }
    }
};

MovieWriter::MovieWriter(const QString& path, int width, int height, int fps) : d_(std::make_unique<State>()) {
    // The encoders' per-file statistics would otherwise fill the program's output.
    static std::once_flag quiet;
    // Lowers the global log level at most once per process, and only when it is above errors, so a
    // quieter level set elsewhere stays.
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
    });
    // Even sizes are needed because YUV 4:2:0 halves both chroma dimensions; 641 × 480 is refused.
    if (width <= 0 || height <= 0 || width % 2 || height % 2) throw MediaError("the movie size must be even and positive");
    if (fps < 1) throw MediaError("the frame rate must be at least 1");
    const QByteArray file = QFile::encodeName(path);
    // The container is MP4 whatever the path's extension; the file itself is created later by
    // avio_open.
    if (avformat_alloc_output_context2(&d_->format, nullptr, "mp4", file.constData()) < 0 || !d_->format)
        throw MediaError("the movie could not be created");

    // The first encoder that opens wins: a hardware H.264 encoder without its
    // device fails to open and leaves the next candidate.
    const AVCodec* candidates[] = {avcodec_find_encoder_by_name("libx264"), avcodec_find_encoder(AV_CODEC_ID_H264),
                                   avcodec_find_encoder(AV_CODEC_ID_MPEG4)};
    // A candidate missing from this build is null and skipped.
    for (const AVCodec* encoder : candidates) {
        if (!encoder) continue;
        AVCodecContext* c = avcodec_alloc_context3(encoder);
        if (!c) throw MediaError("out of memory");
        c->width = width;
        c->height = height;
        // Time base 1/fps makes one tick one frame, so append's index is the pts directly: at fps
        // 25, index 50 is shown at 2 s.
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // Key frames at most 12 frames apart.
        c->gop_size = 12;
        c->thread_count = 1;
        // MPEG-4 Part 2 gets a fixed 800 kbit/s; H.264 uses its defaults with the veryfast preset.
        if (encoder->id == AV_CODEC_ID_MPEG4) c->bit_rate = 800000;
        // MP4 keeps codec headers in the container, so the encoder is asked to emit them globally.
        if (d_->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (encoder->id == AV_CODEC_ID_H264) av_dict_set(&options, "preset", "veryfast", 0);
        const int rc = avcodec_open2(c, encoder, &options);
        av_dict_free(&options);
        if (rc >= 0) {
            d_->codec = c;
            // Any H.264 encoder reports "h264", all else "mpeg4".
            d_->codecName = encoder->id == AV_CODEC_ID_H264 ? QStringLiteral("h264") : QStringLiteral("mpeg4");
            break;
        }
        // A failed open frees this context before the next candidate.
        avcodec_free_context(&c);
    }
    if (!d_->codec) throw MediaError("no movie encoder is available");

    d_->stream = avformat_new_stream(d_->format, nullptr);
    if (!d_->stream) throw MediaError("out of memory");
    // Copied before the header is written; the muxer may still adjust time_base.
    d_->stream->time_base = d_->codec->time_base;
    d_->stream->avg_frame_rate = d_->codec->framerate;
    if (avcodec_parameters_from_context(d_->stream->codecpar, d_->codec) < 0) throw MediaError("out of memory");

    d_->frame = av_frame_alloc();
    d_->rgba = av_frame_alloc();
    d_->packet = av_packet_alloc();
    if (!d_->frame || !d_->rgba || !d_->packet) throw MediaError("out of memory");
    // Both frames get buffers from av_frame_get_buffer, aligned and padded as libswscale requires.
    d_->frame->format = d_->codec->pix_fmt;
    d_->frame->width = width;
    d_->frame->height = height;
    d_->rgba->format = AV_PIX_FMT_RGBA;
    d_->rgba->width = width;
    d_->rgba->height = height;
    if (av_frame_get_buffer(d_->frame, 0) < 0 || av_frame_get_buffer(d_->rgba, 0) < 0) throw MediaError("out of memory");
    // Same size in and out: the scaler only converts RGBA to YUV 4:2:0.
    d_->sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, d_->codec->pix_fmt, SWS_BICUBIC, nullptr,
                             nullptr, nullptr);
    if (!d_->sws) throw MediaError("the movie frames could not be converted");

    // The file is created only after encoder and scaler are ready, so a failure above leaves no
    // file behind.
    int rc = avio_open(&d_->format->pb, file.constData(), AVIO_FLAG_WRITE);
    if (rc < 0) throw MediaError(("the movie file could not be created: " + averror(rc)).toStdString());
    rc = avformat_write_header(d_->format, nullptr);
    if (rc < 0) throw MediaError(("the movie could not be written: " + averror(rc)).toStdString());
    d_->headerWritten = true;
}

MovieWriter::~MovieWriter() = default;

QString MovieWriter::codecName() const { return d_->codecName; }

void MovieWriter::append(const QImage& image, qint64 index) {
    if (d_->finished) throw MediaError("the movie is already finished");
    // Strictly increasing: an index equal to the last is refused as well.
    if (index <= d_->lastIndex) throw MediaError("movie frames must come in increasing time");
    if (image.isNull()) throw MediaError("an empty movie frame");
    const QSize size(d_->codec->width, d_->codec->height);
    // RGBA8888 is R, G, B, A in memory on every machine.
    QImage rgb = image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    rgb = rgb.convertToFormat(QImage::Format_RGBA8888);
    // The encoder may still reference the previous frame's buffers; av_frame_make_writable gives
    // this frame its own before they are overwritten.
    if (rgb.isNull() || av_frame_make_writable(d_->frame) < 0) throw MediaError("out of memory");
    // libswscale reads whole vector blocks past a row's end, which a small
    // QImage does not have: the rows go through a frame of its own kind.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(d_->rgba->data[0] + std::ptrdiff_t(y) * d_->rgba->linesize[0], rgb.constScanLine(y),
                    std::size_t(size.width()) * 4);
    if (sws_scale(d_->sws, d_->rgba->data, d_->rgba->linesize, 0, size.height(), d_->frame->data, d_->frame->linesize) !=
        size.height())
        throw MediaError("the movie frame could not be converted");
    d_->frame->pts = index;
    d_->lastIndex = index;
    d_->encode(d_->frame);
}

void MovieWriter::finish() {
    if (d_->finished) return;
    d_->finished = true;
    // The null frame drains the encoder's delayed frames as packets before the trailer.
    d_->encode(nullptr);
    const int rc = av_write_trailer(d_->format);
    if (rc < 0) throw MediaError(("the movie could not be completed: " + averror(rc)).toStdString());
    // avio_closep leaves pb null, so the State destructor does not close it again.
    if (avio_closep(&d_->format->pb) < 0) throw MediaError("the movie could not be completed");
}

}  // namespace media
