// Texture.h - image data that sprites and buttons draw.
//
// The renderer copy is made on first draw, so textures can be loaded before
// any window exists (resource checks, tests). Textures from files are cached
// by resolved path; a PNG's size comes from its header and its pixels are
// decoded when first drawn, then held only in the renderer's copy.
#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture : public RefCounted {
public:
    // Loads an image through the search paths; cached by resolved path.
    // Missing or undecodable file: null handle, and one log line however
    // often the same name is asked for.
    static Ref<Texture> fromFile(const std::string& name);
    // Copies w*h RGBA pixels; row 0 is the top of the image. Null on bad size.
    static Ref<Texture> fromPixels(int w, int h, const uint8_t* rgba);
    // Drops cached file textures no handle uses any more.
    static void purgeUnused();
    // Looks again at the files of stand-ins (a data package has arrived):
    // those now holding their picture draw it from the next frame on.
    static void refreshStandIns();

    // A stand-in holds the place of a picture still on its way (the
    // browser's later data package): a PNG of the picture's size that shows
    // nothing and carries a "laTe" chunk right after its header. It draws
    // nothing and costs no pixels.
    bool isStandIn() const;
    // Makes the renderer's copy now (a file is decoded) rather than at the
    // first draw, so that a screen's pictures can be readied a few a frame.
    // False without a renderer, for a stand-in, or when the copy cannot be
    // made.
    bool prepare() const;

    int width() const;
    int height() const;
    const std::string& path() const;  // resolved path; empty for pixel data

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

    ~Texture() override;

private:
    Texture();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
