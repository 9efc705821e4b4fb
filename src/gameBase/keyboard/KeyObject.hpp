#pragma once
// Class-wide key-down flags and key codes for arcade games. A game sets the
// flags from its own key handlers (the key codes are the runtime's
// KeyboardEvent codes) and reads them in its main loop; the framework
// itself neither sets nor reads them.

#include <cstdint>
#include <initializer_list>

namespace gameBase {

class KeyObject {
public:
    static inline bool DOWN_1 = false, DOWN_2 = false, DOWN_3 = false, DOWN_4 = false, DOWN_5 = false;
    static inline bool DOWN_A = false, DOWN_D = false, DOWN_J = false, DOWN_K = false, DOWN_L = false;
    static inline bool DOWN_Q = false, DOWN_R = false, DOWN_S = false, DOWN_W = false, DOWN_Z = false;
    static inline bool DOWN_Space = false, DOWN_ESC = false;
    static inline bool DOWN_Up = false, DOWN_Down = false, DOWN_Left = false, DOWN_Right = false;
    static inline bool DOWN_Shift = false, DOWN_Mouse = false;

    static constexpr std::uint32_t KEY_1 = 49, KEY_2 = 50, KEY_3 = 51, KEY_4 = 52, KEY_5 = 53;
    static constexpr std::uint32_t KEY_A = 65, KEY_D = 68, KEY_J = 74, KEY_K = 75, KEY_L = 76;
    static constexpr std::uint32_t KEY_Q = 81, KEY_R = 82, KEY_S = 83, KEY_W = 87, KEY_Z = 90;
    static constexpr std::uint32_t KEY_Space = 32, KEY_ESC = 27;
    static constexpr std::uint32_t KEY_UP = 38, KEY_DOWN = 40, KEY_LEFT = 37, KEY_RIGHT = 39;
    static constexpr std::uint32_t KEY_SHIFT = 16;

    // All 23 flags false.
    static void initAll();
};

} // namespace gameBase
