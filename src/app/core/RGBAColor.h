#pragma once
// The editor's colour value: paint, fill, gradient, figure and background
// removal settings. It has no file form of its own; records that store a
// colour keep its components under their own keys.

struct RGBAColor {
    double red = 0;    // 0…1
    double green = 0;  // 0…1
    double blue = 0;   // 0…1
    double alpha = 1;  // opacity, 0…1

    // Exact comparison of all four components.
    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};
