// Prints where the show's scenes fall, from the scene table, one
// name=value line each, for the checks that cannot call the show's code
// (shell scripts source it with eval, Python splits the lines):
//   startup  presentations of the start-up
//   fade     presentations of a grey fade
//   cycle    presentations of one cycle of the scenes, fades included
//   record   a recording or headless run without --frames: the start-up
//            and one cycle
//   sceneK_first, sceneK_last  scene K's first frame (after its grey
//            fade, where --start-scene K starts) and last, in the first cycle
#include <cstdio>
#include <iterator>
#include <vector>

#include "show/show.hpp"

int main() {
  std::printf("startup=%lld\n", static_cast<long long>(show_startup_presentations));
  std::printf("fade=%d\n", show_fade_frames);
  std::printf("cycle=%lld\n", static_cast<long long>(show_cycle_presentations()));
  std::printf("record=%lld\n", static_cast<long long>(show_record_presentations()));
  std::printf("scenes=%zu\n", std::size(show_scenes));
  const std::vector<int64_t> starts = show_scene_starts();
  for (size_t k = 0; k < starts.size(); ++k)
    std::printf("scene%zu_first=%lld\nscene%zu_last=%lld\n", k + 1, static_cast<long long>(starts[k]), k + 1,
                static_cast<long long>(starts[k] + show_scenes[k]->frames - 1));
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
