#include "Screen.h"

namespace engine {

Screen& Screen::Current() {
    static Screen s;
    return s;
}

}  // namespace engine
