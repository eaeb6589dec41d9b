#pragma once

namespace imaging {

// An RGBA colour given un-premultiplied. By default the components are
// sRGB-encoded, as a colour picker gives them; a colour-managed render
// linearises them into the working space. `Color::linear` takes working-space
// values as they are. In an unmanaged render both kinds pass through unchanged.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    bool isLinear = false;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : red(r), green(g), blue(b), alpha(a) {}
    static constexpr Color linear(float r, float g, float b, float a = 1) {
        Color c(r, g, b, a);
        c.isLinear = true;
        return c;
    }
    static constexpr Color black() { return Color(0, 0, 0, 1); }
    static constexpr Color white() { return Color(1, 1, 1, 1); }
    static constexpr Color gray(float level, float a = 1) { return Color(level, level, level, a); }
    static constexpr Color clear() { return Color(0, 0, 0, 0); }

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace imaging
