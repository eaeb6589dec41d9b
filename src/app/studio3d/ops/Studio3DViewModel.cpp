#include "app/studio3d/ops/Studio3DViewModel.h"

Studio3DViewModel::Studio3DViewModel(QObject* parent) : ObservableObject(parent) {}

Studio3DViewModel::~Studio3DViewModel() = default;
