/*
 * Builds the channel mixer dialog on the shared frame. It makes three groups, one per output
 * channel, each with three sliders over −2…2 for source R, G and B. The nine bindings are taken in
 * row-major order: the first letter of each name is the output and the second is the source.
 * Slider edits go straight to each binding's setter. One closure redraws all nine rows when rr's
 * source reports a change, and "Identity" writes the identity matrix.
 */
#include "app/editor/panels/ChannelMixerSheet.h"

#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/PanelStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

ChannelMixerSheet::ChannelMixerSheet(Binding<double> rr, Binding<double> rg, Binding<double> rb, Binding<double> gr,
                                     Binding<double> gg, Binding<double> gb, Binding<double> br, Binding<double> bg,
                                     Binding<double> bb, Actions actions, QWidget* parent)
    : AdjustmentDialogFrame(QStringLiteral("Channel Mixer"), QStringLiteral("Mix source R/G/B into each output channel."),
                            420, 12, QStringLiteral("Identity"), std::move(actions), parent) {
    setObjectName(QStringLiteral("sheet.channelMixer"));
    // Index g * 3 + s: for example gb, output green from source blue, is index 5 (g 1, s 2).
    const std::array<Binding<double>, 9> values = {rr, rg, rb, gr, gg, gb, br, bg, bb};
    const char* groups[] = {"Output Red", "Output Green", "Output Blue"};
    const char* letters[] = {"R", "G", "B"};
    std::vector<std::function<void()>> refreshers;
    for (int g = 0; g < 3; ++g) {
        auto* group = new QWidget(this);
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(PanelStyle::label(QString::fromLatin1(groups[g]), TextRole::caption, group, QColor(),
                                            QFont::Bold));
        for (int s = 0; s < 3; ++s) {
            const Binding<double>& value = values[size_t(g * 3 + s)];
            auto* row = new QHBoxLayout;
            QLabel* letter = PanelStyle::label(QString::fromLatin1(letters[s]), TextRole::caption2, group);
            letter->setFixedWidth(14);
            row->addWidget(letter);
            auto* slider = new PanelDoubleSlider(-2, 2, 0, group);
            // Output letter then source letter, e.g. "mixGB" for green-from-blue.
            slider->setObjectName(QStringLiteral("mix%1%2").arg(letters[g], letters[s]));
            row->addWidget(slider, 1);
            QLabel* text = PanelStyle::label(QString(), TextRole::caption2, group);
            text->setFont(TextStyle::monospacedDigits(text->font()));
            text->setFixedWidth(36);
            row->addWidget(text);
            column->addLayout(row);
            connect(slider, &PanelDoubleSlider::valueEdited, this, [set = value.set](double v) { set(v); });
            // Calls the getter twice per redraw: once for the slider and once for the text.
            refreshers.push_back([slider, text, get = value.get] {
                slider->setValue(get());
                text->setText(AdjustmentDialogRows::decimalText(get()));
            });
        }
        controls()->addWidget(group);
    }
    setResetAction([values] {
        // i % 4 == 0 selects indices 0, 4 and 8, which are rr, gg and bb. These get 1 and the
        // other six get 0.
        for (int i = 0; i < 9; ++i) values[size_t(i)].set(i % 4 == 0 ? 1.0 : 0.0);
    });
    // Only rr's source is watched; a change reported on it redraws all nine rows.
    follow(rr.source, [refreshers] {
        for (const auto& f : refreshers) f();
    });
}
