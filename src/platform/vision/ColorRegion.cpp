#include "platform/vision/ColorRegion.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace vision {

namespace {

// Large buffers straight from the allocator: zeroed ones come as fresh
// zero pages rather than being cleared byte by byte.
std::shared_ptr<std::uint8_t> buffer(std::size_t n, bool zeroed) {
    void* p = zeroed ? std::calloc(n, 1) : std::malloc(n);
    if (!p) throw std::bad_alloc();
    return std::shared_ptr<std::uint8_t>(static_cast<std::uint8_t*>(p), [](std::uint8_t* q) { std::free(q); });
}

void setBounds(ColorRegion& region, const cv::Rect& box) {
    region.left = box.x;
    region.top = box.y;
    region.boundsWidth = box.width;
    region.boundsHeight = box.height;
}

}  // namespace

std::optional<FloodBitmap> FloodBitmap::allocate(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    FloodBitmap b;
    b.width_ = width;
    b.height_ = height;
    try {
        b.rgb_ = buffer(std::size_t(width) * std::size_t(height) * 3, false);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return b;
}

bool FloodBitmap::putRGBARows(const std::uint8_t* rgba, std::size_t bytesPerRow, int firstRow, int count) {
    if (!rgba || count <= 0 || firstRow < 0 || firstRow + count > height_ || bytesPerRow < std::size_t(width_) * 4)
        return false;
    const cv::Mat src(count, width_, CV_8UC4, const_cast<std::uint8_t*>(rgba), bytesPerRow);
    cv::Mat dst(count, width_, CV_8UC3, rgb_.get() + std::size_t(firstRow) * width_ * 3);
    try {
        cv::cvtColor(src, dst, cv::COLOR_RGBA2RGB);
    } catch (const cv::Exception&) {
        return false;
    }
    return true;
}

std::optional<ColorRegion> FloodBitmap::flood(int seedX, int seedY, int tolerance, bool contiguous) const {
    if (!rgb_ || seedX < 0 || seedY < 0 || seedX >= width_ || seedY >= height_) return std::nullopt;
    const int t = std::clamp(tolerance, 0, 255);
    ColorRegion region;
    region.width = width_;
    region.height = height_;
    try {
        cv::Mat image(height_, width_, CV_8UC3, rgb_.get());
        const cv::Point seed(seedX, seedY);
        if (contiguous) {
            // 4-connected, compared with the seed (fixed range), writing only
            // the mask, which has a one-pixel border all round.
            region.stride = std::size_t(width_) + 2;
            region.offset = region.stride + 1;
            region.bytes = buffer(region.stride * (std::size_t(height_) + 2), true);
            cv::Mat mask(height_ + 2, width_ + 2, CV_8UC1, region.bytes.get());
            cv::Rect box;
            const int flags = 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
            cv::floodFill(image, mask, seed, cv::Scalar(), &box, cv::Scalar::all(t), cv::Scalar::all(t), flags);
            setBounds(region, box);
        } else {
            region.stride = std::size_t(width_);
            region.bytes = buffer(region.stride * std::size_t(height_), false);
            cv::Mat mask(height_, width_, CV_8UC1, region.bytes.get());
            const cv::Vec3b s = image.at<cv::Vec3b>(seed);
            cv::inRange(image, cv::Scalar(s[0] - t, s[1] - t, s[2] - t), cv::Scalar(s[0] + t, s[1] + t, s[2] + t), mask);
            setBounds(region, cv::boundingRect(mask));
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const cv::Exception&) {
        return std::nullopt;  // OpenCV reports a failed allocation this way
    }
    if (region.boundsWidth <= 0 || region.boundsHeight <= 0) return std::nullopt;
    return region;
}

std::optional<ColorRegion> findColorRegion(const PixelBuffer& rgba8, int seedX, int seedY, int tolerance,
                                           bool contiguous) {
    if (rgba8.isNull() || rgba8.format != PixelBuffer::Format::RGBA8) return std::nullopt;
    auto bitmap = FloodBitmap::allocate(rgba8.width, rgba8.height);
    if (!bitmap || !bitmap->putRGBARows(rgba8.data.data(), rgba8.bytesPerRow(), 0, rgba8.height)) return std::nullopt;
    return bitmap->flood(seedX, seedY, tolerance, contiguous);
}

}  // namespace vision
