// Small engine helpers that many subsystems call: the screen capture, node searches by name,
// the cascaded bounding box, MD5 digests as hex text, wall-clock time, the next power of two
// and a parser of integer lists. The language lookup by ISO code lives in LanguageType.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rook {

class Data;
class Image;
class Node;
class Rect;
class Sprite;

namespace utils {

// Saves the next drawn frame under `filename` (relative names go below the writable path;
// PNG or JPEG by extension) and calls back on the engine thread with the success and the path
// written. A request made while another is waiting for its frame is still honoured: both are
// saved from that frame, each reporting its own file.
void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured,
                   const std::string& filename);

// Every node that the name selects under `node` with the node's own search syntax
// (Node::enumerateChildren), in enumeration order.
std::vector<Node*> findChildren(const Node& node, const std::string& name);
// The first node of that name: the root itself, else a depth-first search that compares each
// level's direct children before descending. Null for a null root or an empty name.
Node* findChild(Node* root, const std::string& name);

// The world-space rectangle covering the node's content and that of its visible descendants.
Rect getCascadeBoundingBox(Node* node);

// The image (any decodable format, possibly gzip-compressed) held in the base64 text, retained
// for the caller; null when the text does not decode to an image.
Image* imageFromBase64(const char* base64String);

// A new autoreleased sprite showing the image (any decodable format) held in the base64 text,
// with nearest-neighbour sampling; the texture is not cached. Null when the text does not
// decode to an image.
Sprite* createSpriteFromBase64(const char* base64String);
// The same through the director's texture cache: the texture cached under `key` when there is
// one (the text is then not decoded), else the decoded image cached under it.
Sprite* createSpriteFromBase64Cached(const char* base64String, const char* key);

// 32 lowercase hex digits of the MD5 digest, or "" for a null/empty Data or an unreadable or
// empty file.
std::string getDataMD5Hash(const Data& data);
std::string getFileMD5Hash(const std::string& filename);

// Seconds since the epoch with microsecond resolution; milliseconds since the epoch.
double gettime();
int64_t getTimeInMilliseconds();

// The smallest power of two >= x for 1 <= x <= 2^30; 0 for 0 and negative inputs.
int nextPOT(int x);

// Base-10 integers read one after another (leading white space skipped) until no number can
// be read: "1 2 3" gives [1, 2, 3], "1,2" gives [1]. Out-of-range values are clamped.
std::vector<int> parseIntegerList(const std::string& intsString);

} // namespace utils
} // namespace rook
