/*
 * Holds one pending key and one keyboard record for the process, and translates the key when the
 * show polls. Zero means "no key" in both places, so a key without a character is used up and
 * reads as none.
 */
#include "platform/keyboard.hpp"

#include <memory>

#include "raster/report.hpp"

int8_t pending_key = 0;
bool winkbd_report_on = false;

namespace {
std::unique_ptr<Keyboard> the_keyboard;
}

Keyboard* winkbd_new() {
  if (!the_keyboard) the_keyboard = std::make_unique<Keyboard>();
  return the_keyboard.get();
}

int32_t winkbd_map_key(int32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  // Numeric pad codes follow the digits' order: 0x63 gives '3'.
  if (vk >= 0x60 && vk <= 0x69) return '0' + (vk - 0x60);
  switch (vk) {
    case 8: case 9: case 13: case 27: case 32:
      return vk;
    default:
      return 0;
  }
}

int32_t winkbd_poll(Keyboard* keyboard) {
  if (!keyboard) {
    report(winkbd_report_on, "WINKBD error\n");
    return 0;
  }
  if (pending_key == 0) return 0;
  const uint8_t c = static_cast<uint8_t>(winkbd_map_key(int32_t{pending_key}) & 0xFF);
  keyboard->text[0] = c;
  pending_key = 0;
  return c;
}

bool winkbd_idle() { return pending_key == 0 && (!the_keyboard || the_keyboard->text[0] == 0); }

Keyboard* winkbd_record() { return the_keyboard.get(); }

Keyboard* winkbd_adopt(const Keyboard* value) {
  if (!value) {
    the_keyboard.reset();
    return nullptr;
  }
  // An existing record is overwritten in place, so pointers handed out by winkbd_new stay valid;
  // only a null value drops it.
  if (!the_keyboard) the_keyboard = std::make_unique<Keyboard>();
  *the_keyboard = *value;
  return the_keyboard.get();
}

void winkbd_reset() {
  the_keyboard.reset();
  pending_key = 0;
}
