// Seeking. The show is deterministic: every frame and sample follows from
// the presentations and the keys before it. So any presentation can be
// reached by playing the show again from its start, unseen and at full
// speed, with the same keys at the same pumps. This module keeps what that
// needs: every key the show pumped (with the presentation count at the
// pump), the pointer as the show read it, and the first frame of every
// scene. During such a fast run it stands in for the backend (a virtual
// clock, a play position that moves 882 samples a presentation, the
// logged keys and pointer), and at the target presentation it hands over
// to the real backend, whose sound then loops on from the play position a
// run from the beginning has there.
//
// Right, Left and Home are its keys: they never reach the show. Right
// goes to the first frame of the next scene, Left to the first frame of
// the current one (of the one before when the current one is younger than
// two seconds of show time), Home to presentation 1. --start P is a fast
// run to P from the outset.
#pragma once
#include <cstdint>

#include "platform/backend.hpp"
#include "run/options.hpp"

// The virtual-key codes of the seeking keys.
inline constexpr int32_t seek_key_home = vk::home, seek_key_left = vk::left, seek_key_right = vk::right;

// The show's side, seek_wanted and seek_scene_begins, is in
// platform/run.hpp.

// system.cpp's side. `live` is the backend sys_start made; a start later
// than presentation 1 begins with a fast run. Returns seeking's layer over
// it, which stands in for it during a fast run and passes through
// otherwise.
Backend* seek_start(Backend* live, const PlatformOptions& options);
void seek_reset();
// During a fast run nothing is presented or captured.
bool seek_fast();
// Every key event about to reach the show, scripted or the viewer's: it is
// logged, and true; a seeking key asks for a seek instead, and false.
bool seek_take(BackendEvent& event, int64_t presentations);
// During a fast run, the next logged key once its pump has come.
bool seek_replay(BackendEvent& event, int64_t presentations);
// The show is starting again (sys_seek_restart): the fast run begins.
// `presentations` is the count the seek was asked at; `paused` says the
// show was in its pause loop, which the seek ends.
void seek_restart(bool paused, int64_t presentations);
// A pump of a fast run found nothing. Two in a row with nothing presented
// between: the show is paused with no logged key left and cannot reach
// the target, so the real backend takes over where it stands.
void seek_idle_pump();
