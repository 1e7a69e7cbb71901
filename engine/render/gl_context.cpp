#include "gl_context.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/log.h"
#include "gl_draw.h"

namespace {

// What the first attempt found; the context lives until the process ends.
struct gl_state_t {
    bool tried = false;
    bool ready = false;
    bool forbidden = false;
    bool reported = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    // The target keeps its top row first, as a window does, so that showing it in a window of its size
    // copies its rows as they are (a pass that turned them over and reordered each pixel's channels cost
    // the software renderer a fifth of the frame). Needs control of the clip origin.
    bool rows_from_top = false;
};

gl_state_t context_state;

void report_missing(const char* why)
{
    if (context_state.reported)
        return;
    context_state.reported = true;
    warning("gfx: no off-screen OpenGL (%s): frames and screenshots stay black", why);
}

// libepoxy ends the process when it cannot open libEGL, so its presence is checked first.
bool egl_library_present()
{
    void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    dlclose(library);
    return true;
}

bool has_extension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t length = strlen(name);
    for (const char* at = strstr(list, name); at; at = strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

EGLDisplay open_display()
{
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (has_extension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
            return display;
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        return display;
    return EGL_NO_DISPLAY;
}

// A context without a window: surfaceless when the display allows it, else on a small pbuffer.
bool make_context()
{
    if (!eglBindAPI(EGL_OPENGL_API))
        return false;
    const EGLint config_wanted[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    const bool surfaceless =
        has_extension(eglQueryString(context_state.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!eglChooseConfig(context_state.display, config_wanted, &config, 1, &configs) || configs < 1) {
        if (!surfaceless)
            return false;
        config = nullptr;
    }
    const EGLint context_wanted[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_state.context = eglCreateContext(context_state.display, config, EGL_NO_CONTEXT, context_wanted);
    if (context_state.context == EGL_NO_CONTEXT)
        return false;
    if (!surfaceless) {
        const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        context_state.surface = eglCreatePbufferSurface(context_state.display, config, size);
        if (context_state.surface == EGL_NO_SURFACE)
            return false;
    }
    return eglMakeCurrent(context_state.display, context_state.surface, context_state.surface, context_state.context);
}

void release_context()
{
    if (context_state.display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(context_state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_state.surface != EGL_NO_SURFACE)
        eglDestroySurface(context_state.display, context_state.surface);
    if (context_state.context != EGL_NO_CONTEXT)
        eglDestroyContext(context_state.display, context_state.context);
    eglTerminate(context_state.display);
    eglReleaseThread();
    context_state.display = EGL_NO_DISPLAY;
    context_state.ready = false;
}

void try_context()
{
    context_state.tried = true;
    if (!egl_library_present()) {
        report_missing("libEGL.so.1 cannot be loaded");
        return;
    }
    context_state.display = open_display();
    if (context_state.display == EGL_NO_DISPLAY) {
        report_missing("no EGL display");
        return;
    }
    if (!make_context() || epoxy_gl_version() < 33) {
        report_missing("no OpenGL 3.3 context");
        release_context();
        return;
    }
    // The context lives until the process ends: ending it at exit would unload the driver while its
    // own records still point into it.
    context_state.ready = true;
}

}  // namespace

bool gl_context_ready()
{
    if (context_state.forbidden) {
        report_missing("switched off");
        return false;
    }
    if (!context_state.tried)
        try_context();
    return context_state.ready;
}

bool gl_target_bind(int width, int height)
{
    if (!gl_context_ready() || width <= 0 || height <= 0)
        return false;
    if (!context_state.framebuffer) {
        context_state.rows_from_top = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        glGenFramebuffers(1, &context_state.framebuffer);
        glGenTextures(1, &context_state.colour);
        glGenRenderbuffers(1, &context_state.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, context_state.framebuffer);
    if (context_state.rows_from_top)
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    gl_draw_rows_from_top(context_state.rows_from_top ? height : 0);
    if (context_state.width != width || context_state.height != height) {
        // Unsized, with blue first in each texel as the window keeps its pixels: the renderer then
        // stores the colour in the window's own order, so the copy onto the window moves rows as they are.
        glBindTexture(GL_TEXTURE_2D, context_state.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, context_state.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, context_state.colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, context_state.depth);
        context_state.width = width;
        context_state.height = height;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error("gfx: the off-screen target of %dx%d cannot be made", width, height);
        context_state.width = context_state.height = 0;
        return false;
    }
    return true;
}

void gl_target_read(int width, int height, std::vector<uint8_t>& rgb)
{
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rgba(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // OpenGL's rows run from the bottom unless the target keeps them top first; the capture's from the top.
    for (int y = 0; y < height; ++y) {
        const int from_row = context_state.rows_from_top ? y : height - 1 - y;
        const uint8_t* from = rgba.data() + static_cast<size_t>(from_row) * row;
        uint8_t* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
}

bool gl_context_adopt_current()
{
    // The target's objects belonged to the context before (a window closed and opened again).
    context_state.framebuffer = context_state.colour = context_state.depth = 0;
    context_state.width = context_state.height = 0;
    context_state.tried = true;
    context_state.ready = epoxy_gl_version() >= 33;
    if (!context_state.ready)
        report_missing("the window's context is not OpenGL 3.3");
    return context_state.ready;
}

void gl_target_start_painting()
{
    if (context_state.ready)
        glFlush();
}

void gl_target_window_take_size()
{
    if (!context_state.ready)
        return;
    // A clear that writes no channel and no depth still brings the window's buffers up to date.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

void gl_target_show(int width, int height, int to_width, int to_height)
{
    if (!context_state.ready || !context_state.framebuffer || to_width <= 0 || to_height <= 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, context_state.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Any scissor would make the renderer copy pixel by pixel.
    glDisable(GL_SCISSOR_TEST);
    const int top = context_state.rows_from_top ? height : 0;
    glBlitFramebuffer(0, top, width, height - top, 0, 0, to_width, to_height, GL_COLOR_BUFFER_BIT,
                      width == to_width && height == to_height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, context_state.framebuffer);
}

void gl_context_forbid(bool forbidden)
{
    context_state.forbidden = forbidden;
    context_state.reported = false;
}
