// ALSA prints its own lines on stderr when it finds no sound card, before
// SDL gives up on it and says why; we say that in one warning of our own.
#pragma once

// While on, ALSA's library messages are dropped. Does nothing when the
// library is not installed (SDL then cannot use it either).
void alsa_quiet(bool on);
