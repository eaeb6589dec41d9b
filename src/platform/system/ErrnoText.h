#pragma once
#include <QString>

// The system's description of an errno value ("Permission denied"), in the
// user's language. Safe on any thread.
QString errnoText(int err);
