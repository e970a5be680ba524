// The show driver's state in one place: the shared resources built at
// start-up, the viewer's switches and the scenes' records. Scenes and
// overlays read and write it directly; show_reset gives a test a fresh show.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "audio/music.hpp"
#include "audio/sample.hpp"
#include "audio/synth.hpp"
#include "effects/ball.hpp"
#include "effects/particles.hpp"
#include "effects/radial.hpp"
#include "effects/sinedots.hpp"
#include "effects/sineline.hpp"
#include "audio/winsnd.hpp"
#include "overlay/disty.hpp"
#include "overlay/font.hpp"
#include "overlay/raster.hpp"
#include "overlay/scroll.hpp"
#include "platform/display.hpp"
#include "platform/frame_timer.hpp"
#include "platform/keyboard.hpp"
#include "overlay/mouse.hpp"
#include "platform/pointer.hpp"
#include "raster/image.hpp"
#include "raster/numeric.hpp"
#include "vector/circle.hpp"
#include "vector/lfont.hpp"
#include "vector/list.hpp"
#include "vector/obj2d.hpp"

inline constexpr int32_t screen_width = 256;
inline constexpr int32_t screen_height = 256;
// The start-up presents its first frame and the waveform of each
// instrument; a grey fade presents 32 frames.
inline constexpr int64_t show_startup_presentations = 1 + synth_bank_size;
inline constexpr int32_t show_fade_frames = 32;

enum ShowFlag : uint8_t { show_quit = 1, show_skip = 2 };

// A seek keeps copies of the whole show (show_state.hpp): a new record
// here needs its line in show_state.cpp's copy.
struct Show {
  // Shared resources, in the order of their creation.
  std::unique_ptr<Display> display;
  Keyboard* keyboard = nullptr;  // one per process, owned by the keyboard module
  std::unique_ptr<WinSnd> sound_out;
  Pointer* pointer = nullptr;  // one per process, owned by the pointer module
  std::unique_ptr<Image> screen;
  std::unique_ptr<Image> work_a;
  std::unique_ptr<Image> work_b;
  std::unique_ptr<Image> dot_mask;
  std::unique_ptr<FONT> scroll_font;
  Obj2dList font16_glyphs;  // the glyph objects that font16 draws with
  std::unique_ptr<LFONT> font16;
  std::unique_ptr<Sample> palette;
  std::unique_ptr<Image> picture;
  std::unique_ptr<Image> pointer_picture;  // the mouse's picture
  std::unique_ptr<Mouse> mouse;
  std::unique_ptr<Music> music;
  std::unique_ptr<Random> drop_random;
  std::unique_ptr<FrameTimer> timer;

  // Request flags and the viewer's switches, with their values at load.
  uint8_t show_flags = 0;
  uint8_t scroll_on = 1;
  uint8_t rasters_on = 1;
  uint8_t rate_on = 0;
  uint8_t blur_on = 0;
  uint8_t fade_on = 1;
  uint8_t glare_on = 0;
  uint8_t music_hold = 0;
  uint8_t paused = 0;
  uint8_t background_mode = 0;
  size_t scene = 0;  // the scene playing: its place in show_scenes
  uint32_t fade_colour = 0x010101;
  uint32_t backdrop_colour = 0;

  // The scroll text and its raster bars, made on first use and kept.
  std::unique_ptr<Image> scroll_image;
  std::unique_ptr<Image> raster_image;
  std::unique_ptr<SCROLL> scroller;
  std::unique_ptr<DISTY> wobble;
  std::unique_ptr<RASTER> raster;

  // Scene one: two fans over a scratch image, the dot field, the waves.
  std::unique_ptr<Image> rays_image;
  std::unique_ptr<Radial> rays_a;
  std::unique_ptr<Radial> rays_b;
  // Where rays_image may be non-zero since it was last cleared (x0, y0,
  // x1, y1, inclusive; empty while x0 > x1).
  int32_t rays_box[4] = {0, 0, -1, -1};
  std::unique_ptr<Image> dots_image;
  std::unique_ptr<SineDots> dot_field;
  std::unique_ptr<LIST> waves;  // of the SineLine records below
  std::vector<std::unique_ptr<SineLine>> wave_records;

  // Scene two: the line figure's phases, frame steps, line steps and size.
  int32_t figure_phase[4] = {};
  int32_t figure_speed[4] = {};
  int32_t figure_step[4] = {};
  int32_t figure_lines = 0;

  // Scene three: the ball drawn every frame.
  std::unique_ptr<Ball> ball;

  // Scene four: the bubbles (kept from run to run) and a drawing scratch.
  std::unique_ptr<LIST> bubbles;  // of the CIRCLE records below
  std::vector<std::unique_ptr<CIRCLE>> bubble_records;
  std::unique_ptr<CIRCLE> bubble_scratch;

  // Scene five: the water and the sparks that live in the screen, and the
  // screen rows that may hold sparks (the spark step searches only those).
  std::unique_ptr<Particles> water;
  std::unique_ptr<Particles> sparks;
  std::vector<uint8_t> spark_rows;
  // Set where the frame-rate overlay writes into the screen: rows that the
  // scene cannot know hold no sparks.
  bool overlay_drawn = false;
};

extern Show g_show;
// A fresh show (records dropped, switches at their load values) and a
// fresh random generator, as at process start.
void show_reset();

// Start-up, the endless scene cycle, the frame template and the grey fade.
// A seek (platform/run.hpp) leaves the cycle and starts it all again.
[[noreturn]] void show_main();
void show_init();
void show_fade_out();
void show_draw_backdrop();
// The 1536-colour hue wheel of the shared palette.
std::unique_ptr<Sample> show_make_palette();

// One scene as the frame template sees it.
struct Scene {
  const char* name = "";  // as the viewer is told it: "Balls"
  int32_t frames = 0;
  bool grey_fade = false;  // show_fade_out after the set-up
  bool waits = false;      // fps_wait at the end of each frame
  bool pointer = false;    // show_draw_pointer
  bool logo = false;       // show_draw_logo
  void (*setup)() = nullptr;
  void (*draw)(int32_t n) = nullptr;  // n counts down from frames to 1
  // draw first writes every pixel of the screen: a background prepared
  // just before another of its frames would never be seen.
  bool draws_over = false;
};
// The scene's set-up and grey fade, then its frames; and its frames alone,
// from its first, as after a seek back to a copy kept there.
void show_run_scene(const Scene& scene);
void show_scene_frames(const Scene& scene);
// The set-up and grey fade alone; one frame, n counting down from the
// scene's frames to 1: false when the scene ends there (a skip, a seek).
void show_begin_scene(const Scene& scene);
bool show_scene_frame(const Scene& scene, int32_t n);
// Where the show stands between two frames, for a copy that plays on
// from there (show_state.hpp): the scene's place in the cycle and the
// countdown of the next frame (0: the scene is over); -1 inside a frame,
// the start-up, a fade or a set-up.
void show_between_frames(int32_t place, int32_t next_n);
// The scenes, one file each (scene_*.cpp).
extern const Scene rays_scene;
extern const Scene lines_scene;
extern const Scene ball_scene;
extern const Scene bubbles_scene;
extern const Scene particles_scene;
// The cycle in the order of play: the show, the benchmarks and the length
// of a recording all follow it. A new scene is its file and one entry here.
inline const Scene* const show_scenes[] = {&rays_scene, &lines_scene, &ball_scene, &bubbles_scene,
                                           &particles_scene};
// One cycle's presentations, the grey fades included.
int64_t show_cycle_presentations();
// The length of a recording without --frames: the start-up and one cycle.
int64_t show_record_presentations();
// The first frame of each scene in the first cycle, after its grey fade:
// where --start-scene starts.
std::vector<int64_t> show_scene_starts();
// The first and last frame of each scene in the first cycle: where keys
// are pumped (the start-up and the grey fades pump none).
std::vector<std::pair<int64_t, int64_t>> show_scene_spans();

// Parts of the scenes that tests reach directly.
bool show_rays_light(int32_t h);  // scene one's look for its random h (0 .. 23)
// Scene four: one frame's rise, wobble, merges and respawns, and one
// frame's outlines and highlights, each from the last bubble to the first.
void show_bubbles_move(LIST* bubbles);
void show_bubbles_draw(LIST* bubbles, CIRCLE* scratch, Image* screen, uint32_t backdrop);

// The keys (show_controls.cpp).
void show_dispatch_key(Keyboard* keyboard);
// "Scene 3 · Balls": scene k (from 0) of show_scenes as the viewer is told it.
std::string show_scene_title(size_t k);
void show_pause();

// The scroll text and the raster bars that colour it (show_scroll.cpp).
void show_scroll_setup();
void show_scroll_step();
void show_raster_setup_first();  // scene one: makes the table once
void show_raster_setup_again();  // scenes two and four: only the speed
void show_raster_step();
// The raster step and the scroll text where their switches are on, as
// scenes one and two end their drawing.
void show_scroller_frame();

// Frame finishing and the overlays drawn over every frame (show_finish.cpp).
void show_draw_pointer();
void show_draw_rate();
void show_draw_logo();
// Presents the frame (with glare and blur on copies), then prepares the
// next one's background: the two steps below, in turn.
void show_finish_frame();
void show_present_frame();
void show_prepare_background();

// The music direction (show_music.cpp): the instrument bank and the first
// bar at start-up, then a new bar at the end of every scene set-up.
void show_music_start();
void show_music_next_bar();
void show_music_pattern();
