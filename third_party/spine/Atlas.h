// Texture atlases in their text form: pages (image files) holding named regions.
//
// The text is a series of pages, each introduced by a line with its image file name (after a
// blank line, or at the start) and followed by "key: value" lines about the page, then by its
// regions. A region is a line with its name (which holds no ':') followed by "key: value" lines,
// usually indented:
//
//   hero.png
//   size: 64, 32
//   format: RGBA8888
//   filter: Linear, Linear
//   repeat: none
//   head
//     rotate: false
//     xy: 0, 0
//     size: 32, 32
//     orig: 32, 32
//     offset: 0, 0
//     index: -1
//
// Page keys: size (pixels; when missing, the image's own size), format (read, not used),
// filter (minification, magnification: Nearest, Linear, MipMap, MipMapNearestNearest,
// MipMapLinearNearest, MipMapNearestLinear, MipMapLinearLinear), repeat (none, x, y or xy).
// Region keys: xy (top-left corner in the page, pixels from the top), size (the region's width
// and height as drawn), rotate (true when the region is stored turned a quarter counter-clockwise
// in the page, as packers turn it: it then covers height x width pixels there), orig (the image's size before its blank
// borders were cut off; default size), offset (the cut-off left and bottom border; default 0, 0),
// index (frame number of numbered regions; default -1). Unknown keys are ignored.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace spine {

enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear, MipMapLinearLinear };
enum class AtlasWrap { ClampToEdge, Repeat };

struct AtlasPage {
    std::string name;
    int width = 0;
    int height = 0;
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    AtlasWrap wrapU = AtlasWrap::ClampToEdge;
    AtlasWrap wrapV = AtlasWrap::ClampToEdge;
    // The texture that the loader made for the page (null when it could not).
    void* rendererObject = nullptr;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;
    int index = -1;
    bool rotate = false;
    // Texture coordinates of the region's stored rectangle (u, v from the page's top-left).
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

// Makes and drops the textures of pages. load() sets page.rendererObject, and the page's size
// when the text gave none.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual void load(AtlasPage& page, const std::string& path) = 0;
    virtual void unload(void* rendererObject) = 0;
};

class Atlas {
public:
    // Reads atlas text; page images are named relative to `directory` (which, when not empty,
    // ends with '/'). The loader stays in use until the atlas is destroyed (it unloads the
    // pages then). Null, with `error` set, for text that is no atlas.
    static std::shared_ptr<Atlas> parse(const std::string& text, const std::string& directory,
                                        std::shared_ptr<TextureLoader> loader, std::string* error);
    ~Atlas();

    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The first region of that name, or null.
    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }

private:
    Atlas() = default;

    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<AtlasRegion> _regions;
    std::shared_ptr<TextureLoader> _loader;
};

} // namespace spine
