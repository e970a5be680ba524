// The whole show's state as one value that can be kept and put back: the
// show's records (pictures, effects, scroll text, music, the sound image),
// the platform modules' records (keyboard, pointer, display, the frame
// timer's marks) and both random generators. Seeking keeps one at each
// scene's first frame (platform/run.hpp) and puts it back for Left.
//
// A copy holds its own records: the raw pointers between them (a font's
// target, a list of bubbles) point into the copy, never into the show it
// was made from. Only the instrument bank, which never changes once made,
// is shared. Putting a copy back writes into the show's existing records
// where they exist, so what points at them from outside (the display
// module, the sound device's loop) stays valid.
#pragma once
#include <cstddef>
#include <memory>

// The show's state as it stands, into `into`: made when null, its
// storage reused otherwise.
void show_state_keep(std::shared_ptr<void>& into);
// The kept state made the live one; the copy itself is left as it was.
void show_state_put_back(const std::shared_ptr<void>& from);
// The bytes a kept copy holds, the shared instrument bank left out.
size_t show_state_bytes(const std::shared_ptr<void>& copy);

// Preparing ahead (platform/run.hpp's ShowPreparer): a copy made between
// two frames of a scene, with nothing waiting to be acted on, is played on
// by itself in the run's idle time, the live show put aside meanwhile, to
// the first frame of the next scene.
bool show_prepare_begin(std::shared_ptr<void>& prep);
bool show_prepare_step(std::shared_ptr<void>& prep, int32_t frames, int32_t& scene);
