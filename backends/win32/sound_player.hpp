// The window's sound: the show's one-second loop played with WINMM's
// PlaySoundA from a wave image in memory (SND_MEMORY | SND_ASYNC |
// SND_LOOP), restarted at each new bar and left running while a bar is
// held. Each bar is copied into an image of the player's own, two taking
// turns, so the show's rewrite of its samples never reaches what is
// playing, and the image being replaced is never the one being written.
//
// PlaySoundA tells nothing of its progress: what it has played, for the
// captures, is counted from the multimedia clock since the loop started,
// and handed to sys_capture_audio on the main thread, from a copy of the
// show's own samples: the viewer's volume (set_gain) is the image's alone.
// A new volume starts the image again, turned round to begin where the
// loop stands, so the bar goes on.
#pragma once
#include <cstdint>
#include <vector>

class SoundPlayer {
 public:
  // False after one warning line when there is no wave output device.
  bool open();
  // Loops `count` samples from samples[first] (out of range: the first);
  // copied, so they may change after. A loop started part way is the same
  // sound as the samples turned round to begin there, which is what the
  // image holds: PlaySoundA itself starts only at an image's beginning.
  void loop(const int16_t* samples, int32_t count, int32_t first = 0);
  // Stops at the next settle() unless a loop follows before it.
  void stop();
  void settle();
  // Hands what has played since the last call to the run's captures.
  void hand_over();
  void close();
  // The device's volume, 0 to 100 per cent; the captures keep the sound whole.
  void set_gain(int percent);

 private:
  // The image of `count_` samples from `offset_` on, at the volume.
  bool play(int32_t offset);

  bool open_ = false;
  std::vector<uint8_t> images_[2];
  int next_ = 0;
  std::vector<int16_t> shown_;       // the show's samples of the loop playing
  const int16_t* playing_ = nullptr;  // shown_'s, while a loop plays
  int32_t count_ = 0;
  int32_t offset_ = 0;  // the sample the image starts with
  int gain_ = 100;
  uint32_t start_ms_ = 0;
  uint64_t handed_ = 0;  // samples handed on since the loop started
  bool stop_pending_ = false;
};
