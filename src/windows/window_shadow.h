#pragma once
// Where a window's shadow falls, as MAKEWINDOW's shadow argument says it; any
// other value means no shadow. The shadow is the window moved one row down and
// two columns sideways.

namespace korvat {

inline constexpr int kShadowLowerLeft = 1;
inline constexpr int kShadowLowerRight = 2;
inline constexpr int kShadowCols = 2;  // how far it reaches past the window's side

constexpr bool hasShadow(int shadow) {
  return shadow == kShadowLowerLeft || shadow == kShadowLowerRight;
}

}  // namespace korvat
