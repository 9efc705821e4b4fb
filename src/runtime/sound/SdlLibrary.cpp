// SDL, loaded when the window or the audio device first needs it. Linking
// it brings in some forty more libraries (X11 and its extensions, Wayland,
// PulseAudio with libsndfile and its codecs, D-Bus, systemd, libgcrypt ...)
// whose symbols the dynamic linker would otherwise bind at every start,
// also in the runs that never open a window or a device (headless and
// virtual-clock runs). Every later library load walks that list too. The
// window and the device backend call the functions below as they would
// call SDL's own; each one loads the library on first use and forwards.
//
// This file is built into both libraries that call SDL (the window and the
// sound device), hidden in each: SDL_mixer's calls of SDL's functions must
// reach SDL, not these. Both copies load the same library.
//
// When the library cannot be loaded, starting a subsystem fails with the
// reason in the error text (SDL_GetError), the constructors give null and
// the rest do nothing.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/modules/LateLibrary.hpp"

// SDL's headers mark every function for export; with DECLSPEC empty the
// pragma below keeps these definitions inside this library.
#define DECLSPEC
#pragma GCC visibility push(hidden)
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

// Never destroyed: the window or the device may close after static
// destruction began.
const rt::detail::LateLibrary& sdl() {
    static const auto* library = new rt::detail::LateLibrary("libSDL2-2.0.so.0");
    return *library;
}

// The error text while the library is missing (SDL keeps its own once it
// is there).
std::string& missingError() {
    static thread_local std::string text;
    return text;
}

// The library's own function of that name, or null.
template <class F>
F* function(const char* name) {
    return sdl().function<F>(name, missingError());
}

} // namespace

#define DORVEL_SDL_FORWARD(Result, name, failed, params, args) \
    DORVEL_LATE_FORWARD(function, Result, name, failed, params, args)
#define DORVEL_SDL_FORWARD_VOID(name, params, args) DORVEL_LATE_FORWARD_VOID(function, name, params, args)

extern "C" {

// Start and errors.
DORVEL_SDL_FORWARD(int, SDL_InitSubSystem, -1, (Uint32 flags), (flags))
DORVEL_SDL_FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
DORVEL_SDL_FORWARD(SDL_bool, SDL_SetHint, SDL_FALSE, (const char* name, const char* value), (name, value))
DORVEL_SDL_FORWARD(SDL_bool, SDL_ResetHint, SDL_FALSE, (const char* name), (name))

const char* SDL_GetError(void) {
    static auto* const real = function<const char*(void)>("SDL_GetError");
    return real ? real() : missingError().c_str();
}

int SDL_SetError(SDL_PRINTF_FORMAT_STRING const char* fmt, ...) {
    static auto* const real = function<int(const char*, ...)>("SDL_SetError");
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (real) return real("%s", text);
    missingError() = text;
    return -1;
}

// Windows, displays, cursors and events.
DORVEL_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, nullptr, (const char* title, int x, int y, int w, int h, Uint32 flags),
                   (title, x, y, w, h, flags))
DORVEL_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
DORVEL_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
DORVEL_SDL_FORWARD_VOID(SDL_GetWindowSizeInPixels, (SDL_Window * window, int* w, int* h), (window, w, h))
DORVEL_SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, nullptr, (SDL_Window * window), (window))
DORVEL_SDL_FORWARD(int, SDL_UpdateWindowSurface, -1, (SDL_Window * window), (window))
DORVEL_SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, SDL_FALSE, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
DORVEL_SDL_FORWARD(int, SDL_GetDesktopDisplayMode, -1, (int display, SDL_DisplayMode* mode), (display, mode))
DORVEL_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, -1, (int display, SDL_Rect* rect), (display, rect))
DORVEL_SDL_FORWARD(SDL_Cursor*, SDL_CreateSystemCursor, nullptr, (SDL_SystemCursor id), (id))
DORVEL_SDL_FORWARD_VOID(SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
DORVEL_SDL_FORWARD_VOID(SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))
DORVEL_SDL_FORWARD(int, SDL_PollEvent, 0, (SDL_Event * event), (event))
DORVEL_SDL_FORWARD(SDL_Keymod, SDL_GetModState, KMOD_NONE, (void), ())
DORVEL_SDL_FORWARD_VOID(SDL_StartTextInput, (void), ())
DORVEL_SDL_FORWARD_VOID(SDL_PumpEvents, (void), ())
DORVEL_SDL_FORWARD(int, SDL_PushEvent, -1, (SDL_Event * event), (event))
DORVEL_SDL_FORWARD_VOID(SDL_SetEventFilter, (SDL_EventFilter filter, void* userdata), (filter, userdata))
DORVEL_SDL_FORWARD(SDL_bool, SDL_GetEventFilter, SDL_FALSE, (SDL_EventFilter * filter, void** userdata),
                   (filter, userdata))

// Surfaces.
DORVEL_SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, nullptr,
                   (Uint32 flags, int width, int height, int depth, Uint32 format),
                   (flags, width, height, depth, format))
DORVEL_SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, nullptr,
                   (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                   (pixels, width, height, depth, pitch, format))
DORVEL_SDL_FORWARD_VOID(SDL_FreeSurface, (SDL_Surface * surface), (surface))
DORVEL_SDL_FORWARD(int, SDL_FillRect, -1, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color))
DORVEL_SDL_FORWARD(int, SDL_SetSurfaceBlendMode, -1, (SDL_Surface * surface, SDL_BlendMode mode), (surface, mode))
DORVEL_SDL_FORWARD(int, SDL_UpperBlit, -1,
                   (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                   (src, srcrect, dst, dstrect))
DORVEL_SDL_FORWARD(Uint32, SDL_MapRGB, 0, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))

// Renderers and textures.
DORVEL_SDL_FORWARD(SDL_Renderer*, SDL_CreateRenderer, nullptr, (SDL_Window * window, int index, Uint32 flags),
                   (window, index, flags))
DORVEL_SDL_FORWARD_VOID(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
DORVEL_SDL_FORWARD(int, SDL_GetRendererInfo, -1, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
DORVEL_SDL_FORWARD(int, SDL_GetRendererOutputSize, -1, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
DORVEL_SDL_FORWARD(int, SDL_SetRenderDrawColor, -1, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                   (renderer, r, g, b, a))
DORVEL_SDL_FORWARD(int, SDL_RenderClear, -1, (SDL_Renderer * renderer), (renderer))
DORVEL_SDL_FORWARD(int, SDL_RenderCopy, -1,
                   (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
                   (renderer, texture, srcrect, dstrect))
DORVEL_SDL_FORWARD_VOID(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
DORVEL_SDL_FORWARD(int, SDL_RenderReadPixels, -1,
                   (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
                   (renderer, rect, format, pixels, pitch))
DORVEL_SDL_FORWARD(SDL_Texture*, SDL_CreateTexture, nullptr,
                   (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                   (renderer, format, access, w, h))
DORVEL_SDL_FORWARD_VOID(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
DORVEL_SDL_FORWARD(int, SDL_UpdateTexture, -1,
                   (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                   (texture, rect, pixels, pitch))

// Memory streams (sounds decode from loaded bytes).
DORVEL_SDL_FORWARD(SDL_RWops*, SDL_RWFromConstMem, nullptr, (const void* mem, int size), (mem, size))

} // extern "C"

#pragma GCC visibility pop
