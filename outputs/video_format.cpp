/*
 * Looks up rows of video_formats by file name or container, words the list of extensions for
 * messages, and works out the whole-number scale for a recorded frame.
 */
#include "outputs/video_format.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

namespace {
// SHOW.MP4 is as much an mp4 as show.mp4.
bool ends_with_any_case(const std::string& s, const std::string& tail) {
  // Strictly longer, so a bare ".mp4" with no name before it does not match; the test also keeps
  // the iterator below within the string.
  return s.size() > tail.size() &&
         std::equal(tail.begin(), tail.end(), s.end() - std::ptrdiff_t(tail.size()), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}
}  // namespace

bool record_container_for(const std::string& path, RecordContainer& out) {
  for (const VideoFormat& f : video_formats)
    if (ends_with_any_case(path, f.extension)) {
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

int32_t record_size_scale(int32_t width, int32_t height, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 1;
  // Integer division rounds down and the tighter side wins: 256 x 256 in 1280 x 720 gives min(5,
  // 2) = 2.
  return std::max<int32_t>(1, std::min(width / w, height / h));
}
