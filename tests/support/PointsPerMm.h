#pragma once
// Page geometry is kept in PDF points; tests state sizes in millimetres.

namespace testsupport {

inline constexpr double kPt = 72.0 / 25.4;  // points per millimetre

}  // namespace testsupport
