// A rendered result's view reads its pixels in place, safely.
#include "app/core/RenderedPicture.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

TEST(RenderedPicture, TheViewReadsThePixelsAndNeverChangesThem) {
    PixelBuffer b = PixelBuffer::allocate(3, 2, PixelBuffer::Format::RGBA8);
    b.premultiplied = true;
    for (std::size_t i = 0; i < b.data.size(); i += 4) {
        b.data[i] = 200;
        b.data[i + 3] = 255;
    }
    // Pixel (1, 1) of a 3-wide image starts at byte (1 * 3 + 1) * 4 = 16, so byte 17 is its green
    // channel.
    b.data[4 * 4 + 1] = 90;  // (1, 1)
    QImage view;
    std::shared_ptr<const PixelBuffer> pixels;
    {
        const RenderedPicture p = RenderedPicture::from(std::move(b));
        ASSERT_FALSE(p.isNull());
        // The image points at the buffer's own bytes.
        EXPECT_EQ(p.image.constBits(), p.pixels->data.data());  // no copy
        view = p.image;
        pixels = p.pixels;
    }
    // With the picture and this last shared owner gone, only the QImage view still refers to the
    // pixels.
    pixels.reset();
    // The view keeps the pixels alive after the picture is gone.
    EXPECT_EQ(view.pixelColor(1, 1), QColor(200, 90, 0));
    EXPECT_EQ(view.pixelColor(0, 0), QColor(200, 0, 0));

    const RenderedPicture p = RenderedPicture::from([] {
        PixelBuffer c = PixelBuffer::allocate(2, 2, PixelBuffer::Format::RGBA8);
        c.data.assign(c.data.size(), 255);
        return c;
    }());
    QImage edited = p.image;
    // Writing to a shared QImage detaches it first, so the buffer and the picture's image keep
    // their white.
    edited.setPixelColor(0, 0, Qt::black);  // a change copies first
    EXPECT_EQ(p.pixels->data[0], 255);
    EXPECT_EQ(p.image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_TRUE(RenderedPicture::from(PixelBuffer()).isNull());
    // An empty buffer and a 16-bit RGBA buffer both give a null picture.
    EXPECT_TRUE(RenderedPicture::from(PixelBuffer::allocate(2, 2, PixelBuffer::Format::RGBA16)).isNull());
}
