#pragma once
#include "app/editor/panels/AdjustmentDialogFrame.h"

// "Channel Mixer": each output channel as a weighted sum of the source red,
// green and blue, nine sliders over −2…2; "Identity" resets them.
class ChannelMixerSheet : public AdjustmentDialogFrame {
    Q_OBJECT
public:
    ChannelMixerSheet(Binding<double> rr, Binding<double> rg, Binding<double> rb, Binding<double> gr,
                      Binding<double> gg, Binding<double> gb, Binding<double> br, Binding<double> bg,
                      Binding<double> bb, Actions actions, QWidget* parent = nullptr);
};
