// The page's side of the browser build: the calls that backend_web.js
// gives the wasm module under the import module "zantrivo". present, sleep
// and progress may hand control back to the browser before they return
// (binaryen's asyncify unwinds the wasm stack and winds it up again from
// the browser's next task); the build lists exactly those three.
#pragma once
#include <cstdint>

#define ZANTRIVO_HOST(name) __attribute__((import_module("zantrivo"), import_name(#name)))

extern "C" {
// Where asyncify may keep the wasm stack; called once, before main.
ZANTRIVO_HOST(async_area) void host_async_area(unsigned char* area, int32_t size);
// Puts w x h pixels 0x00RRGGBB on the canvas, then lets the browser run
// until its next task: the page paints, takes keys, plays sound. `number`
// is the presentation's, which a seek sets back or forward.
ZANTRIVO_HOST(present) void host_present(const uint32_t* pixels, int32_t w, int32_t h, int32_t number);
// Returns to the browser for about `ms` milliseconds (0: its next task).
ZANTRIVO_HOST(sleep) void host_sleep(uint32_t ms);
// The deterministic mode's progress: shows the latest frame and the count,
// and returns to the browser now and then so the page stays alive.
ZANTRIVO_HOST(progress) void host_progress(int32_t presentations, const uint32_t* pixels, int32_t w,
                                            int32_t h);
// performance.now(): milliseconds since the page began, with fractions.
ZANTRIVO_HOST(now) double host_now();
// Milliseconds the module has run so far, the browser's turns and the
// canvas drawing left out.
ZANTRIVO_HOST(busy_ms) double host_busy_ms();
// The oldest key press not yet taken, as a virtual-key code, with
// host_key_repeat set for the browser's auto-repeat of a held key; 0 when
// none.
ZANTRIVO_HOST(next_key) int32_t host_next_key();
inline constexpr int32_t host_key_repeat = 0x10000;
// The pointer: screen x, y and the picture pixel under it, or -100 for
// all four while it is not over the page. Always 1.
ZANTRIVO_HOST(pointer) int32_t host_pointer(int32_t* out4);
ZANTRIVO_HOST(hide_cursor) void host_hide_cursor();
// 1 when the browser has Web Audio. Sound starts with the first click or
// key; until then the show runs silent.
ZANTRIVO_HOST(sound_open) int32_t host_sound_open();
// Copies `count` samples and loops them, replacing what played: the first
// time from samples[first], then from the start; stop silences it.
ZANTRIVO_HOST(sound_loop) void host_sound_loop(const int16_t* samples, int32_t count, int32_t first);
ZANTRIVO_HOST(sound_stop) void host_sound_stop();
// 1 when the page works out SHA-256 digests itself (Web Crypto, off the
// module's thread): then host_digest and host_digests_end write the
// deterministic mode's digest lines, in the order they were called.
ZANTRIVO_HOST(hashes) int32_t host_hashes();
// The line "number <sha256 of the bytes>", the bytes taken as they are now.
ZANTRIVO_HOST(digest) void host_digest(const uint8_t* bytes, int32_t size, int32_t number);
// The last lines, "wav <wav_hex>" and "all <sha256 of every digest listed
// and wav_hex>"; the run ends once they are written.
ZANTRIVO_HOST(digests_end) void host_digests_end(const char* wav_hex);
// One line of text for the page beside the picture (the timing figures).
ZANTRIVO_HOST(report) void host_report(const char* text);
// A notice for the viewer (BackendNotice: kind 0 a note, 1 a seek landed,
// 2 paused, 3 resumed), its text and the presentation on screen: the page
// shows the note over the canvas and keeps its address at a paused or
// landed presentation.
ZANTRIVO_HOST(notice) void host_notice(int32_t kind, const char* text, int32_t presentation);
// The line under the picture that says what the show is doing when it is
// not showing (a long seek's progress); empty: none.
ZANTRIVO_HOST(status) void host_status(const char* text);
}
