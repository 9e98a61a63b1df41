/*
 * Turns atlas text into pages and regions in one pass over its lines, then gives them textures and
 * texture coordinates. The parser keeps a current page and a current region; a blank line clears
 * both, and which of them is set decides how the next line is read. A bad number or filter ends
 * the parse with null before any image is loaded. Images are loaded once the whole text is read,
 * and coordinates come last because loading can supply a page's size. The atlas keeps the loader
 * so that its destructor can unload the textures.
 */
#include "third_party/spine/Atlas.h"

#include <cerrno>
#include <cstdlib>

namespace spine {

namespace {

std::string atlasTrim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// The comma-separated parts of a value, trimmed.
std::vector<std::string> atlasParts(const std::string& value)
{
    // An empty value still gives one empty part, and "1," gives "1" and an empty one, so callers
    // can tell a missing number by the count or the empty part.
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        parts.push_back(atlasTrim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Reads `count` whole numbers (within +-2^24) into out; false when the value holds another count or
// no number.
bool atlasInts(const std::string& value, size_t count, int* out)
{
    const std::vector<std::string> parts = atlasParts(value);
    if (parts.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        // strtol would take an empty part for 0, since it stops right at the terminating zero.
        if (parts[i].empty())
            return false;
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(parts[i].c_str(), &end, 10);
        // Trailing characters, as in "12px", and values outside the range of long fail here. The
        // bound also keeps sums such as x plus width well inside an int.
        if (*end != '\0' || errno != 0 || n < -(1L << 24) || n > (1L << 24))
            return false;
        // Numbers before a bad one are already written when false is returned, so out must not be
        // used then.
        out[i] = static_cast<int>(n);
    }
    return true;
}

bool atlasFilter(const std::string& name, AtlasFilter* out)
{
    static const struct {
        const char* name;
        AtlasFilter filter;
    } filters[] = {
        {"Nearest", AtlasFilter::Nearest},
        {"Linear", AtlasFilter::Linear},
        {"MipMap", AtlasFilter::MipMap},
        {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
    };
    for (const auto& f : filters)
        if (name == f.name) {
            *out = f.filter;
            return true;
        }
    return false;
}

} // namespace

std::shared_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& directory,
                                    std::shared_ptr<TextureLoader> loader, std::string* error)
{
    std::shared_ptr<Atlas> atlas(new Atlas());
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    int lineNumber = 0;
    // Gives the null that parse returns, and fills error only if the caller passed one. The
    // unfinished atlas has no loader yet, so its destructor unloads nothing.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "atlas line " + std::to_string(lineNumber) + ": " + why;
        return nullptr;
    };

    size_t at = 0;
    // Reaching at == text.size() is allowed: empty text, or text ending in a newline, yields one
    // last blank line. Without a final newline, at becomes size + 1 and the loop ends.
    while (at <= text.size()) {
        const size_t newline = text.find('\n', at);
        const std::string line = atlasTrim(text.substr(at, newline == std::string::npos ? std::string::npos : newline - at));
        at = newline == std::string::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        // The first line after a blank one is taken whole as the page name, even if it contains a
        // ':'.
        if (!page) {
            // Pages are allocated one by one, so the page pointers stored in regions stay valid
            // while _pages grows.
            atlas->_pages.push_back(std::make_unique<AtlasPage>());
            page = atlas->_pages.back().get();
            page->name = line;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // Growth may move the earlier regions, so the pointer is taken afresh for each new
            // one.
            atlas->_regions.emplace_back();
            region = &atlas->_regions.back();
            region->name = line;
            region->page = page;
            continue;
        }
        const std::string key = atlasTrim(line.substr(0, colon));
        const std::string value = atlasTrim(line.substr(colon + 1));
        int n[2] = {0, 0};
        // Key lines belong to the page until its first region; after that they go to the latest
        // region.
        if (!region) {
            if (key == "size") {
                if (!atlasInts(value, 2, n) || n[0] <= 0 || n[1] <= 0)
                    return fail("bad page size '" + value + "'");
                page->width = n[0];
                page->height = n[1];
            } else if (key == "filter") {
                const std::vector<std::string> parts = atlasParts(value);
                if (parts.size() != 2 || !atlasFilter(parts[0], &page->minFilter) || !atlasFilter(parts[1], &page->magFilter))
                    return fail("bad filter '" + value + "'");
            } else if (key == "repeat") {
                // "none" contains neither letter and clamps both directions, while "xy" repeats
                // both.
                page->wrapU = value.find('x') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
                page->wrapV = value.find('y') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
            }
            continue;
        }
        if (key == "rotate") {
            region->rotate = value == "true" || value == "90";
        } else if (key == "xy") {
            if (!atlasInts(value, 2, n) || n[0] < 0 || n[1] < 0)
                return fail("bad position '" + value + "'");
            region->x = n[0];
            region->y = n[1];
        } else if (key == "size" || key == "orig" || key == "offset") {
            // An offset may be negative; size and orig may be zero but not less.
            if (!atlasInts(value, 2, n) || (key != "offset" && (n[0] < 0 || n[1] < 0)))
                return fail("bad " + key + " '" + value + "'");
            if (key == "size") {
                region->width = n[0];
                region->height = n[1];
            } else if (key == "orig") {
                region->originalWidth = n[0];
                region->originalHeight = n[1];
            } else {
                region->offsetX = n[0];
                region->offsetY = n[1];
            }
        } else if (key == "index") {
            if (!atlasInts(value, 1, n))
                return fail("bad index '" + value + "'");
            region->index = n[0];
        }
    }

    // The atlas takes the loader before the first load, so that the destructor can unload whatever
    // was made.
    atlas->_loader = std::move(loader);
    for (size_t i = 0; i < atlas->_pages.size(); ++i) {
        AtlasPage& p = *atlas->_pages[i];
        if (atlas->_loader)
            atlas->_loader->load(p, directory + p.name);
        if (p.width <= 0 || p.height <= 0) {
            // Neither the text nor the image gave a size: the page cannot map its regions.
            p.width = 0;
            p.height = 0;
        }
    }
    for (AtlasRegion& r : atlas->_regions) {
        // orig falls back to size only when both its numbers are 0.
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const float w = static_cast<float>(r.page->width);
        const float h = static_cast<float>(r.page->height);
        if (w <= 0 || h <= 0)
            continue;
        // Width and height swap for a turned region. With size 20, 10 at xy 4, 6 in a 64 x 32 page
        // it covers 10 x 20 pixels: u = 4/64, u2 = 14/64, v = 6/32 and v2 = 26/32.
        const int storedWidth = r.rotate ? r.height : r.width;
        const int storedHeight = r.rotate ? r.width : r.height;
        r.u = static_cast<float>(r.x) / w;
        r.v = static_cast<float>(r.y) / h;
        r.u2 = static_cast<float>(r.x + storedWidth) / w;
        r.v2 = static_cast<float>(r.y + storedHeight) / h;
    }
    return atlas;
}

Atlas::~Atlas()
{
    if (!_loader)
        return;
    for (auto& page : _pages)
        if (page->rendererObject)
            _loader->unload(page->rendererObject);
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const
{
    // With duplicate names the earliest in the text wins. The pointer belongs to the atlas and
    // must not outlive it.
    for (const AtlasRegion& region : _regions)
        if (region.name == name)
            return &region;
    return nullptr;
}

} // namespace spine
