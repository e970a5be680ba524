// The viewer's keys: one dispatch per frame (and per turn of the pause
// loop), acting on the key translated before this call's pump.
#include <iterator>
#include <string>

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
  // Each switch tells the viewer where it now stands (platform/run.hpp).
  const auto on_off = [](const char* what, uint8_t on) {
    sys_notice(ShowNotice::key, std::string(what) + (on ? " on" : " off"));
  };
  switch (c) {
    case 27:
      s.show_flags |= show_quit;
      show_fade_out();
      sys_exit(0);
    case 32:
      s.show_flags |= show_skip;
      sys_notice(ShowNotice::key, show_scene_title((s.scene + 1) % std::size(show_scenes)));
      break;
    case '1':
      s.scroll_on ^= 1;
      on_off("Scroll text", s.scroll_on);
      break;
    case '4':
      s.rasters_on ^= 1;
      sys_notice(ShowNotice::key, s.rasters_on ? "Raster bars moving" : "Raster bars still");
      break;
    case '5':
    case '6':
      if (!s.timer) break;
      s.timer->target_rate = c == '5' ? 50 : 100;
      sys_notice(ShowNotice::key, c == '5' ? "50 fps" : "100 fps");
      break;
    case '8':
      s.rate_on ^= 1;
      on_off("Frame rate and count", s.rate_on);
      break;
    case 'b':
      s.blur_on ^= 1;
      on_off("Blur", s.blur_on);
      break;
    case 'f':
      s.fade_on ^= 1;
      on_off("Fading trails", s.fade_on);
      break;
    case 'g':
      s.glare_on ^= 1;
      on_off("Glare", s.glare_on);
      break;
    case 'o':
      s.music_hold ^= 1;
      sys_notice(ShowNotice::key, s.music_hold ? "Music held" : "Music goes on");
      break;
    case 'p':
      s.paused ^= 1;
      sys_notice(s.paused ? ShowNotice::paused : ShowNotice::resumed, s.paused ? "Paused" : "Playing");
      show_pause();
      break;
    case 'w': {
      s.background_mode = uint8_t((s.background_mode + 1) & 3);
      static const char* const modes[] = {"black", "white", "sky colour", "kept"};
      sys_notice(ShowNotice::key, std::string("Background ") + modes[s.background_mode]);
      break;
    }
    default: break;
  }
}

std::string show_scene_title(size_t k) {
  return "Scene " + std::to_string(k + 1) + " \u00b7 " + show_scenes[k]->name;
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
