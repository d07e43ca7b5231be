// SdlRenderer.h - the Renderer over an SDL_Renderer (engine internal).
//
// World points (origin bottom-left, y up) become output pixels (origin
// top-left) with one uniform scale: pixels = points * scale, y flipped.
//
// SDL's software renderer draws textured triangles pixel by pixel, several
// times slower than its copies. With it, every pair of triangles that forms
// a rectangle (a sprite, a label, a nine-slice patch, a filled rectangle)
// goes out as a copy (turned and mirrored as needed) or a filled rectangle;
// only true polygons and skewed shapes are drawn as triangles. Opaque
// shapes are drawn without blending.
//
// Caches (software renderer only; setCaches(false) draws everything anew):
// - copies: a scaled, tinted or turned copy that was asked for in this or
//   the previous frame is made once into a texture of its final pixels and
//   then only copied; least recently used copies go when the budget is
//   full, and a copy still in use is never dropped for a new one (the new
//   one is drawn directly instead), so a cache too small costs no more
//   than none;
// - solid shapes: an opaque draw node whose triangles are the same as in
//   the previous frame is kept as the rectangles of its pixels and drawn
//   with plain fills.
#pragma once

#include "engine/Renderer.h"
#include "engine/detail/Pixels.h"

#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class SdlRenderer final : public Renderer {
public:
    // output: the surface r draws onto, when it is ours (headless), or
    // null; with it, plain fills and turned copies are written straight
    // into its pixels.
    explicit SdlRenderer(SDL_Renderer* r, SDL_Surface* output = nullptr);
    ~SdlRenderer() override;

    // Starts a frame: the scale from points to pixels and the output size in
    // pixels; drops any clip left over. The frame is cleared to black before
    // the first draw, unless that draw covers it all with opaque colour.
    // clear false: the frame keeps its pixels (only parts are drawn again).
    void beginFrame(float scale, int outputWidth, int outputHeight, bool clear = true);
    // Ends the frame (clears it if nothing was drawn).
    void endFrame();
    SDL_Renderer* sdl() const { return m_r; }

    void setCaches(bool on);
    bool caches() const { return m_caches; }
    // For a 720 x 1280 frame; larger frames get as much more as they have pixels.
    void setCopyBudget(size_t bytes) { m_copyBudget = bytes; }

    void drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) override;
    void drawSolidShape(const void* owner, const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // The clip in pixels of a world rectangle, within outer when given.
    static SDL_Rect pixelClip(const Rect& worldRect, float scale, int height,
                              const SDL_Rect* outer);
    // Replaces every clip with one in pixels; null: none.
    void setPixelClip(const SDL_Rect* clip);
    // Opaque black over r: a part of the frame cleared, before the next
    // draw, unless that draw covers r with opaque colour. Starts a part of
    // the frame drawn on its own: a draw asked for again in another part of
    // the same frame is the same draw, not one asked for twice.
    void clearRect(const SDL_Rect& r);
    // Rows of the frame to draw at a time, for the frame's part being drawn
    // to stay in the cache: bands for a frame of our own, else all of it.
    int bandRows() const;

private:
    struct CopyKey {
        uint64_t texture;
        SDL_Rect src;
        float w, h;  // destination size in pixels
        double angle;
        int flip;
        Color4B tint;
        bool nearest;
        bool whole;  // not trimmed (turned as it is copied)
        bool operator==(const CopyKey& o) const;
    };
    struct CopyKeyHash {
        size_t operator()(const CopyKey& k) const;
    };
    struct CopyEntry {
        CopyKey key;
        SDL_Texture* tex = nullptr;         // SDL draws it, or
        std::unique_ptr<BlendImage> image;  // we do, into our own output
        int dx = 0, dy = 0;                 // its top-left from the truncated destination corner
        int w = 0, h = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    struct Span {
        SDL_Rect rect;
        uint32_t color;  // ARGB
    };
    struct Shape {
        std::vector<Vertex> vertices;  // as last drawn (world points)
        float scale = 0;
        int height = 0;
        uint64_t since = 0;  // the frame it has looked the same since
        bool built = false;
        std::vector<Span> spans;
        uint64_t lastUsed = 0;
    };

    void applyClip();
    void clearIfPending();
    // Whether an opaque draw over d (within the clip) leaves nothing of the
    // pending clear to do.
    bool clearCoveredBy(const SDL_Rect& d) const;
    // Sends vertices [from, to) as triangles.
    void geometry(SDL_Texture* tex, const std::vector<Vertex>& v, size_t from, size_t to);
    void drawTrianglesNow(const Texture* texture, const std::vector<Vertex>& vertices);
    // Draws the two triangles at v as one copy or fill if they form a
    // rectangle; false (nothing drawn) otherwise.
    bool drawAsRect(SDL_Texture* tex, const Texture* texture, const Vertex* v);
    void fill(const SDL_FRect& r, Color4B c);
    // Whether drawing may write the output's pixels itself: not while SDL
    // draws into a texture, nor with the caches off (then SDL draws all).
    bool direct() const { return m_out && m_caches && !m_offscreen; }
    // An opaque rectangle straight into c, within its clip. SDL fills
    // every row with streaming stores, several times slower than plain
    // ones for the narrow runs of a shape.
    static void fillDirect(const Canvas& c, const SDL_Rect& r, uint32_t argb);
    // The output's pixels, clipped, after whatever SDL still holds is drawn.
    Canvas canvas();
    // The copy of tex's src at dst, turned by angle about its centre.
    void copy(SDL_Texture* tex, const Texture& texture, const SDL_Rect& src, const SDL_FRect& dst,
              double angle, SDL_RendererFlip flip, Color4B tint, bool nearest);
    void copyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                    SDL_RendererFlip flip, Color4B tint, bool nearest);
    void copyDirectEx(SDL_Texture* tex, const SDL_FRect& dst, const SDL_FPoint& centre,
                      double angle, SDL_RendererFlip flip, Color4B tint, bool nearest);
    // Whether any of the copy at dst, turned by angle about its centre, is
    // inside the frame and its clip.
    bool reachesFrame(const SDL_FRect& dst, double angle) const;
    // The kept copy for key, made now if it was asked for in `frames`
    // frames running (2: also twice in one frame; 1: at once); null if not
    // (yet).
    const CopyEntry* cachedCopy(SDL_Texture* tex, const CopyKey& key, const SDL_FRect& dst,
                                int frames = 2);
    // Draws src at `at` into a transparent w x h target as SDL draws it,
    // without blending, and reads the pixels back into out.
    bool renderCopy(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& at, int w, int h,
                    double angle, SDL_RendererFlip flip, Color4B tint, bool nearest,
                    std::vector<uint32_t>& out);
    // The copy budget for this frame's size.
    size_t copyBudget() const;
    bool makeRoom(size_t bytes);
    void dropCopies();
    bool buildShape(Shape& s);
    SDL_Texture* scratchTarget();

    SDL_Renderer* m_r;
    SDL_Surface* m_out = nullptr;  // ARGB8888, or null
    bool m_offscreen = false;      // SDL is drawing into a texture of ours
    bool m_software = false;
    bool m_caches = true;
    bool m_clearPending = false;
    SDL_Rect m_clearRect{};  // what the pending clear covers
    bool m_patches = false;  // the rectangles being drawn meet edge to edge
    float m_scale = 1;
    int m_width = 0, m_height = 0;
    uint64_t m_frame = 1;
    uint64_t m_pass = 0;              // parts of frames drawn so far (see clearRect())
    uint64_t m_sdlTurned = 0;         // the last frame in which SDL turned a copy into the frame
    std::vector<SDL_Rect> m_clips;    // in pixels, each within the one below
    std::vector<SDL_Vertex> m_verts;  // reused between calls

    size_t m_copyBudget = 24u << 20;
    size_t m_copyBytes = 0;
    std::list<CopyEntry> m_copies;  // most recently used first
    std::unordered_map<CopyKey, std::list<CopyEntry>::iterator, CopyKeyHash> m_copyIndex;
    struct Asked {
        uint64_t frame;  // last asked for in
        uint64_t pass;   // and in which part of it (see clearRect())
        int frames;      // frames running, up to that one
    };
    std::unordered_map<CopyKey, Asked, CopyKeyHash> m_asked;

    std::unordered_map<const void*, Shape> m_shapes;
    SDL_Texture* m_scratch = nullptr;  // output-sized target for rasterising shapes
    std::vector<uint32_t> m_readback;
    std::vector<uint32_t> m_flat;  // a plain scaled copy, to be turned
};

}  // namespace engine::detail
