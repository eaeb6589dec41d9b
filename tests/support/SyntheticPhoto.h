#pragma once
// A colourful, photo-like test picture made in code: sky with a sun, layered
// hills, a lake with a reflection, a red-roofed house, flowers and fine texture.
// Header-only so benchmarks can share it.
#include "platform/imaging/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace testsupport {

inline PixelBuffer makeSyntheticPhoto(int width, int height) {
    PixelBuffer buf = PixelBuffer::allocate(width, height, PixelBuffer::Format::RGBA8);
    buf.encoding = PixelBuffer::Encoding::SRGB;
    buf.premultiplied = false;
    const double horizon = 0.58;
    auto hash = [](std::uint32_t x, std::uint32_t y) {
        std::uint32_t h = x * 374761393u + y * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return double((h ^ (h >> 16)) & 0xffff) / 65535.0;
    };
    auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    for (int py = 0; py < height; ++py) {
        std::uint8_t* row = buf.data.data() + std::size_t(py) * buf.bytesPerRow();
        const double v = (py + 0.5) / height;  // 0 at the top
        for (int px = 0; px < width; ++px) {
            const double u = (px + 0.5) / width;
            double r, g, b;
            // Hill silhouettes (distance below the top, in picture fractions).
            const double far = 0.50 + 0.05 * std::sin(u * 9.0 + 1.0) + 0.03 * std::sin(u * 23.0);
            const double near = 0.60 + 0.06 * std::sin(u * 5.0 + 2.5) + 0.02 * std::sin(u * 31.0);
            const double ySky = v;  // mirrored for the lake
            auto sky = [&](double uu, double vv) {
                const double t = std::clamp(vv / horizon, 0.0, 1.0);
                double sr = mix(0.10, 0.95, t * t), sg = mix(0.35, 0.75, t), sb = mix(0.80, 0.60, t);
                const double dx = (uu - 0.72) * 1.5, dy = vv - 0.22;
                const double d = std::sqrt(dx * dx + dy * dy);
                const double glow = std::exp(-d * 9.0);
                sr += 0.9 * glow; sg += 0.7 * glow; sb += 0.35 * glow;
                if (d < 0.045) { sr = 1.0; sg = 0.97; sb = 0.85; }
                // Soft clouds.
                const double cl = std::sin(uu * 13.0 + vv * 4.0) * std::sin(uu * 7.0 - vv * 19.0);
                if (cl > 0.55) { const double k = (cl - 0.55) * 1.6 * std::clamp((0.4 - vv) * 8, 0.0, 1.0); sr = mix(sr, 1, k); sg = mix(sg, 1, k); sb = mix(sb, 1, k); }
                r = sr; g = sg; b = sb;
            };
            if (ySky < far && ySky < horizon) {
                sky(u, ySky);
            } else if (v < near && v < horizon + 0.02) {
                // Far hills: blue-green, hazy.
                const double t = (v - far) / 0.12;
                r = mix(0.25, 0.18, t); g = mix(0.42, 0.38, t); b = mix(0.48, 0.30, t);
            } else if (v < horizon + 0.02 || v >= 0.78) {
                // Meadow: greens with flowers, darker towards the bottom.
                const double t = std::clamp((v - 0.55) / 0.45, 0.0, 1.0);
                r = mix(0.30, 0.12, t); g = mix(0.55, 0.32, t); b = mix(0.15, 0.06, t);
                const double n = hash(std::uint32_t(px / 3), std::uint32_t(py / 3));
                if (v > 0.8 && n > 0.985) { r = 0.95; g = 0.15; b = 0.20; }
                else if (v > 0.8 && n > 0.970) { r = 0.98; g = 0.85; b = 0.10; }
                else if (v > 0.8 && n > 0.960) { r = 0.65; g = 0.30; b = 0.85; }
            } else {
                // Lake: the sky mirrored, darker and rippled.
                const double mv = 2 * horizon - v + 0.004 * std::sin(u * 240.0 + v * 40.0);
                sky(u, std::max(mv, 0.0));
                r *= 0.45; g *= 0.62; b *= 0.9;
            }
            // A small house with a red roof on the meadow.
            const double hx = 0.22, hw = 0.09, top = 0.77, wallTop = 0.81, base = 0.89;
            if (u > hx && u < hx + hw && v > wallTop && v < base) {
                r = 0.93; g = 0.88; b = 0.78;
                if (u > hx + 0.035 && u < hx + 0.055 && v > 0.84) { r = 0.35; g = 0.22; b = 0.12; }
            }
            const double roofHalf = (v - top) / (wallTop - top) * (hw / 2 + 0.01);
            if (v > top && v <= wallTop && std::fabs(u - (hx + hw / 2)) < roofHalf) { r = 0.78; g = 0.12; b = 0.08; }
            // Fine grain so sharpening and blur have something to act on.
            const double grain = (hash(std::uint32_t(px), std::uint32_t(py)) - 0.5) * 0.03;
            r += grain; g += grain; b += grain;
            std::uint8_t* p = row + std::size_t(px) * 4;
            p[0] = std::uint8_t(std::lround(std::clamp(r, 0.0, 1.0) * 255));
            p[1] = std::uint8_t(std::lround(std::clamp(g, 0.0, 1.0) * 255));
            p[2] = std::uint8_t(std::lround(std::clamp(b, 0.0, 1.0) * 255));
            p[3] = 255;
        }
    }
    return buf;
}

}  // namespace testsupport
