#include "platform/display.hpp"
#include "show/show.hpp"

Show g_show;

void show_reset() {
  g_show = Show{};
  rand15_seed(1);
  particles_reset_random();
}

void show_main() {
  show_init();
  for (;;)
    for (const Scene* scene : show_scenes) show_run_scene(*scene);
}

int64_t show_cycle_presentations() {
  int64_t n = 0;
  for (const Scene* scene : show_scenes) n += scene->frames + (scene->grey_fade ? show_fade_frames : 0);
  return n;
}

int64_t show_record_presentations() { return show_startup_presentations + show_cycle_presentations(); }

void show_fade_out() {
  // Two steps already reach black; the other thirty keep it on screen.
  for (int i = 0; i < show_fade_frames; ++i) {
    img_sub_color(g_show.screen.get(), 0x808080);
    windpy_show(g_show.display.get(), g_show.screen.get());
  }
}

void show_run_scene(const Scene& scene) {
  Show& s = g_show;
  scene.setup();
  if (scene.grey_fade) show_fade_out();
  for (int32_t n = scene.frames; n >= 1; --n) {
    fps_begin(s.timer.get());
    scene.draw(n);
    if (scene.pointer) show_draw_pointer();
    show_draw_rate();
    if (scene.logo) show_draw_logo();
    show_finish_frame();
    winkbd_poll(s.keyboard);
    show_dispatch_key(s.keyboard);
    if (s.show_flags & show_skip) {
      // A skipped frame is neither counted nor waited out.
      s.show_flags &= uint8_t(~show_skip);
      break;
    }
    fps_end(s.timer.get());
    if (scene.waits) fps_wait(s.timer.get());
  }
}
