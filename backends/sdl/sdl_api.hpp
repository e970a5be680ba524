// The SDL and Xlib functions of the window backend, looked up when the
// first window opens. A headless run never loads either library, nor the
// dozens of shared objects they bring along, which is most of what its
// process start used to cost.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#define SDL_API_SDL_FUNCTIONS(X) \
  X(SDL_CloseAudioDevice) \
  X(SDL_CreateRGBSurfaceWithFormatFrom) \
  X(SDL_CreateRenderer) \
  X(SDL_CreateTexture) \
  X(SDL_CreateWindow) \
  X(SDL_CreateWindowFrom) \
  X(SDL_Delay) \
  X(SDL_DestroyRenderer) \
  X(SDL_DestroyTexture) \
  X(SDL_DestroyWindow) \
  X(SDL_EventState) \
  X(SDL_FillRect) \
  X(SDL_FreeSurface) \
  X(SDL_GL_GetProcAddress) \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_GetDisplayBounds) \
  X(SDL_GetDisplayUsableBounds) \
  X(SDL_GetError) \
  X(SDL_GetGlobalMouseState) \
  X(SDL_GetRendererInfo) \
  X(SDL_GetRendererOutputSize) \
  X(SDL_GetTicks) \
  X(SDL_GetWindowDisplayIndex) \
  X(SDL_GetWindowFlags) \
  X(SDL_GetWindowPosition) \
  X(SDL_GetWindowSurface) \
  X(SDL_GetWindowWMInfo) \
  X(SDL_Init) \
  X(SDL_InitSubSystem) \
  X(SDL_IntersectRect) \
  X(SDL_LockAudioDevice) \
  X(SDL_MapRGB) \
  X(SDL_OpenAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_PollEvent) \
  X(SDL_Quit) \
  X(SDL_QuitSubSystem) \
  X(SDL_RenderClear) \
  X(SDL_RenderCopy) \
  X(SDL_RenderPresent) \
  X(SDL_SetHint) \
  X(SDL_SetRenderDrawColor) \
  X(SDL_SetTextureAlphaMod) \
  X(SDL_SetTextureBlendMode) \
  X(SDL_SetWindowFullscreen) \
  X(SDL_SetWindowIcon) \
  X(SDL_SetWindowPosition) \
  X(SDL_SetWindowSize) \
  X(SDL_SetWindowTitle) \
  X(SDL_ShowCursor) \
  X(SDL_ShowWindow) \
  X(SDL_StopTextInput) \
  X(SDL_UnlockAudioDevice) \
  X(SDL_UpdateTexture) \
  X(SDL_UpdateWindowSurface) \
  X(SDL_UpdateWindowSurfaceRects) \
  X(SDL_UpperBlitScaled) \
  X(SDL_WaitEventTimeout) \
  X(SDL_strcasecmp) \

#define SDL_API_X11_FUNCTIONS(X) \
  X(XCloseDisplay) \
  X(XFree) \
  X(XGetWindowAttributes) \
  X(XGetWindowProperty) \
  X(XInternAtom) \
  X(XMoveResizeWindow) \
  X(XOpenDisplay) \
  X(XQueryPointer) \
  X(XRaiseWindow) \
  X(XSelectInput) \
  X(XSetErrorHandler) \
  X(XSetIOErrorHandler) \
  X(XSync) \

struct SdlApi {
#define SDL_API_MEMBER(name) decltype(&::name) name = nullptr;
  SDL_API_SDL_FUNCTIONS(SDL_API_MEMBER)
  SDL_API_X11_FUNCTIONS(SDL_API_MEMBER)
#undef SDL_API_MEMBER
};

// The functions, loaded once; null with the reason in error when a library
// or one of its functions is missing.
const SdlApi* sdl_api_load(std::string& error);
