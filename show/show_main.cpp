#include <algorithm>
#include <iterator>

#include "platform/display.hpp"
#include "platform/run.hpp"
#include "show/show.hpp"
#include "show/show_state.hpp"

Show g_show;

void show_reset() {
  g_show = Show{};
  rand15_seed(1);
  particles_reset_random();
}

void show_main() {
  seek_set_preparer({show_prepare_begin, show_prepare_step});
  show_init();
  size_t k = 0;
  // A seek back puts a kept copy of the show back and goes on with that
  // scene's frames, or starts afresh (platform/run.hpp).
  bool entered = false;
  for (;;) {
    for (; !seek_wanted(); k = (k + 1) % std::size(show_scenes)) {
      g_show.scene = k;
      if (entered) show_scene_frames(*show_scenes[k]);
      else show_run_scene(*show_scenes[k]);
      entered = false;
    }
    const SeekResume resume = sys_seek_restart(g_show.paused != 0);
    if (resume.copy) {
      show_state_put_back(resume.copy);
      k = size_t(resume.scene) % std::size(show_scenes);
      // A kept copy lands at its scene's first frame: the viewer is told
      // which, as a run through its set-up would.
      sys_notice(ShowNotice::scene, show_scene_title(k));
      entered = true;
    } else {
      show_reset();
      show_init();
      k = 0;
      entered = false;
    }
  }
}

int64_t show_cycle_presentations() {
  int64_t n = 0;
  for (const Scene* scene : show_scenes) n += scene->frames + (scene->grey_fade ? show_fade_frames : 0);
  return n;
}

int64_t show_record_presentations() { return show_startup_presentations + show_cycle_presentations(); }

std::vector<int64_t> show_scene_starts() {
  std::vector<int64_t> starts;
  int64_t done = show_startup_presentations;
  for (const Scene* scene : show_scenes) {
    if (scene->grey_fade) done += show_fade_frames;
    starts.push_back(done + 1);
    done += scene->frames;
  }
  return starts;
}

std::vector<std::pair<int64_t, int64_t>> show_scene_spans() {
  std::vector<std::pair<int64_t, int64_t>> spans;
  const std::vector<int64_t> starts = show_scene_starts();
  for (size_t k = 0; k < starts.size(); ++k) spans.emplace_back(starts[k], starts[k] + show_scenes[k]->frames - 1);
  return spans;
}

void show_fade_out() {
  // Two steps already reach black; the other thirty keep it on screen.
  for (int i = 0; i < show_fade_frames; ++i) {
    img_sub_color(g_show.screen.get(), 0x808080);
    windpy_show(g_show.display.get(), g_show.screen.get());
  }
}

namespace {
int32_t place_of(const Scene& scene) {
  return int32_t(std::find(std::begin(show_scenes), std::end(show_scenes), &scene) - std::begin(show_scenes));
}
}  // namespace

void show_begin_scene(const Scene& scene) {
  scene.setup();
  if (scene.grey_fade) show_fade_out();
}

void show_run_scene(const Scene& scene) {
  show_begin_scene(scene);
  if (seek_wanted()) return;
  seek_scene_begins(place_of(scene), show_state_keep);
  sys_notice(ShowNotice::scene, show_scene_title(size_t(place_of(scene))));
  show_scene_frames(scene);
}

void show_scene_frames(const Scene& scene) {
  const int32_t place = place_of(scene);
  for (int32_t n = scene.frames; n >= 1; --n) {
    show_between_frames(place, n);
    if (!show_scene_frame(scene, n)) break;
  }
  show_between_frames(-1, 0);
}

bool show_scene_frame(const Scene& scene, int32_t n) {
  Show& s = g_show;
  {
    fps_begin(s.timer.get());
    show_between_frames(-1, 0);
    scene.draw(n);
    if (scene.pointer) show_draw_pointer();
    show_draw_rate();
    if (scene.logo) show_draw_logo();
    show_present_frame();
    winkbd_poll(s.keyboard);
    // The next background is made once the key that acts next has come in:
    // before another frame of a scene that draws over the whole screen it
    // would never be seen. Escape, Space and P lead to a fade, the next
    // scene or the pause, which show the screen as it is: they get it.
    const uint8_t key = s.keyboard ? s.keyboard->text[0] : 0;
    if (!(scene.draws_over && n > 1 && key != 27 && key != 32 && key != 'p')) show_prepare_background();
    show_dispatch_key(s.keyboard);
    if (seek_wanted()) return false;
    if (s.show_flags & show_skip) {
      // A skipped frame is neither counted nor waited out.
      s.show_flags &= uint8_t(~show_skip);
      return false;
    }
    fps_end(s.timer.get());
    // The frame is done: its wait falls between it and the next.
    show_between_frames(place_of(scene), n - 1);
    if (scene.waits) fps_wait(s.timer.get());
  }
  return true;
}
