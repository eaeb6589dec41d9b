#pragma once
#include "platform/observation/ObservableObject.h"

// The 3D studio's state object: one per run, owned by AppViewModel.
// It starts with an empty scene.
class Studio3DViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit Studio3DViewModel(QObject* parent = nullptr);
    ~Studio3DViewModel() override;
};
