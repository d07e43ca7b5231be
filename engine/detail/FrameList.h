// FrameList.h - one frame's drawing, written down before it is drawn
// (engine internal).
//
// The scene is visited into a list of what each node asks to draw: the
// triangles, their texture's pixels, the clip, and the pixels they may
// touch. Two frames' lists compared give the rectangles where the
// pictures can differ: a draw that is in one list and not in the other
// (it moved, faded, turned, changed its picture or its text, appeared or
// went) damages its box, and so does a draw that kept its place but now
// comes before or after other draws than it did. Outside those
// rectangles the two frames are the same pixels; inside them the new
// list is drawn again in its own order, clipped to each rectangle.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::detail {

class SdlRenderer;

class FrameList final : public Renderer {
public:
    ~FrameList() override;
    // Starts an empty list for a frame of w x h pixels at scale pixels a point.
    // With from (the last list, of the same frame), subtrees that did not
    // change since it was made are copied from it; finish() ends that.
    void begin(float scale, int w, int h, const FrameList* from = nullptr);
    void finish();
    // The list being made, when r is it (Node::visit asks).
    static FrameList* listing(Renderer& r) { return &r == s_listing ? s_listing : nullptr; }
    // Copies n's subtree from the last list when it is there unchanged,
    // under the same transform and clip; false when it must be visited.
    bool reuse(const Node& n, const Affine& parentWorld);
    // Before and after visiting n: notes where its draws are.
    uint32_t mark() const { return static_cast<uint32_t>(m_items.size()); }
    void listed(const Node& n, const Affine& parentWorld, uint32_t first);

    void drawTriangles(const Texture* texture, const std::vector<Vertex>& vertices) override;
    void drawSolidShape(const void* owner, const std::vector<Vertex>& vertices) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // Draws the list into r, whose frame has begun: everything, or only the
    // draws that meet `within`, clipped to it. With hide, a draw wholly under
    // an opaque rectangle drawn later (a screen over the play field) is
    // left out. Returns the draws made.
    size_t replay(SdlRenderer& r, const SDL_Rect* within = nullptr, bool hide = false) const;
    // Where this frame's picture may differ from old's, as a few rectangles
    // (merged when many); empty when the pictures are the same.
    // Counts how many frames running each draw has been drawn the same.
    std::vector<SDL_Rect> damage(const FrameList& old);
    // The same draws once more, as damage() would see them against a list
    // just like this one (the scene did not change): where draws still new
    // to the renderer's caches must be drawn again; empty when none are.
    std::vector<SDL_Rect> again();
    // Whether every picture in the list still has the pixels it was listed with.
    bool samePictures() const;
    // Whether the two lists were made for the same frame size and scale.
    bool sameFrame(const FrameList& o) const { return sameFrame(o.m_scale, o.m_w, o.m_h); }
    bool sameFrame(float scale, int w, int h) const
    {
        return m_scale == scale && m_w == w && m_h == h;
    }
    size_t size() const { return m_items.size(); }
    // Drops every draw (and any texture the list points at).
    void clear();

private:
    struct Item {
        const Texture* texture;  // null: a solid fill
        const void* owner;       // a solid shape's node; null: plain triangles
        uint32_t first, count;   // in m_vertices
        int clip;                // index in m_clips; -1: none
        SDL_Rect box;            // the pixels it may touch, clipped
        uint64_t hash;           // what it draws, where
        uint64_t pixels;         // the texture's key when listed
        uint8_t age;             // frames it has been the same, up to a few
        SDL_Rect cover;          // pixels it surely makes opaque (w 0: none)
    };
    void add(const Texture* texture, const void* owner, const std::vector<Vertex>& vertices);
    // The pixels a draw surely makes opaque, or an empty rectangle.
    SDL_Rect cover(const Texture* t, const std::vector<Vertex>& v, size_t n) const;
    // Narrows the pixel bounds of a textured quad to its picture's visible part.
    void visibleOnly(const Texture& t, const std::vector<Vertex>& v, float& x0, float& y0,
                     float& x1, float& y1) const;

    static inline FrameList* s_listing = nullptr;
    float m_scale = 0;
    int m_w = 0, m_h = 0;
    uint64_t m_number = 0;              // this list's, for Node::Listing
    const FrameList* m_from = nullptr;  // the list subtrees are copied from
    std::vector<int> m_clipMap;         // reuse(): its clips to ours
    std::vector<Item> m_items;
    std::vector<Vertex> m_vertices;
    std::vector<SDL_Rect> m_clips;  // each as the renderer clips: nested, in pixels
    std::vector<int> m_clipStack;   // indices in m_clips
    mutable std::vector<Vertex> m_scratch;
    mutable std::vector<char> m_hidden;
    mutable std::vector<SDL_Rect> m_covers;
    // damage()'s scratch
    std::vector<SDL_Rect> m_boxes;
    std::vector<std::pair<uint64_t, uint32_t>> m_byHash;
    std::vector<uint32_t> m_used;
    std::vector<int> m_match;
    std::vector<size_t> m_matched;
};

}  // namespace engine::detail
