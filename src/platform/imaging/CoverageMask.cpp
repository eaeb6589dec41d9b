#include "platform/imaging/CoverageMask.h"

#include "platform/imaging/detail/Node.h"

namespace imaging {

using namespace detail;

namespace {

class CoverageNode final : public Node {
public:
    CoverageNode(std::shared_ptr<const std::uint8_t> bytes, int w, int h, std::size_t offset, std::size_t stride)
        : Node(Rect(0, 0, w, h)), bytes_(std::move(bytes)), height_(h), offset_(offset), stride_(stride) {}

    void evalRegion(const EvalContext&, const IRect& r, float* out, std::ptrdiff_t stride) const override {
        constexpr float k = 1.0f / 255.0f;
        for (int j = 0; j < r.h; ++j) {
            const std::uint8_t* s =
                bytes_.get() + offset_ + std::size_t(bitmapRow(r.y + j, 0, height_)) * stride_ + std::size_t(r.x);
            float* d = out + j * stride;
            for (int i = 0; i < r.w; ++i, d += 4) d[0] = d[1] = d[2] = d[3] = s[i] * k;
        }
    }

private:
    std::shared_ptr<const std::uint8_t> bytes_;
    int height_;
    std::size_t offset_, stride_;
};

}  // namespace

Image coverageMask(std::shared_ptr<const std::uint8_t> bytes, int width, int height, std::size_t offset,
                   std::size_t stride) {
    if (!bytes || width <= 0 || height <= 0 || stride < std::size_t(width)) return Image();
    return Image(std::make_shared<CoverageNode>(std::move(bytes), width, height, offset, stride));
}

}  // namespace imaging
