/*
 * Gathers independent helpers for node searches, bounding boxes, sprites from base64 text, MD5
 * text, clock time and number handling. The two sprite builders share imageFromBase64 and differ
 * in who keeps the texture: one goes through the director's texture cache, the other builds a
 * private texture. The file digest reads the file and passes its bytes to the data digest. None of
 * the helpers keeps state of its own between calls.
 */
#include "rook/foundation/Utils.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Base64.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/Md5.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Node.h"
#include "rook/scene/Sprite.h"

namespace rook {
namespace utils {

std::vector<Node*> findChildren(const Node& node, const std::string& name)
{
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        // Returning false lets the enumeration go on, so later matches are collected too.
        return false;
    });
    return found;
}

Node* findChild(Node* root, const std::string& name)
{
    if (!root || name.empty())
        return nullptr;
    if (root->getName() == name)
        return root;
    // Direct children are tested before any descent. If the root has children a and x, and a also
    // holds an x, the root's own child x is returned, even when a comes first.
    if (Node* direct = root->getChildByName(name))
        return direct;
    for (Node* child : root->getChildren()) {
        if (Node* hit = findChild(child, name))
            return hit;
    }
    return nullptr;
}

// Each recursive call returns a box already in world space, so boxes from different depths merge
// without further conversion.
Rect getCascadeBoundingBox(Node* node)
{
    Rect box;
    if (!node)
        return box;
    bool merged = false;
    auto take = [&](const Rect& rect) {
        // The first rectangle replaces the box instead of being merged, so the box's initial
        // contents never enter the union. A node with nothing to cover returns the initial box.
        if (merged) {
            box.merge(rect);
        } else {
            box = rect;
            merged = true;
        }
    };
    for (Node* child : node->getChildren()) {
        // A hidden child is skipped with its whole subtree. The visibility of the node passed in
        // is not tested.
        if (!child->isVisible())
            continue;
        Rect childBox = getCascadeBoundingBox(child);
        // A box without area is left out, since its position would otherwise stretch the union.
        if (childBox.size.width <= 0 || childBox.size.height <= 0)
            continue;
        take(childBox);
    }
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0)
        take(RectApplyAffineTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldAffineTransform()));
    return box;
}

Image* imageFromBase64(const char* base64String)
{
    if (!base64String)
        return nullptr;
    unsigned char* decoded = nullptr;
    int length = base64Decode(reinterpret_cast<const unsigned char*>(base64String),
                              static_cast<unsigned int>(std::strlen(base64String)), &decoded);
    Image* image = new (std::nothrow) Image();
    // The tests run left to right, so the image is initialised only when allocation and decoding
    // both succeeded.
    bool ok = image && decoded && length > 0 && image->initWithImageData(decoded, length);
    // The decoded bytes are freed on success and failure alike; free accepts null.
    std::free(decoded);
    if (!ok) {
        RK_SAFE_RELEASE(image);
        return nullptr;
    }
    return image;
}

Sprite* createSpriteFromBase64Cached(const char* base64String, const char* key)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache || !key)
        return nullptr;
    // On a cache hit the text is never looked at, so it may even be null.
    Texture2D* texture = cache->getTextureForKey(key);
    if (!texture) {
        Image* image = imageFromBase64(base64String);
        if (!image)
            return nullptr;
        texture = cache->addImage(image, key);
        // Gives up the reference obtained from imageFromBase64, whether or not the cache accepted
        // the image.
        image->release();
        if (!texture)
            return nullptr; // a sprite without its picture would show a white rectangle
    }
    return Sprite::createWithTexture(texture);
}

Sprite* createSpriteFromBase64(const char* base64String)
{
    Image* image = imageFromBase64(base64String);
    if (!image)
        return nullptr;
    Texture2D* texture = new (std::nothrow) Texture2D();
    bool ok = texture && texture->initWithImage(image);
    // The image is needed only while the texture is initialised, so it is released before the
    // result is checked.
    image->release();
    if (!ok) {
        RK_SAFE_RELEASE(texture);
        return nullptr;
    }
    texture->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(texture);
    texture->release(); // the sprite keeps it
    return sprite;
}

std::string getDataMD5Hash(const Data& data)
{
    if (data.isNull())
        return std::string();
    Md5State state;
    md5StateInit(&state);
    // The digest takes at most 2^31 - 1 bytes per append.
    const unsigned char* bytes = data.getBytes();
    int64_t left = data.getSize();
    // A buffer of 3,000,000,000 bytes is appended as 2,147,483,647 and then 852,516,353 bytes; the
    // digest is the same as for one append.
    while (left > 0) {
        int32_t chunk = left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
        md5StateAppend(&state, bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    uint8_t digest[16];
    md5StateFinish(&state, digest);
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // The high four bits come first: byte 0xa7 becomes "a7".
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return text;
}

std::string getFileMD5Hash(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files)
        return std::string();
    return getDataMD5Hash(files->getDataFromFile(filename));
}

double gettime()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Seconds since the epoch currently take 31 bits, which leaves a double steps of about 0.24
    // microseconds, fine enough for the microsecond field.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

int64_t getTimeInMilliseconds()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Widening before the multiplication keeps the product in 64 bits. 12 s and 345678 us give
    // 12345, the rest of the millisecond being cut off.
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

int nextPOT(int x)
{
    // With arithmetic shifts 0 and every negative input smear to -1 and give 0; answering them
    // first keeps x - 1 from overflowing. Above 2^30 the result wraps as the shifts make it.
    if (x <= 0)
        return 0;
    // Subtracting 1 first lets an exact power map to itself: 64 becomes 63 and returns to 64. For
    // 100, 99 is smeared to 127 by the shifts, and adding 1 gives 128.
    uint32_t y = static_cast<uint32_t>(x) - 1;
    y |= y >> 1;
    y |= y >> 2;
    y |= y >> 4;
    y |= y >> 8;
    y |= y >> 16;
    return static_cast<int>(y + 1);
}

std::vector<int> parseIntegerList(const std::string& intsString)
{
    std::vector<int> result;
    const char* cursor = intsString.c_str();
    for (;;) {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(cursor, &end, 10);
        // strtol leaves end at the start when it finds no number, which covers both the end of the
        // text and a foreign character: "7 -3x" gives [7, -3].
        if (end == cursor)
            break;
        // Clears the range error so that it does not remain visible to the caller through errno.
        if (errno == ERANGE)
            errno = 0;
        result.push_back(static_cast<int>(value));
        cursor = end;
    }
    return result;
}

} // namespace utils
} // namespace rook
