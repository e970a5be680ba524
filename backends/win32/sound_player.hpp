// The window's sound: the show's one-second loop played with WINMM's
// PlaySoundA from a wave image in memory (SND_MEMORY | SND_ASYNC |
// SND_LOOP), restarted at each new bar and left running while a bar is
// held. Each bar is copied into an image of the player's own, two taking
// turns, so the show's rewrite of its samples never reaches what is
// playing, and the image being replaced is never the one being written.
//
// PlaySoundA tells nothing of its progress: what it has played, for the
// captures, is counted from the multimedia clock since the loop started,
// and handed to sys_capture_audio on the main thread.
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

 private:
  bool open_ = false;
  std::vector<uint8_t> images_[2];
  int next_ = 0;
  const int16_t* playing_ = nullptr;  // the samples of the image playing
  int32_t count_ = 0;
  uint32_t start_ms_ = 0;
  uint64_t handed_ = 0;  // samples handed on since the loop started
  bool stop_pending_ = false;
};
