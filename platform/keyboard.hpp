// Keyboard: carries a key press from the window's events to the show. The
// window procedure keeps the latest virtual-key code in pending_key; once a
// frame winkbd_poll turns it into a character in byte 0 of the record.
// Letters come out in lower case, the case the show's commands use.
#pragma once
#include <cstdint>
#include <vector>

struct Keyboard {
  std::vector<uint8_t> text = std::vector<uint8_t>(8, 0);
};

extern int8_t pending_key;
extern bool winkbd_report_on;

// One record per process: every call returns the same one.
Keyboard* winkbd_new();
// The translated character, or 0 when no key was pending.
int32_t winkbd_poll(Keyboard* keyboard);
// Virtual-key code (sign-extended) to character: letters to 'a'-'z',
// digits and the numeric pad to '0'-'9', Escape, Space, Enter, Backspace
// and Tab to themselves; everything else to 0.
int32_t winkbd_map_key(int32_t vk);
// Nothing left for the show to act on: no key pending and the record's
// character (if there is a record) taken.
bool winkbd_idle();
// Drops the record and any pending key: a fresh process for tests.
void winkbd_reset();
// The record winkbd_new made, or null before it; and the record set to
// `value` (made when missing) or dropped (null), as a seek puts it back.
Keyboard* winkbd_record();
Keyboard* winkbd_adopt(const Keyboard* value);
