#include "platform/vision/BorderFlood.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace vision {

namespace {

struct FloodState {
    cv::Mat rgb;   // the bitmap's red, green and blue
    cv::Mat mask;  // (h + 2) × (w + 2), non-zero = flooded, as cv::floodFill keeps it
    int tolerance = 0;
};

std::optional<FloodState> prepare(const QImage& bitmap, int tolerance) {
    if (bitmap.isNull() || bitmap.width() < 3 || bitmap.height() < 3) return std::nullopt;
    FloodState s;
    try {
        const QImage rgba = bitmap.format() == QImage::Format_RGBA8888_Premultiplied ||
                                    bitmap.format() == QImage::Format_RGBA8888
                                ? bitmap
                                : bitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (rgba.isNull()) return std::nullopt;
        const cv::Mat src(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                          std::size_t(rgba.bytesPerLine()));
        cv::cvtColor(src, s.rgb, cv::COLOR_RGBA2RGB);
        s.mask = cv::Mat::zeros(rgba.height() + 2, rgba.width() + 2, CV_8U);
    } catch (const cv::Exception&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    s.tolerance = std::clamp(tolerance, 0, 255);
    return s;
}

void floodAt(FloodState& s, int x, int y) {
    if (s.mask.at<uchar>(y + 1, x + 1)) return;
    const cv::Scalar range(s.tolerance, s.tolerance, s.tolerance);
    cv::floodFill(s.rgb, s.mask, cv::Point(x, y), cv::Scalar(), nullptr, range, range,
                  4 | cv::FLOODFILL_MASK_ONLY | (255 << 8));
}

std::optional<FloodErasure> finish(const FloodState& s) {
    try {
        const int w = s.rgb.cols, h = s.rgb.rows;
        QImage kept(w, h, QImage::Format_Grayscale8);
        if (kept.isNull()) return std::nullopt;
        std::int64_t remaining = 0;
        for (int y = 0; y < h; ++y) {
            const uchar* m = s.mask.ptr<uchar>(y + 1) + 1;
            uchar* d = kept.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const bool flooded = m[x] != 0;
                d[x] = flooded ? 0 : 255;
                remaining += flooded ? 0 : 1;
            }
        }
        return FloodErasure{kept, remaining};
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<FloodErasure> floodFromBorder(const QImage& bitmap, int tolerance) {
    std::optional<FloodState> s = prepare(bitmap, tolerance);
    if (!s) return std::nullopt;
    const int w = s->rgb.cols, h = s->rgb.rows;
    try {
        // One mask for every seed: a border pixel already reached starts nothing new.
        for (int x = 0; x < w; ++x) {
            floodAt(*s, x, 0);
            floodAt(*s, x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            floodAt(*s, 0, y);
            floodAt(*s, w - 1, y);
        }
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    return finish(*s);
}

std::optional<FloodErasure> floodFromSeed(const QImage& bitmap, int x, int y, int tolerance) {
    std::optional<FloodState> s = prepare(bitmap, tolerance);
    if (!s) return std::nullopt;
    if (x < 0 || y < 0 || x >= s->rgb.cols || y >= s->rgb.rows) return std::nullopt;
    try {
        floodAt(*s, x, y);
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
    return finish(*s);
}

}  // namespace vision
