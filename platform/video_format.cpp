/*
 * Answers questions about file names and containers by scanning the video_formats table in order;
 * the first matching row wins.
 */
#include "platform/video_format.hpp"

#include <iterator>

bool ends_with(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned: a name shorter than its tail
  // would wrap to a huge offset.
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool record_container_for(const std::string& path, RecordContainer& out) {
  for (const VideoFormat& f : video_formats)
    if (ends_with(path, f.extension)) {
      out = f.container;
      return true;
    }
  return false;
}

std::string video_extensions_text() {
  std::string text;
  const size_t n = std::size(video_formats);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) text += i + 1 == n ? " or " : ", ";
    text += video_formats[i].extension;
  }
  return text;
}

const VideoFormat& video_format(RecordContainer container) {
  for (const VideoFormat& f : video_formats)
    if (f.container == container) return f;
  return video_formats[0];
}
