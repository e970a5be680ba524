// The formats --record writes, one row each: the file name's extension
// picks the row. The option reader checks names against it and the
// recorder builds ffmpeg's arguments from it. Three hold the sound alone.
#pragma once
#include <string>

enum class RecordContainer { mp4, matroska, webm, flac, ogg, opus };

struct VideoFormat {
  const char* extension;  // with its dot
  RecordContainer container;
  bool pictures;          // false: the sound alone
  // Each picture pixel an N x N block unless --scale says otherwise: 4 for
  // watching (4:2:0 video halves the colour resolution, which one-pixel
  // lines do not survive at 256 x 256), 1 for the lossless archive.
  int32_t default_scale;
};

inline constexpr VideoFormat video_formats[] = {
    {".mp4", RecordContainer::mp4, true, 4},    {".mkv", RecordContainer::matroska, true, 1},
    {".webm", RecordContainer::webm, true, 4},  {".flac", RecordContainer::flac, false, 1},
    {".ogg", RecordContainer::ogg, false, 1},   {".opus", RecordContainer::opus, false, 1},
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
