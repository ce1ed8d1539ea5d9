/*
 * Draws premultiplied RGBA pictures over the current framebuffer, each as one quad filling the
 * view, through a single textured shader program. `Draw` takes its pictures from the front page
 * and its cover, `DrawPicture` from its caller; both save the GL state, then go through `Prepare`,
 * `Begin` and `Upload` before they draw. The program and one texture per layer are made at first
 * use and kept between frames, so pixels are sent again only when their source, version or size
 * changes. `Release` has to run with the same context current.
 */
#include "platform/linux/web/WebPageOverlay.h"

#include <GLES2/gl2.h>

#include "platform/linux/web/EngineWebPage.h"

namespace Tavo {

namespace {

// Corners run from 0 to 1 and are spread to clip space, -1 to 1. The v coordinate is flipped
// because rows come top first: corner (0, 1) lands at the top left, (-1, 1), and reads texture (0,
// 0), the first pixel uploaded.
constexpr const char* kVertex = R"(attribute vec2 aCorner;
varying vec2 vUv;
void main() {
    vUv = vec2(aCorner.x, 1.0 - aCorner.y);
    gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
})";

constexpr const char* kFragment = R"(precision mediump float;
varying vec2 vUv;
uniform sampler2D uPage;
void main() { gl_FragColor = texture2D(uPage, vUv); })";

// Answers 0 when the source does not compile, with the shader already deleted; otherwise the
// caller owns the shader.
GLuint Compile(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The state the overlay changes, put back afterwards.
struct SavedState {
    GLint program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, viewport[4] = {};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLboolean blend = GL_FALSE, depth = GL_FALSE, scissor = GL_FALSE, cull = GL_FALSE;
    GLint attribEnabled = 0;

    SavedState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // A texture binding belongs to the active unit, so unit 0, the one the overlay draws with,
        // is selected before its binding is read, and after the caller's unit was noted.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
    }

    ~SavedState()
    {
        glUseProgram(static_cast<GLuint>(program));
        // Unit 0 is still active here; selecting the caller's unit first would put this texture on
        // the wrong unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_SCISSOR_TEST, scissor);
        Set(GL_CULL_FACE, cull);
        if (attribEnabled)
            glEnableVertexAttribArray(0);
        else
            glDisableVertexAttribArray(0);
    }

    static void Set(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }
};

} // namespace

// Makes no GL call: the textures and the program are freed by `Release`, while a context is
// current.
WebPageOverlay::~WebPageOverlay() = default;

bool WebPageOverlay::Prepare()
{
    // A failed build is remembered too, so it is not tried again at every frame.
    if (mProgram || mFailed)
        return mProgram != 0;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertex);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (vertex && fragment) {
        mProgram = glCreateProgram();
        glAttachShader(mProgram, vertex);
        glAttachShader(mProgram, fragment);
        // A bound location takes effect only at linking, so this comes first; `Begin` and
        // `SavedState` count on attribute 0.
        glBindAttribLocation(mProgram, 0, "aCorner");
        glLinkProgram(mProgram);
        GLint ok = 0;
        glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(mProgram);
            mProgram = 0;
        }
    }
    // A shader attached to a program is only marked for deletion and lives as long as the program
    // does.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
    mFailed = mProgram == 0;
    return mProgram != 0;
}

bool WebPageOverlay::Upload(Layer& layer, const std::vector<std::uint8_t>& pixels, int width, int height,
                            const void* source, std::uint64_t version)
{
    // A 2 × 3 picture must bring exactly 24 bytes, or GL would read past the end of the vector. An
    // empty vector with a zero size would match, hence the separate size checks.
    if (pixels.size() != static_cast<std::size_t>(width) * height * 4 || width <= 0 || height <= 0)
        return false;
    if (!layer.texture)
        glGenTextures(1, &layer.texture);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    // The version alone is not enough: two pages may have the same frame count.
    if (layer.source != source || layer.version != version || layer.width != width || layer.height != height) {
        // A new layer is 0 × 0, so its first upload always comes here. Without these parameters
        // the texture could not be sampled: the default filter wants mipmaps, and GLES2 wants
        // clamping for sizes that are not powers of two.
        if (layer.width != width || layer.height != height) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            layer.width = width;
            layer.height = height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        layer.source = source;
        layer.version = version;
    }
    return true;
}

void WebPageOverlay::Begin(int viewWidth, int viewHeight)
{
    // Static because GL reads the array at the draw call, after this method has returned. The
    // order, bottom left, bottom right, top left, top right, suits a triangle strip.
    static const GLfloat corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // With a buffer bound, the pointer given below would be taken as an offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glViewport(0, 0, viewWidth, viewHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The engine's pixels, and the pictures drawn over them, carry premultiplied alpha.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform1i(glGetUniformLocation(mProgram, "uPage"), 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
}

bool WebPageOverlay::DrawPicture(const std::vector<std::uint8_t>& pixels, int width, int height, std::uint64_t version,
                                 int viewWidth, int viewHeight)
{
    if (viewWidth <= 0 || viewHeight <= 0)
        return false;
    // Made before any state is changed, so every return below puts it back.
    const SavedState saved;
    if (!Prepare())
        return false;
    Begin(viewWidth, viewHeight);
    // `this` never changes as the source, so only the version and the size decide on an upload.
    if (!Upload(mPicture, pixels, width, height, this, version))
        return false;
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return true;
}

bool WebPageOverlay::Draw(int viewWidth, int viewHeight)
{
    // Holding the page keeps its cover and pixels alive until the drawing ends.
    const std::shared_ptr<Tavo::EngineWebPage> page = Tavo::EngineWebPage::front();
    if (!page || viewWidth <= 0 || viewHeight <= 0)
        return false;
    // A browser's cover over the page (its loading screen hides the page wholly).
    const Tavo::EngineWebPage::Cover& cover = page->cover();
    std::uint64_t coverVersion = 0;
    const std::vector<std::uint8_t>* coverPixels = cover.picture ? cover.picture(coverVersion) : nullptr;
    const bool drawPage = !page->isCovered() && !page->frame().empty();
    // Leaves before any GL call when the page is hidden or unpainted and no cover picture exists.
    if (!drawPage && !coverPixels)
        return false;
    const SavedState saved;
    if (!Prepare())
        return false;
    Begin(viewWidth, viewHeight);
    bool drew = false;
    if (drawPage && Upload(mPage, page->frame(), page->width(), page->height(), page.get(), page->frameCount())) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        drew = true;
    }
    // Drawn second, so it blends over the page. A cover picture not of the page's size is skipped.
    if (coverPixels && Upload(mCover, *coverPixels, page->width(), page->height(), page.get(), coverVersion)) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        drew = true;
    }
    return drew;
}

// Emptied layers make the next upload create and fill new textures.
void WebPageOverlay::Release()
{
    for (Layer* layer : {&mPage, &mCover, &mPicture}) {
        if (layer->texture)
            glDeleteTextures(1, &layer->texture);
        *layer = Layer();
    }
    if (mProgram)
        glDeleteProgram(mProgram);
    mProgram = 0;
}

} // namespace Tavo
