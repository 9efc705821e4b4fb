/*
 * Puts the shared key-down flags back to false through a list of their addresses, so a newly added
 * flag needs an entry there too.
 */
#include "gameBase/keyboard/KeyObject.hpp"

namespace gameBase {

void KeyObject::initAll() {
    for (bool* flag : {&DOWN_1, &DOWN_2, &DOWN_3, &DOWN_4, &DOWN_5, &DOWN_A, &DOWN_D, &DOWN_J, &DOWN_K, &DOWN_L,
                       &DOWN_Q, &DOWN_R, &DOWN_S, &DOWN_W, &DOWN_Z, &DOWN_Space, &DOWN_ESC, &DOWN_Up, &DOWN_Down,
                       &DOWN_Left, &DOWN_Right, &DOWN_Shift, &DOWN_Mouse})
        *flag = false;
}

} // namespace gameBase
