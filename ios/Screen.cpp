/*
 * Builds the process's one shared screen on first use.
 */
#include "ios/Screen.h"

namespace ios {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

} // namespace ios
