#pragma once

namespace OrvaneTouchpad {

inline constexpr double NormalOpacity = 1.0;
// Captions and the pad's picture while they cannot be used.
inline constexpr double DimmedOpacity = 0.4;

}  // namespace OrvaneTouchpad
