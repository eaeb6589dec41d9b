/*
 * Checks each of the nine theme colours against its expected red, green, blue and alpha fractions,
 * within 0.001.
 */
#include "app/core/KVTheme.h"

#include <gtest/gtest.h>

TEST(KVTheme, TheNineColours) {
    const struct {
        const char* name;
        const QColor& color;
        float r, g, b, a;
    } rows[] = {
        {"bg", KVTheme::bg(), 0.14f, 0.14f, 0.15f, 1},
        {"panel", KVTheme::panel(), 0.18f, 0.18f, 0.19f, 1},
        {"panel2", KVTheme::panel2(), 0.12f, 0.12f, 0.13f, 1},
        {"hatch", KVTheme::hatch(), 0.16f, 0.16f, 0.17f, 1},
        {"accent", KVTheme::accent(), 0.2f, 0.55f, 0.95f, 1},
        {"text", KVTheme::text(), 1, 1, 1, 0.92f},
        {"textDim", KVTheme::textDim(), 1, 1, 1, 0.55f},
        {"headerBlue", KVTheme::headerBlue(), 0.18f, 0.52f, 0.95f, 1},
        {"danger", KVTheme::danger(), 0.75f, 0.18f, 0.18f, 1},
    };
    for (const auto& r : rows) {
        // Puts the colour's name into any failure message from the checks below.
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.color.redF(), r.r, 1e-3);
        EXPECT_NEAR(r.color.greenF(), r.g, 1e-3);
        EXPECT_NEAR(r.color.blueF(), r.b, 1e-3);
        EXPECT_NEAR(r.color.alphaF(), r.a, 1e-3);
    }
}
