#include "platform/platform_reset.hpp"

#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/pointer.hpp"

void platform_reset() {
  windpy_reset();
  winkbd_reset();
  winptr_reset();
}
