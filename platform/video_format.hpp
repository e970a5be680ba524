// The video formats --record writes, one row each: the file name's
// extension picks the row. The option reader checks names against it and
// the recorder builds ffmpeg's arguments from it.
#pragma once
#include <string>

enum class RecordContainer { mp4, matroska, webm };

struct VideoFormat {
  const char* extension;  // with its dot
  RecordContainer container;
};

inline constexpr VideoFormat video_formats[] = {
    {".mp4", RecordContainer::mp4},
    {".mkv", RecordContainer::matroska},
    {".webm", RecordContainer::webm},
};

// True when `s` is longer than `tail` and ends with it.
bool ends_with(const std::string& s, const std::string& tail);
// The container for a file name's extension, in any case; false for
// anything else.
bool record_container_for(const std::string& path, RecordContainer& out);
// ".mp4, .mkv or .webm", for messages.
std::string video_extensions_text();
