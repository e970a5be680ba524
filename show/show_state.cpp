/*
 * Copies the running show into a kept value and back, and lets a kept value be played ahead while
 * the live show stands aside. Keeping and putting back both go through copy_show in opposite
 * directions: records are copied first and their old and new addresses noted, then the raw
 * pointers between them are moved over. Preparing ahead makes one such copy and then exchanges it
 * with the live show around each batch of frames. The frame loop reports through
 * show_between_frames where the live show stands, and a preparation can begin only from such a
 * place.
 */
#include "show/show_state.hpp"

#include <type_traits>
#include <utility>
#include <vector>

#include "effects/particles.hpp"
#include "platform/platform_reset.hpp"
#include "platform/run.hpp"
#include "raster/numeric.hpp"
#include "show/show.hpp"

namespace {
// The value behind the shared_ptr<void> handed to callers; the functions below cast it back to
// this type unchecked. Keeping a state leaves scene and next_n alone: only the preparing functions
// set them.
struct ShowWorld {
  Show show;
  PlatformRecords platform;
  uint32_t rand15 = 1;
  // Tells whether there was a particle generator at all, which the value beside it cannot show by
  // itself.
  bool has_particles_random = false;
  Random particles_random;
  // A prepared copy's place: its scene and the countdown of its next frame
  // (0: the scene is over, the next one's set-up comes).
  int32_t scene = 0;
  int32_t next_n = 0;
};

// Where the live show stands between two frames (show_between_frames).
struct Place {
  // Below zero means a frame is being drawn or no scene is running, so no copy may be started.
  int32_t scene = -1;
  int32_t next_n = 0;
};
Place live_place;

// Where the records of one copy sit in the other: the targets of the raw
// pointers between them. A pointer to anything else (static text, the
// shared bank) stays as it is.
class Places {
 public:
  // A record that is missing on the `from` side gets no entry, so a null never becomes a key.
  void add(const void* from, void* to) {
    if (from) pairs_.emplace_back(from, to);
  }
  // Compares addresses only, in the order they were added. A record must have been added before a
  // pointer to it is looked up, or the result still names the other side.
  template <typename T>
  T* operator()(T* p) const {
    if (!p) return nullptr;
    for (const auto& [f, t] : pairs_)
      if (f == p) return static_cast<T*>(t);
    return p;
  }

 private:
  std::vector<std::pair<const void*, void*>> pairs_;
};

// A record copied by value into `to` (made when missing, dropped when
// `from` has none). Its raw pointers still name `from`'s side: the caller
// moves them over once every record is copied.
template <typename T>
T* copy_record(const std::unique_ptr<T>& from, std::unique_ptr<T>& to, Places& at) {
  // A record absent in the source must be absent in the result too, or a state kept before an
  // effect was set up would come back with that effect in place.
  if (!from) {
    to.reset();
    return nullptr;
  }
  if (to) *to = *from;
  else to = std::make_unique<T>(*from);
  // Noted only now, since a record just made had no address before.
  at.add(from.get(), to.get());
  return to.get();
}

// CIRCLE owns its centre through a unique_ptr, so plain assignment is not available. A field added
// to the type must be added here as well, as in the other member-by-member copies below.
void copy_circle(const CIRCLE& from, CIRCLE& to, Places& at) {
  copy_record(from.centre, to.centre, at);
  to.radius = from.radius;
  to.colour = from.colour;
}

// For records that own others and cannot be assigned whole. An existing target is filled in place,
// a missing one is default-made first, and `copy` notes the places of the inner records itself.
template <typename T>
void copy_owned(const std::unique_ptr<T>& from, std::unique_ptr<T>& to, Places& at,
                void (*copy)(const T&, T&, Places&)) {
  if (!from) {
    to.reset();
    return;
  }
  if (!to) to = std::make_unique<T>();
  copy(*from, *to, at);
  at.add(from.get(), to.get());
}

// The list's items moved over to `to`'s side.
void copy_list(const std::unique_ptr<LIST>& from, std::unique_ptr<LIST>& to, Places& at) {
  // The items are looked up at once, so the records they name must already have their places.
  if (copy_record(from, to, at))
    for (void*& item : to->items) item = at(item);
}

// An object's point list holds its segments' own points: each is found
// by its place among them.
void* point_place(const OBJ2D& from, const OBJ2D& to, const void* point) {
  // Segments are paired by index, so `to` must already hold its segments in the same order. The
  // end of segment 2 in `from` gives the end of segment 2 in `to`; a point that belongs to no
  // segment gives null.
  for (int32_t k = 0; k < from.segments->count; ++k) {
    const auto* s = static_cast<const SEG2D*>(from.segments->items[size_t(k)]);
    auto* t = static_cast<SEG2D*>(to.segments->items[size_t(k)]);
    if (!s || !t) continue;
    if (s->start.get() == point) return t->start.get();
    if (s->end.get() == point) return t->end.get();
  }
  return nullptr;
}

// Writes into the points `to` already has instead of replacing them, so its point list, which
// names those same points, stays good. Both objects must be whole and have equally many segments.
void copy_object_values(const OBJ2D& from, OBJ2D& to) {
  to.name = from.name;
  to.version = from.version;
  to.author = from.author;
  to.type = from.type;
  *to.position = *from.position;
  *to.scale = *from.scale;
  to.angle = from.angle;
  to.colour = from.colour;
  for (int32_t k = 0; k < from.segments->count; ++k) {
    const auto* s = static_cast<const SEG2D*>(from.segments->items[size_t(k)]);
    auto* t = static_cast<SEG2D*>(to.segments->items[size_t(k)]);
    if (!s || !t) continue;
    *t->start = *s->start;
    *t->end = *s->end;
  }
}

// The copying functions follow these four pointers without checking, so an object lacking one must
// not reach them.
bool whole(const OBJ2D* o) { return o && o->position && o->scale && o->segments && o->points; }

// The segments come first because point_place finds the new points among them. A null segment
// stays a null entry, which keeps the indices of the two lists in step.
std::unique_ptr<OBJ2D> clone_object(const OBJ2D& from) {
  auto to = std::make_unique<OBJ2D>();
  for (int32_t k = 0; k < from.segments->count; ++k) {
    const auto* s = static_cast<const SEG2D*>(from.segments->items[size_t(k)]);
    list_push(to->segments.get(), s ? new SEG2D{std::make_unique<VEC2D>(*s->start), std::make_unique<VEC2D>(*s->end)}
                                    : nullptr);
  }
  for (int32_t i = 0; i < from.points->count; ++i)
    list_push(to->points.get(), point_place(from, *to, from.points->items[size_t(i)]));
  copy_object_values(from, *to);
  return to;
}

// The glyphs never change shape once parsed: in place, value by value,
// when `to` has the same objects; otherwise made again.
bool same_shape(const LIST& from, const LIST* to) {
  if (!to || from.count != to->count) return false;
  for (int32_t i = 0; i < from.count; ++i) {
    const auto* a = static_cast<const OBJ2D*>(from.items[size_t(i)]);
    const auto* b = static_cast<const OBJ2D*>(to->items[size_t(i)]);
    // Differs when just one of the two entries is null.
    if (!a != !b) return false;
    if (!a) continue;
    if (!whole(a) || !whole(b) || a->segments->count != b->segments->count || a->points->count != b->points->count)
      return false;
  }
  return true;
}

// Works in place or builds a new list, and notes the list's place after either, since font16 names
// the list by a raw pointer.
void copy_glyphs(const Obj2dList& from, Obj2dList& to, Places& at) {
  if (!from) {
    to.reset();
    return;
  }
  if (same_shape(*from, to.get())) {
    for (int32_t i = 0; i < from->count; ++i)
      if (const auto* o = static_cast<const OBJ2D*>(from->items[size_t(i)]))
        copy_object_values(*o, *static_cast<OBJ2D*>(to->items[size_t(i)]));
  } else {
    Obj2dList fresh(new LIST);
    for (int32_t i = 0; i < from->count; ++i) {
      const auto* o = static_cast<const OBJ2D*>(from->items[size_t(i)]);
      // Ownership passes to the list's raw pointer. An object that is not whole becomes a null
      // entry, so the other glyphs keep their index.
      list_push(fresh.get(), whole(o) ? clone_object(*o).release() : nullptr);
    }
    to = std::move(fresh);
  }
  at.add(from.get(), to.get());
}

void copy_font(const FONT& from, FONT& to, Places& at) {
  to.x = from.x;
  to.y = from.y;
  to.glyph_width = from.glyph_width;
  to.glyph_height = from.glyph_height;
  to.code = from.code;
  copy_record(from.strip, to.strip, at);
  // Still the source's image here; copy_show moves it over at its end. The glyphs and targets of
  // the next two functions wait for the same step.
  to.target = from.target;
}

void copy_lfont(const LFONT& from, LFONT& to, Places& at) {
  copy_record(from.position, to.position, at);
  copy_record(from.advance, to.advance, at);
  to.code = from.code;
  copy_record(from.scale, to.scale, at);
  to.angle = from.angle;
  to.glyphs = from.glyphs;
  to.target = from.target;
}

void copy_scroll(const SCROLL& from, SCROLL& to, Places& at) {
  to.x = from.x;
  to.y = from.y;
  to.width = from.width;
  to.speed = from.speed;
  to.offset = from.offset;
  to.text = from.text;
  copy_record(from.cursor, to.cursor, at);
  to.font = from.font;
  to.target = from.target;
}

void copy_music(const Music& from, Music& to, Places& at) {
  to.counter = from.counter;
  to.period = from.period;
  copy_record(from.song, to.song, at);
  // Only the list is copied. Its items are never looked up in `at`, so both sides name the same
  // instruments.
  copy_record(from.instruments, to.instruments, at);  // the shared bank's records
  copy_record(from.pattern, to.pattern, at);
  to.bank = from.bank;
}

// The queue can hold the music's song, pushed by show_music_next_bar. Sound is copied before
// music, so that song has no place yet and the items have to wait for the end of copy_show.
void copy_sound(const WinSnd& from, WinSnd& to, Places& at) {
  to.rate = from.rate;
  to.bits = from.bits;
  to.sign = from.sign;
  to.byte_order = from.byte_order;
  copy_record(from.queue, to.queue, at);  // moved over with the rest, below
  // Element by element when the sizes agree: the image must not move, the
  // device may be looping it.
  if (to.image.size() == from.image.size()) std::copy(from.image.begin(), from.image.end(), to.image.begin());
  else to.image = from.image;
  to.length = from.length;
}

template <typename T>
void copy_records(const std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to, Places& at) {
  // Going from 5 records to 3 frees the last two; going from 3 to 5 adds two nulls that the loop
  // then fills.
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    // A type that cannot be assigned is taken to be CIRCLE; another such type would not compile
    // here.
    if constexpr (std::is_copy_assignable_v<T>) copy_record(from[i], to[i], at);
    else copy_owned(from[i], to[i], at, copy_circle);
  }
}

// Every record of `from` into `to`, then every raw pointer between them
// moved over. `keyboard` and `pointer` are the platform records `to` uses.
void copy_show(const Show& f, Show& t, Keyboard* keyboard, Pointer* pointer) {
  Places at;
  copy_record(f.display, t.display, at);
  t.keyboard = keyboard;
  at.add(f.keyboard, keyboard);
  copy_owned(f.sound_out, t.sound_out, at, copy_sound);
  t.pointer = pointer;
  // The record itself is not copied, as its values travel in ShowWorld's platform part. The place
  // is needed for the mouse, which names the pointer record too.
  at.add(f.pointer, pointer);
  copy_record(f.screen, t.screen, at);
  copy_record(f.work_a, t.work_a, at);
  copy_record(f.work_b, t.work_b, at);
  copy_record(f.dot_mask, t.dot_mask, at);
  copy_owned(f.scroll_font, t.scroll_font, at, copy_font);
  copy_glyphs(f.font16_glyphs, t.font16_glyphs, at);
  copy_owned(f.font16, t.font16, at, copy_lfont);
  copy_record(f.palette, t.palette, at);
  copy_record(f.picture, t.picture, at);
  copy_record(f.pointer_picture, t.pointer_picture, at);
  copy_record(f.mouse, t.mouse, at);
  copy_owned(f.music, t.music, at, copy_music);
  copy_record(f.drop_random, t.drop_random, at);
  copy_record(f.timer, t.timer, at);

  // Plain values are listed one by one: a field added to Show but not here would keep whatever the
  // target held before.
  t.show_flags = f.show_flags;
  t.scroll_on = f.scroll_on;
  t.rasters_on = f.rasters_on;
  t.rate_on = f.rate_on;
  t.blur_on = f.blur_on;
  t.fade_on = f.fade_on;
  t.glare_on = f.glare_on;
  t.music_hold = f.music_hold;
  t.paused = f.paused;
  t.background_mode = f.background_mode;
  t.scene = f.scene;
  t.fade_colour = f.fade_colour;
  t.backdrop_colour = f.backdrop_colour;

  copy_record(f.scroll_image, t.scroll_image, at);
  copy_record(f.raster_image, t.raster_image, at);
  copy_owned(f.scroller, t.scroller, at, copy_scroll);
  copy_record(f.wobble, t.wobble, at);
  copy_record(f.raster, t.raster, at);

  copy_record(f.rays_image, t.rays_image, at);
  copy_record(f.rays_a, t.rays_a, at);
  copy_record(f.rays_b, t.rays_b, at);
  for (int i = 0; i < 4; ++i) t.rays_box[i] = f.rays_box[i];
  copy_record(f.dots_image, t.dots_image, at);
  copy_record(f.dot_field, t.dot_field, at);
  // The records go before the list that names them, because copy_list looks its items up straight
  // away. The bubbles below need the same order.
  copy_records(f.wave_records, t.wave_records, at);
  copy_list(f.waves, t.waves, at);

  for (int k = 0; k < 4; ++k) {
    t.figure_phase[k] = f.figure_phase[k];
    t.figure_speed[k] = f.figure_speed[k];
    t.figure_step[k] = f.figure_step[k];
  }
  t.figure_lines = f.figure_lines;

  copy_record(f.ball, t.ball, at);

  copy_records(f.bubble_records, t.bubble_records, at);
  copy_list(f.bubbles, t.bubbles, at);
  copy_owned(f.bubble_scratch, t.bubble_scratch, at, copy_circle);

  copy_record(f.water, t.water, at);
  copy_record(f.sparks, t.sparks, at);
  t.spark_rows = f.spark_rows;
  t.overlay_drawn = f.overlay_drawn;

  // The pointers between the records, now that all of them have places.
  if (t.sound_out && t.sound_out->queue)
    for (void*& item : t.sound_out->queue->items) item = at(item);
  if (t.scroll_font) t.scroll_font->target = at(t.scroll_font->target);
  if (t.font16) {
    t.font16->glyphs = at(t.font16->glyphs);
    t.font16->target = at(t.font16->target);
  }
  if (t.mouse) {
    t.mouse->pointer = at(t.mouse->pointer);
    t.mouse->picture = at(t.mouse->picture);
    t.mouse->target = at(t.mouse->target);
  }
  // show_scroll_setup makes the scroller draw into scroll_image. Without this step a copy's
  // scroller would go on drawing into the live show's band.
  if (t.scroller) {
    t.scroller->font = at(t.scroller->font);
    t.scroller->target = at(t.scroller->target);
  }
  if (t.wobble) t.wobble->source = at(t.wobble->source);
  for (Radial* fan : {t.rays_a.get(), t.rays_b.get()})
    if (fan) fan->image = at(fan->image);
  if (t.dot_field) t.dot_field->target = at(t.dot_field->target);
  if (t.ball) t.ball->image = at(t.ball->image);
  for (Particles* p : {t.water.get(), t.sparks.get()})
    if (p) p->image = at(p->image);
}

// Four bytes a pixel: 9216 pixels count as 36864 bytes plus the Image record.
size_t image_bytes(const std::unique_ptr<Image>& im) { return im ? sizeof(Image) + 4 * im->pixels.size() : 0; }
size_t sample_bytes(const std::unique_ptr<Sample>& s) { return s ? sizeof(Sample) + 4 * s->elements.size() : 0; }
// Counts the pointers only; what they name is added by the caller where it belongs to the copy.
size_t list_bytes(const std::unique_ptr<LIST>& l) { return l ? sizeof(LIST) + sizeof(void*) * l->items.size() : 0; }
}  // namespace

void show_state_keep(std::shared_ptr<void>& into) {
  if (!into) into = std::make_shared<ShowWorld>();
  auto& w = *static_cast<ShowWorld*>(into.get());
  w.platform = platform_records();
  // The copy gets the live keyboard and pointer addresses, not records of its own; their values
  // were just saved in w.platform.
  copy_show(g_show, w.show, g_show.keyboard, g_show.pointer);
  w.rand15 = rand15_state();
  w.has_particles_random = particles_random() != nullptr;
  if (w.has_particles_random) w.particles_random = *particles_random();
}

// Needs a non-null value made by show_state_keep; show_main tests for that before calling.
void show_state_put_back(const std::shared_ptr<void>& from) {
  const auto& w = *static_cast<const ShowWorld*>(from.get());
  Keyboard* keyboard = nullptr;
  Pointer* pointer = nullptr;
  // The display record first, so the display module points at the show's.
  Places unused;
  copy_record(w.show.display, g_show.display, unused);
  platform_set_records(w.platform, g_show.display.get(), keyboard, pointer);
  // This copies the display a second time, but into the same record, so the address given to the
  // platform stays good. A show kept without a keyboard or pointer gets null again, whatever the
  // platform handed back.
  copy_show(w.show, g_show, w.show.keyboard ? keyboard : nullptr, w.show.pointer ? pointer : nullptr);
  rand15_seed(w.rand15);
  particles_set_random(w.has_particles_random ? &w.particles_random : nullptr);
}

// In a scene of 3 frames the place is reported with 3 before the first, withdrawn with -1 while it
// is drawn, then reported with 2 once it is done. A next_n of 0 means only the next scene's set-up
// is left.
void show_between_frames(int32_t place, int32_t next_n) { live_place = {place, next_n}; }

namespace {
// The live show and the copy change places: the show's records (moved,
// not copied, so every pointer between them stays good), the platform
// records' values and the generators.
void swap_with(ShowWorld& w) {
  // Calling this twice with the same world restores both sides, which is how show_prepare_step
  // uses it.
  std::swap(g_show, w.show);
  // Read before platform_set_records overwrites them. By then g_show.display is already the other
  // show's display, so the platform follows the swap.
  const PlatformRecords live = platform_records();
  Keyboard* keyboard = nullptr;
  Pointer* pointer = nullptr;
  platform_set_records(w.platform, g_show.display.get(), keyboard, pointer);
  w.platform = live;
  const uint32_t r = rand15_state();
  rand15_seed(w.rand15);
  w.rand15 = r;
  // The live generator is read out before the other one is set, or its value would be lost.
  const bool had = particles_random() != nullptr;
  const Random value = had ? *particles_random() : Random{};
  particles_set_random(w.has_particles_random ? &w.particles_random : nullptr);
  w.has_particles_random = had;
  w.particles_random = value;
}
}  // namespace

bool show_prepare_begin(std::shared_ptr<void>& prep) {
  // Refuses in the middle of a frame, while paused, with keys or flags still to be acted on, or
  // when a seek is pending: the copy would play on from a state the live show is about to leave.
  // `prep` is untouched then.
  if (live_place.scene < 0 || g_show.paused || !winkbd_idle() || g_show.show_flags || seek_wanted()) return false;
  show_state_keep(prep);
  auto& w = *static_cast<ShowWorld*>(prep.get());
  w.scene = live_place.scene;
  w.next_n = live_place.next_n;
  return true;
}

// Plays at most `frames` rounds and returns true once the next scene is set up. With next_n at 2
// and `frames` at 5, two rounds draw frames 2 and 1, the third sets up the next scene, and the
// last two are not used. `scene` is written on unfinished calls too.
bool show_prepare_step(std::shared_ptr<void>& prep, int32_t frames, int32_t& scene) {
  auto& w = *static_cast<ShowWorld*>(prep.get());
  // Drawing the copy's frames reports places of its own through show_between_frames, so the live
  // one is saved here and restored after the second swap.
  const Place live = live_place;
  swap_with(w);
  bool done = false;
  for (int32_t k = 0; k < frames && !done; ++k) {
    const Scene& at = *show_scenes[size_t(w.scene)];
    if (w.next_n >= 1) {
      show_scene_frame(at, w.next_n);
      --w.next_n;
    } else {
      // After the last scene comes place 0 again, as in show_main.
      w.scene = int32_t((size_t(w.scene) + 1) % std::size(show_scenes));
      // Set-up and any grey fade run inside the copy, because show_main enters a restored scene
      // directly at its frames.
      show_begin_scene(*show_scenes[size_t(w.scene)]);
      w.next_n = show_scenes[size_t(w.scene)]->frames;
      done = true;
    }
  }
  swap_with(w);
  live_place = live;
  scene = w.scene;
  return done;
}

// A sum over the larger storage, 0 for null; small records such as the timer and the mouse are not
// counted. A new picture in Show has to join the list below to be included.
size_t show_state_bytes(const std::shared_ptr<void>& copy) {
  if (!copy) return 0;
  const Show& s = static_cast<const ShowWorld*>(copy.get())->show;
  size_t n = sizeof(ShowWorld);
  for (const auto* im : {&s.screen, &s.work_a, &s.work_b, &s.dot_mask, &s.picture, &s.pointer_picture,
                         &s.scroll_image, &s.raster_image, &s.rays_image, &s.dots_image})
    n += image_bytes(*im);
  if (s.scroll_font) n += sizeof(FONT) + image_bytes(s.scroll_font->strip);
  // A glyph of 5 segments counts 12 VEC2D: its position, its scale and two ends for each segment.
  // The point list adds only pointers, since its points belong to the segments.
  if (s.font16_glyphs) {
    n += sizeof(LIST) + sizeof(void*) * s.font16_glyphs->items.size();
    for (int32_t i = 0; i < s.font16_glyphs->count; ++i)
      if (const auto* o = static_cast<const OBJ2D*>(s.font16_glyphs->items[size_t(i)]))
        n += sizeof(OBJ2D) + 2 * sizeof(VEC2D) + list_bytes(o->points) + list_bytes(o->segments) +
             size_t(o->segments->count) * (sizeof(SEG2D) + 2 * sizeof(VEC2D));
  }
  n += sample_bytes(s.palette);
  if (s.sound_out) n += sizeof(WinSnd) + s.sound_out->image.size() + list_bytes(s.sound_out->queue);
  if (s.music) n += sizeof(Music) + sample_bytes(s.music->song) + sample_bytes(s.music->pattern) + list_bytes(s.music->instruments);
  if (s.raster) n += sizeof(RASTER) + 4 * s.raster->colours.size();
  if (s.dot_field) n += sizeof(SineDots) + 4 * s.dot_field->storage.size();
  for (const auto& w : s.wave_records)
    if (w) n += sizeof(SineLine) + 4 * w->points.size();
  n += list_bytes(s.waves) + list_bytes(s.bubbles);
  n += s.bubble_records.size() * (sizeof(CIRCLE) + sizeof(VEC2D));
  n += s.spark_rows.size();
  return n;
}
