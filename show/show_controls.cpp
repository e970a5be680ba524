// The viewer's keys: one dispatch per frame (and per turn of the pause
// loop), acting on the key translated before this call's pump.
#include "platform/display.hpp"
#include "platform/run.hpp"
#include "show/show.hpp"

void show_dispatch_key(Keyboard* keyboard) {
  Show& s = g_show;
  // The character is read before the pump: the message pumped now is the
  // one the next call acts on.
  const uint8_t c = keyboard ? keyboard->text[0] : 0;
  pump_message();
  if (keyboard) keyboard->text[0] = 0;
  switch (c) {
    case 27:
      s.show_flags |= show_quit;
      show_fade_out();
      sys_exit(0);
    case 32: s.show_flags |= show_skip; break;
    case '1': s.scroll_on ^= 1; break;
    case '4': s.rasters_on ^= 1; break;
    case '5': if (s.timer) s.timer->target_rate = 50; break;
    case '6': if (s.timer) s.timer->target_rate = 100; break;
    case '8': s.rate_on ^= 1; break;
    case 'b': s.blur_on ^= 1; break;
    case 'f': s.fade_on ^= 1; break;
    case 'g': s.glare_on ^= 1; break;
    case 'o': s.music_hold ^= 1; break;
    case 'p':
      s.paused ^= 1;
      show_pause();
      break;
    case 'w': s.background_mode = uint8_t((s.background_mode + 1) & 3); break;
    default: break;
  }
}

void show_pause() {
  // Nothing is drawn, presented or timed here, and the loop never sleeps.
  // A seek back leaves it, for the show to go on from elsewhere.
  while (g_show.paused && !seek_wanted()) {
    // Right ends a pause: the run plays on to the next scene.
    if (seek_ends_pause()) {
      g_show.paused = 0;
      break;
    }
    winkbd_poll(g_show.keyboard);
    show_dispatch_key(g_show.keyboard);
  }
}
