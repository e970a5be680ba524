// What the Display Settings are to zantrivo.scr /p: a window of another
// process whose handle the screensaver is given, to draw into as a child.
// A borderless W x H window (300 x 260 by default) at 100,100, white,
// titled "zantrivo preview host"; prints its handle in decimal once it is
// shown, then "child CLASS W H" for each visible child window as it comes
// (looked for at each tick of a timer), and ends with status 0 when it is
// closed.
//   preview_host.exe [W H]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
HWND seen[64];
int seen_count = 0;

BOOL CALLBACK report_child(HWND child, LPARAM) {
  for (int i = 0; i < seen_count; ++i)
    if (seen[i] == child) return TRUE;
  if (!IsWindowVisible(child) || seen_count == 64) return TRUE;
  seen[seen_count++] = child;
  char name[64] = "";
  GetClassNameA(child, name, sizeof name);
  RECT r{};
  GetClientRect(child, &r);
  std::printf("child %s %ld %ld\n", name, r.right - r.left, r.bottom - r.top);
  std::fflush(stdout);
  return TRUE;
}

LRESULT CALLBACK host_proc(HWND w, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_TIMER) {
    EnumChildWindows(w, report_child, 0);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(w, msg, wparam, lparam);
}
}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 300, height = argc == 3 ? std::atoi(argv[2]) : 260;
  WNDCLASSA wc{};
  wc.lpfnWndProc = host_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "zantrivo_preview_host";
  if (!RegisterClassA(&wc)) return 1;
  // Children are clipped out: the box's own paint never covers the preview.
  HWND w = CreateWindowExA(0, wc.lpszClassName, "zantrivo preview host", WS_POPUP | WS_CLIPCHILDREN, 100, 100,
                           width, height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!w) return 1;
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)));
  std::fflush(stdout);
  SetTimer(w, 1, 50, nullptr);  // a look for children twenty times a second
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
