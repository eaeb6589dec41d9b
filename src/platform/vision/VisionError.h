#pragma once
#include <stdexcept>

namespace vision {

// A failure of recognition or analysis; the message is the fixed English text shown to the user.
class VisionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vision
