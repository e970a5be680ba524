// Seeking. The show is deterministic: every frame and sample follows from
// the presentations and the keys before it. So a seek never needs more
// than the show's own state:
//
// - Right plays the show on from where it stands, unseen and at full
//   speed, to the first frame of the next scene (at most one scene), and
//   shows it from there; from the start-up or a grey fade that is the
//   scene that comes next.
// - Left puts back a copy of the whole show's state kept at the first
//   frame of the current scene (of the one before when the current one is
//   younger than two seconds of show time): the copies of the last two
//   scene beginnings are kept, each when the show passes it.
// - Home starts the show afresh, at presentation 1.
// - --start P plays the show unseen from the outset to P; nothing before P
//   is shown or captured, whatever the key script seeks meanwhile.
//
// During such a fast run this module stands in for the live backend: a
// virtual clock, and a play position that moves 882 samples a
// presentation, which it keeps always, so that the sound resumes where a
// run from the beginning plays at that presentation. The run polls the
// live backend every 64 presentations of a fast run: the window's close,
// Escape and signals end the run then, a seeking key's auto-repeat is
// dropped, and any other key waits for the fast run's end. Seeking keys
// never reach the show.
#pragma once
#include <cstdint>

#include "platform/backend.hpp"
#include "platform/run.hpp"
#include "run/options.hpp"

// The virtual-key codes of the seeking keys.
inline constexpr int32_t seek_key_home = vk::home, seek_key_left = vk::left, seek_key_right = vk::right;
inline bool seek_key(int32_t vk) { return vk == seek_key_home || vk == seek_key_left || vk == seek_key_right; }

// Left goes back one scene more within this many presentations (two
// seconds of show time) of the current one's first frame.
inline constexpr int64_t seek_left_grace = 100;
// How many scene beginnings Left can go back to.
inline constexpr size_t seek_kept_scenes = 2;

// The show's side, seek_wanted and seek_scene_begins, is in
// platform/run.hpp.

// system.cpp's side. `live` is the backend sys_start made; a start later
// than presentation 1 begins with a fast run. Returns seeking's layer over
// it, which stands in for it during a fast run and passes through
// otherwise.
Backend* seek_start(Backend* live, const PlatformOptions& options);
void seek_reset();
// During a fast run nothing is presented or captured; nor while a seek
// back waits for the show to leave its loops.
bool seek_fast();
// A seeking key, scripted or the viewer's, at presentation count `now`,
// the key script's next key coming due after presentation
// `next_scripted`: acted on. True when it started a seek (or moved one's
// target): what the show has queued and not yet pumped then waits for the
// seek's end.
bool seek_take_key(const BackendEvent& event, int64_t now, int64_t next_scripted);
// The prepared copy of the show playing (platform/run.hpp's
// ShowPreparer): the run counts, captures and delivers nothing for it.
bool seek_preparing();
// Idle time between frames, in a live wait (`sleeping`) or at a frame's
// start: some of it goes to the prepared copy.
void seek_idle_turn(bool sleeping);
// The show took a key: a copy prepared without it is no longer its future.
void seek_key_delivered();
// The Rights of this run that found their frame prepared (for tests).
int32_t seek_prepared_rights();
// Each presentation, before the count moves on.
void seek_presented();
// The show is leaving its loops for a seek back (sys_seek_restart): where
// it goes on from, and the count to go on with.
SeekResume seek_restart(bool paused, int64_t& presentations);
// The show's pause loop found nothing that could end the pause during a
// fast run: the run is stuck there.
enum class SeekStuck { hand_over, unreachable };
SeekStuck seek_stuck();
// A long fast run's progress, at every poll of the live side: the
// window's status line, and a line on a terminal.
void seek_progress(int64_t presentations);
// The start the run is still playing unseen towards, or 0.
int64_t seek_start_target();
// The run ends: a progress line on a terminal is ended where it stands.
void seek_end_progress();
