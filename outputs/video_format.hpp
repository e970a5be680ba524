// The formats --record writes, one row each: the file name's extension
// picks the row. The option reader checks names against it and the
// recorder builds ffmpeg's arguments from it. Three hold the sound alone,
// one the pictures alone.
#pragma once
#include <cstdint>
#include <string>

enum class RecordContainer { mp4, matroska, webm, gif, flac, ogg, opus };

struct VideoFormat {
  const char* extension;  // with its dot
  RecordContainer container;
  bool pictures;          // false: the sound alone
  bool sound;             // false: the pictures alone
  // Each picture pixel an N x N block unless --scale says otherwise: 4 for
  // watching (4:2:0 video halves the colour resolution, which one-pixel
  // lines do not survive at 256 x 256), 1 for the lossless archive, 2
  // for a GIF to pass around.
  int32_t default_scale;
  // ffmpeg's words for the sound input, before it is described ("" for
  // none), and for the output: encoders, their settings and the muxer.
  // Words are split at spaces; none holds one.
  const char* sound_input;
  const char* output;
  // The end of the pictures' filter chain, after the block scaling and
  // the frame ("" for none).
  const char* filter = "";
};

inline constexpr VideoFormat video_formats[] = {
    // At four times the size, the medium preset at CRF 16 keeps one-pixel
    // lines crisp and still records faster than the show plays.
    {".mp4", RecordContainer::mp4, true, true, 4, "",
     "-pix_fmt yuv420p -c:v libx264 -preset medium -crf 16 -c:a aac -b:a 192k -movflags +faststart -f mp4"},
    // The archive: FFV1 keeps the RGB frames as they are, FLAC the samples.
    {".mkv", RecordContainer::matroska, true, true, 1, "",
     "-pix_fmt bgr0 -c:v ffv1 -level 3 -g 50 -c:a flac -f matroska"},
    // Opus starts 312 samples (6.5 ms) early; this ffmpeg's WebM writer
    // turns that lead into block times and players take the codec delay
    // off again, so the sound would play 6.5 ms ahead of the pictures: the
    // offset. Opus codes at 48 kHz only; the resampling is asked for, not
    // implied.
    // Good deadline, speed 1, CRF 36: scene two 15 MB at 35.9 dB, the mp4's 26 MB at 35.4 (bench/README.md).
    {".webm", RecordContainer::webm, true, true, 4, "-itsoffset 0.0065",
     "-pix_fmt yuv420p -c:v libvpx-vp9 -deadline good -cpu-used 1 -row-mt 1 -tile-columns 2 -threads:v 8 "
     "-crf 36 -b:v 0 -c:a libopus -b:a 128k -ar 48000 -f webm"},
    // Pictures alone: GIF has no sound. Each frame gets its own palette in
    // the same pass: one palette for all would hold every frame until the
    // last (0.9 GB for 400 at 2x). Undithered, as dither is only noise to
    // pixel art and to the file's size. GIF's delays are in 1/100 s, so
    // 50 fps is exact.
    {".gif", RecordContainer::gif, true, false, 2, "", "-c:v gif -f gif",
     "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none"},
    {".flac", RecordContainer::flac, false, true, 1, "", "-c:a flac -f flac"},
    {".ogg", RecordContainer::ogg, false, true, 1, "", "-c:a libvorbis -q:a 6 -f ogg"},
    {".opus", RecordContainer::opus, false, true, 1, "", "-c:a libopus -b:a 128k -ar 48000 -f opus"},
};

// The row for a container.
const VideoFormat& video_format(RecordContainer container);

// True when `s` is longer than `tail` and ends with it.
bool ends_with(const std::string& s, const std::string& tail);
// The container for a file name's extension, in any case; false for
// anything else.
bool record_container_for(const std::string& path, RecordContainer& out);
// ".mp4, .mkv or .webm", for messages.
std::string video_extensions_text();

// --record-size: a frame of width x height pixels holding the picture at
// the largest whole-pixel scale that fits, centred on black.
struct RecordSize {
  const char* name;  // as --record-size takes it
  int32_t width, height;
};
inline constexpr RecordSize record_sizes[] = {{"720p", 1280, 720}, {"1080p", 1920, 1080}};
// That scale for a w x h picture in a width x height frame; at least 1.
int32_t record_size_scale(int32_t width, int32_t height, int32_t w, int32_t h);
