// Win32 backend: the window of USER32 and GDI32, the multimedia clock and
// the sound of sound_player.hpp. The frame is converted into the 24-bit
// bottom-up picture GDI takes and put on the window with SetDIBitsToDevice,
// or StretchDIBits when it is scaled (--scale, fullscreen: whole pixels,
// centred on black). The window's own keys live here and never reach the
// show: F11 and Alt+Enter toggle borderless fullscreen on the monitor; F12
// goes to the run as a screenshot event, and the run writes the picture;
// M, - and + (or 9 and 0) set what the device plays, H or ? shows the key
// help. Notes and help are laid over the scaled picture with AlphaBlend,
// at the window's own pixels (backends/osd.hpp).
// Every other key-down, repeats included, becomes one event for the
// show's pump, in the order it came.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "backends/osd.hpp"
#include "backends/viewport.hpp"
#include "backends/win32/screensaver_win32.hpp"
#include "backends/win32/sound_player.hpp"
#include "platform/backend.hpp"
#include "platform/keyboard.hpp"
#include "run/options.hpp"

namespace {
const char class_name[] = "ZANTRIVO";

// The code the show's keyboard translates, through the keyboard layout:
// the character MapVirtualKeyA gives when it is one the show knows (a
// digit, a letter, Space, Escape...), else the virtual-key code itself, so
// that the commands still work on a layout whose keys give other
// characters (the digit row of a French keyboard).
int32_t show_key(WPARAM wparam) {
  const UINT vk = UINT(wparam) & 0xFF;
  const UINT mapped = MapVirtualKeyA(vk, MAPVK_VK_TO_CHAR);
  int32_t c = (mapped & 0x80000000u) ? 0 : int32_t(mapped & 0xFF);  // dead keys have the top bit
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c && winkbd_map_key(c) ? c : int32_t(vk);
}

class Win32Backend;
Win32Backend* the_backend = nullptr;  // one window per process
LRESULT CALLBACK window_proc_win32(HWND, UINT, WPARAM, LPARAM);

class Win32Backend final : public Backend {
 public:
  ~Win32Backend() override { shutdown(); }

  // Registers the class and makes the window, hidden until its first
  // sizing; false with one line when Windows has no window for us.
  bool init(const PlatformOptions& o) {
    saver_on_ = o.screensaver != Screensaver::none;
    mute_ = o.mute || (saver_on_ && !o.sound);  // a screensaver is silent unless asked to play
    osd_on_ = !o.no_osd && !saver_on_;
    scale_ = o.scale;
    fullscreen_ = o.fullscreen;
    instance_ = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // An own device context: it stays valid, and the same, from one
    // sizing to the next.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = window_proc_win32;
    wc.hInstance = instance_;
    wc.hIcon = LoadIconA(instance_, class_name);
    wc.hIconSm = HICON(LoadImageA(instance_, class_name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = class_name;
    if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return fail("RegisterClassEx");
    the_backend = this;
    if (saver_on_) {
      if (!(window_ = saver_.create(instance_, class_name, o))) return false;
    } else {
      window_ = CreateWindowExA(0, class_name, "ZANTRIVO", WS_OVERLAPPEDWINDOW, 0, 0, 256, 256, nullptr,
                                nullptr, instance_, nullptr);
    }
    if (!window_) return fail("CreateWindowEx");
    dc_ = GetDC(window_);
    // Sleep's steps follow the timer's resolution: 1 ms, not 10 to 16, so
    // that the 50 and 100 frames per second pacing keeps its beat.
    timeBeginPeriod(1);
    period_set_ = true;
    return true;
  }

  bool set_window_size(int32_t w, int32_t h) override {
    if (!window_) return false;
    if (w != pic_w_ || h != pic_h_) {
      pic_w_ = w;
      pic_h_ = h;
      bgr_.assign(size_t(w) * size_t(h) * 3, 0);
      pictured_ = false;
      BITMAPINFOHEADER& b = info_.bmiHeader;
      b = BITMAPINFOHEADER{};
      b.biSize = sizeof b;
      b.biWidth = w;
      b.biHeight = h;  // positive: rows bottom-up
      b.biPlanes = 1;
      b.biBitCount = 24;
      b.biCompression = BI_RGB;
      b.biSizeImage = DWORD(bgr_.size());
    }
    if (!shown_) {
      shown_ = true;
      if (saver_on_) {  // the screensaver's window has its place already
        ShowWindow(window_, SW_SHOW);
        return true;
      }
      if (!fullscreen_) fit_scale();
      if (fullscreen_) {
        fullscreen_ = false;
        set_fullscreen(true);
        ShowWindow(window_, SW_SHOW);
        return true;
      }
    }
    // Fullscreen owns the window's size; the snap-back waits for its end.
    if (!fullscreen_ && !saver_on_) place_centred();
    return true;
  }

  void present(const uint32_t* pixels, int32_t w, int32_t h) override {
    if (!window_ || w != pic_w_ || h != pic_h_) return;
    // Row 0 at the top of the picture is the last row of the bottom-up
    // buffer; blue first in each pixel. Rows are packed: GDI wants each to
    // span a multiple of four bytes, which the show's 256-pixel rows do.
    for (int32_t y = 0; y < h; ++y) {
      const uint32_t* src = pixels + size_t(y) * size_t(w);
      uint8_t* dst = bgr_.data() + size_t(h - 1 - y) * size_t(w) * 3;
      for (int32_t x = 0; x < w; ++x) {
        dst[3 * x] = uint8_t(src[x]);
        dst[3 * x + 1] = uint8_t(src[x] >> 8);
        dst[3 * x + 2] = uint8_t(src[x] >> 16);
      }
    }
    pictured_ = true;
    draw(dc_);
    sound_.hand_over();
  }

  bool poll_event(BackendEvent& event) override {
    // A paused show presents nothing: a note that comes or fades is drawn here.
    if (pictured_ && osd_.changed(timeGetTime())) draw(dc_);
    if (saver_on_ && saver_.host_gone()) queue(BackendEvent::close);
    return take(event) || pump(event);
  }

  // A message wakes the wait at once; what played meanwhile goes to the
  // captures first.
  void wait_event(uint32_t ms) override {
    sound_.hand_over();
    if (events_.empty()) MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(ms), QS_ALLINPUT);
  }

  void set_status(const std::string& text) override {
    if (!window_ || text == status_) return;
    status_ = text;
    SetWindowTextA(window_, text.empty() ? class_name : ("ZANTRIVO: " + text).c_str());
  }

  uint32_t ticks_ms() override { return timeGetTime(); }
  void sleep_ms(uint32_t ms) override { Sleep(ms); }

  bool cursor_pos(int32_t& sx, int32_t& sy, int32_t& x, int32_t& y) override {
    if (saver_on_ && window_) {  // the show's own pointer stays off the picture, as headless
      sx = sy = x = y = -100;
      return true;
    }
    POINT p{};
    if (!window_ || !GetCursorPos(&p)) return false;
    sx = p.x;
    sy = p.y;
    ScreenToClient(window_, &p);
    viewport_to_picture(view(), p.x, p.y, x, y);
    return true;
  }
  void hide_cursor() override {
    if (!saver_on_ || saver_.full_screen()) ShowCursor(FALSE);  // the preview box's cursor is its owner's
  }

  bool sound_open() override {
    sounding_ = !mute_ && sound_.open();
    return sounding_;
  }
  void sound_lock() override {}
  void sound_unlock() override { sound_.settle(); }
  void sound_loop(const int16_t* samples, int32_t count) override { sound_.loop(samples, count); }
  void sound_loop_from(const int16_t* samples, int32_t count, int32_t first) override {
    sound_.loop(samples, count, first);
  }
  void sound_stop() override { sound_.stop(); }

  void notice(const BackendNotice& n) override {
    // A seek's landing frame is on screen: for a debugger's log (Wine's
    // +debugstr), to set beside the sound device's restart.
    if (n.kind == BackendNotice::landed) {
      char line[64];
      std::snprintf(line, sizeof line, "zantrivo: landed at presentation %lld\n",
                    static_cast<long long>(n.presentation));
      OutputDebugStringA(line);
    }
    if (osd_on_ && !n.text.empty()) osd_.note(n.text, timeGetTime());
  }

  void shutdown() override {
    sound_.close();
    for (OsdBitmap* b : {&note_bitmap_, &help_bitmap_}) b->release();
    if (period_set_) {
      timeEndPeriod(1);
      period_set_ = false;
    }
    if (HWND w = window_) {
      window_ = nullptr;  // cleared first: WM_DESTROY then finds nothing to report
      DestroyWindow(w);
    }
    if (the_backend == this) the_backend = nullptr;
  }

  // The window procedure's work, on the main thread inside the pump (or
  // inside the calls that send messages: creation, moves, ShowWindow).
  LRESULT message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    LRESULT answer = 0;
    bool user_back = false;
    if (saver_on_ && saver_.message(msg, wparam, answer, user_back)) {
      if (user_back) queue(BackendEvent::close);
      return answer;
    }
    switch (msg) {
      case WM_CLOSE:
        // The show's way out closes the window, with the captures done.
        queue(BackendEvent::close);
        return 0;
      case WM_DESTROY:
        if (window_) {
          window_ = nullptr;
          queue(BackendEvent::close);
        }
        return 0;
      case WM_SIZE:
        // Our own moves and fullscreen set the size they want; a minimized
        // window keeps its place in the task bar.
        if (!sizing_ && !fullscreen_ && shown_ && wparam != SIZE_MINIMIZED) queue(BackendEvent::resized);
        break;
      case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
      case WM_PAINT: {
        // A paused show presents nothing: the buffer still holds its frame.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        draw(dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_KEYDOWN:
        if (own_key(wparam, lparam)) return 0;
        queue(BackendEvent::key_down, show_key(wparam), repeat(lparam));
        break;
      case WM_SYSKEYDOWN:
        // Alt+Enter; Alt+F4 and the rest go on to Windows.
        if (wparam == VK_RETURN && (lparam & (1 << 29))) {
          if (!repeat(lparam)) set_fullscreen(!fullscreen_);
          return 0;
        }
        break;
      case WM_SYSCHAR:
        if (wparam == '\r') return 0;  // no beep for Alt+Enter
        break;
      default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wparam, lparam);
  }

 private:
  static bool repeat(LPARAM lparam) { return (lparam & (1 << 30)) != 0; }

  bool fail(const char* what) {
    std::fprintf(stderr, "zantrivo: cannot open a window: %s failed (error %lu)\n", what,
                 static_cast<unsigned long>(GetLastError()));
    return false;
  }

  void queue(BackendEvent::Kind kind, int32_t vk = 0, bool repeated = false) {
    // Resizes come in runs while a border is dragged: one snap-back is enough.
    if (kind == BackendEvent::resized && !events_.empty() && events_.back().kind == kind) return;
    BackendEvent e;
    e.kind = kind;
    e.vk = vk;
    e.repeat = repeated;
    events_.push_back(e);
  }

  bool take(BackendEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
  }

  // Dispatches messages until one gives the show an event, or none is left.
  bool pump(BackendEvent& event) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) queue(BackendEvent::close);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (take(event)) return true;
    }
    return false;
  }

  // The largest scale up to --scale at which the window, its frame (title
  // bar, borders) around it, fits the work area of its monitor (the screen
  // less the task bar); one warning when that is less, as on Linux, and
  // the title bar stays on the screen.
  void fit_scale() {
    RECT outer{}, client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    const int extra_w = (outer.right - outer.left) - (client.right - client.left);
    const int extra_h = (outer.bottom - outer.top) - (client.bottom - client.top);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &mi)) return;
    const int room_w = mi.rcWork.right - mi.rcWork.left, room_h = mi.rcWork.bottom - mi.rcWork.top;
    if (room_w <= 0 || room_h <= 0) return;
    const int32_t asked = scale_;
    while (scale_ > 1 && (pic_w_ * scale_ + extra_w > room_w || pic_h_ * scale_ + extra_h > room_h)) --scale_;
    if (scale_ < asked)
      std::fprintf(stderr, "zantrivo: warning: --scale %d does not fit on the screen: using --scale %d\n", int(asked),
                   int(scale_));
  }

  // The client area of --scale times the picture, centred on the primary
  // screen, the frame's own size added around it as it is now.
  void place_centred() {
    sizing_ = true;
    if (IsZoomed(window_)) ShowWindow(window_, SW_RESTORE);
    RECT outer{}, client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    const int extra_w = (outer.right - outer.left) - (client.right - client.left);
    const int extra_h = (outer.bottom - outer.top) - (client.bottom - client.top);
    const int ow = pic_w_ * scale_ + extra_w, oh = pic_h_ * scale_ + extra_h;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - ow) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - oh) / 2;
    MoveWindow(window_, x, y, ow, oh, TRUE);
    // A frame that changed with the move (a window manager's, under Wine)
    // leaves the client area off by its difference: once more.
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    if (client.right - client.left != pic_w_ * scale_ || client.bottom - client.top != pic_h_ * scale_) {
      const int ew = (outer.right - outer.left) - (client.right - client.left);
      const int eh = (outer.bottom - outer.top) - (client.bottom - client.top);
      const int w2 = pic_w_ * scale_ + ew, h2 = pic_h_ * scale_ + eh;
      MoveWindow(window_, (GetSystemMetrics(SM_CXSCREEN) - w2) / 2, (GetSystemMetrics(SM_CYSCREEN) - h2) / 2,
                 w2, h2, TRUE);
    }
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    sizing_ = false;
  }

  // Borderless over the whole monitor the window is on, or back to the
  // framed, centred window.
  void set_fullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    sizing_ = true;
    fullscreen_ = on;
    if (on) {
      MONITORINFO mi{};
      mi.cbSize = sizeof mi;
      GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &mi);
      const RECT& r = mi.rcMonitor;
      SetWindowLongPtrA(window_, GWL_STYLE, LONG_PTR(WS_POPUP | WS_VISIBLE));
      SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
      SetWindowLongPtrA(window_, GWL_STYLE, LONG_PTR(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
      SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      place_centred();
    }
    sizing_ = false;
    InvalidateRect(window_, nullptr, FALSE);
  }

  // F11, F12, M, H, ? and the volume keys; true when the key was one of
  // them. Held keys repeat nothing but the volume's steps: one press, one
  // toggle or one screenshot event.
  bool own_key(WPARAM vk, LPARAM lparam) {
    if (vk == VK_F11) {
      if (!repeat(lparam)) set_fullscreen(!fullscreen_);
      return true;
    }
    if (vk == VK_F12) {
      if (!repeat(lparam)) queue(BackendEvent::screenshot);
      return true;
    }
    // With Ctrl held they are the desktop's (Alt gives WM_SYSKEYDOWN).
    if (GetKeyState(VK_CONTROL) & 0x8000) return false;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (vk == 'H' || (vk == VK_OEM_2 && shift)) {
      if (!repeat(lparam) && osd_on_) {
        osd_.toggle_help();
        draw(dc_);
      }
      return true;
    }
    if (vk == 'M') {
      if (!repeat(lparam)) {
        muted_ = !muted_;
        sound_.set_gain(muted_ ? 0 : volume_);
        say(!sounding_ ? (mute_ ? "No sound (--mute)" : "No sound device") : muted_ ? "Muted" : "Sound on");
      }
      return true;
    }
    const int step = vk == VK_OEM_MINUS || vk == VK_SUBTRACT || vk == '9' || vk == VK_NUMPAD9 ? -volume_step
                     : vk == VK_OEM_PLUS || vk == VK_ADD || vk == '0' || vk == VK_NUMPAD0 ? volume_step
                                                                                           : 0;
    if (!step) return false;
    volume_ = std::clamp(volume_ + step, 0, 100);
    if (!muted_) sound_.set_gain(volume_);
    say(!sounding_ ? (mute_ ? "No sound (--mute)" : "No sound device")
                   : "Volume " + std::to_string(volume_) + " %" + (muted_ ? " (muted)" : ""));
    return true;
  }

  void say(const std::string& text) {
    if (!osd_on_) return;
    osd_.note(text, timeGetTime());
    if (pictured_) draw(dc_);
  }

  // Where the picture goes in the client area as it is now.
  Viewport view() const {
    RECT c{};
    if (window_) GetClientRect(window_, &c);
    return viewport_fit(c.right - c.left, c.bottom - c.top, pic_w_, pic_h_);
  }

  // The picture, whole-pixel scaled and centred, with black around it;
  // black alone before the first frame. The screensaver puts it on each
  // monitor.
  void draw(HDC dc) {
    if (!window_ || !dc) return;
    RECT c{};
    GetClientRect(window_, &c);
    if (!pictured_) {
      FillRect(dc, &c, HBRUSH(GetStockObject(BLACK_BRUSH)));
      return;
    }
    if (saver_on_) {
      saver_.areas(window_, areas_);
      for (const RECT& area : areas_) draw_in(dc, area);
    } else {
      draw_in(dc, c);
    }
    GdiFlush();
  }
  void draw_in(HDC dc, const RECT& area) {
    const int cw = area.right - area.left, ch = area.bottom - area.top;
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    const Viewport v = viewport_fit(cw, ch, pic_w_, pic_h_);
    const int pw = pic_w_ * v.scale, ph = pic_h_ * v.scale;
    if (v.scale == 1 && pw == cw && ph == ch) {
      SetDIBitsToDevice(dc, area.left, area.top, DWORD(pic_w_), DWORD(pic_h_), 0, 0, 0, UINT(pic_h_), bgr_.data(),
                        &info_, DIB_RGB_COLORS);
    } else {
      // The bands around the picture, then the picture: nothing is drawn twice.
      const RECT bands[4] = {{0, 0, cw, v.y}, {0, v.y + ph, cw, ch}, {0, v.y, v.x, v.y + ph},
                             {v.x + pw, v.y, cw, v.y + ph}};
      for (RECT b : bands) {
        OffsetRect(&b, area.left, area.top);
        if (b.right > b.left && b.bottom > b.top) FillRect(dc, &b, black);
      }
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchDIBits(dc, area.left + v.x, area.top + v.y, pw, ph, 0, 0, pic_w_, pic_h_, bgr_.data(), &info_,
                    DIB_RGB_COLORS, SRCCOPY);
    }
    draw_osd(dc, cw, ch);
    GdiFlush();
  }

  // A layer of the on-screen display as GDI blends it: a top-down 32-bit
  // bitmap of premultiplied BGRA, made again when the layer is.
  struct OsdBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint64_t serial = 0;
    void release() {
      if (dc) {
        SelectObject(dc, old);
        DeleteDC(dc);
      }
      if (bitmap) DeleteObject(bitmap);
      dc = nullptr;
      bitmap = nullptr;
      serial = 0;
    }
  };
  void put_layer(HDC dc, OsdBitmap& b, const OsdLayer& layer, uint8_t alpha) {
    if (layer.w <= 0 || layer.h <= 0) return;
    if (b.serial != layer.serial) {
      b.release();
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof bi.bmiHeader;
      bi.bmiHeader.biWidth = layer.w;
      bi.bmiHeader.biHeight = -layer.h;  // top-down
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      b.bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (!b.bitmap || !bits) return b.release();
      auto* out = static_cast<uint32_t*>(bits);
      for (size_t i = 0; i < layer.argb.size(); ++i) {
        const uint32_t p = layer.argb[i], a = p >> 24;
        const auto premultiplied = [a](uint32_t c) { return c * a / 255; };
        out[i] = (a << 24) | (premultiplied((p >> 16) & 0xFF) << 16) | (premultiplied((p >> 8) & 0xFF) << 8) |
                 premultiplied(p & 0xFF);
      }
      b.dc = CreateCompatibleDC(dc);
      b.old = SelectObject(b.dc, b.bitmap);
      b.serial = layer.serial;
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    AlphaBlend(dc, layer.x, layer.y, layer.w, layer.h, b.dc, 0, 0, layer.w, layer.h, blend);
  }
  // The help, then the note over it, where the picture is.
  void draw_osd(HDC dc, int cw, int ch) {
    const uint32_t now = timeGetTime();
    if (osd_.help_shown()) put_layer(dc, help_bitmap_, osd_.help_layer(cw, ch), 255);
    if (const uint8_t alpha = osd_.note_alpha(now)) put_layer(dc, note_bitmap_, osd_.note_layer(cw, ch), alpha);
    osd_.drawn(now);
  }

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  bool period_set_ = false;
  bool mute_ = false;
  int32_t scale_ = 1;
  bool fullscreen_ = false;
  bool saver_on_ = false;  // zantrivo.scr /s or /p
  ScreensaverWindow saver_;
  std::vector<RECT> areas_;  // where the screensaver's pictures go
  bool shown_ = false;
  bool sizing_ = false;  // inside our own moves: their WM_SIZE is no snap-back
  int32_t pic_w_ = 0, pic_h_ = 0;
  BITMAPINFO info_{};
  std::vector<uint8_t> bgr_;  // the conversion buffer, bottom-up BGR
  bool pictured_ = false;     // bgr_ holds a presented frame
  std::deque<BackendEvent> events_;
  std::string status_;  // the title's text after the name
  SoundPlayer sound_;
  bool sounding_ = false;  // the device opened
  Osd osd_;
  bool osd_on_ = true;
  OsdBitmap note_bitmap_, help_bitmap_;
  static constexpr int volume_step = 10;
  int volume_ = 100;
  bool muted_ = false;
};

LRESULT CALLBACK window_proc_win32(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (the_backend) return the_backend->message(hwnd, msg, wparam, lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}
}  // namespace

std::unique_ptr<Backend> backend_window_new(const PlatformOptions& options) {
  auto b = std::make_unique<Win32Backend>();
  if (!b->init(options)) return nullptr;
  return b;
}
