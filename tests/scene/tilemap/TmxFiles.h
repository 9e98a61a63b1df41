// TMX maps written by the tests: the map text built element by element, layer data in each
// encoding TMX files use, and a tileset image whose tiles are told apart (and their flips seen)
// by the colours of their four quarters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDir.h"

namespace rooktest {

// Layer data encodings: "xml" (tile elements), "csv", "base64", "zlib", "gzip".
std::string tmxData(const std::vector<uint32_t>& tiles, const std::string& encoding);

class TmxText {
public:
    // attributes: everything of the map element after its sizes ("orientation=..." included).
    TmxText(int width, int height, int tileWidth, int tileHeight, const std::string& attributes = "orientation=\"orthogonal\"");
    TmxText& raw(const std::string& xml);
    // A tileset embedded in the map, cutting image (imageWidth x imageHeight pixels) into tiles.
    TmxText& tileset(uint32_t firstGid, const std::string& image, int imageWidth, int imageHeight,
                     const std::string& inner = "");
    TmxText& layer(const std::string& name, const std::vector<uint32_t>& tiles, const std::string& encoding,
                   const std::string& attributes = "", const std::string& inner = "");
    std::string text() const;

private:
    int _width, _height, _tileWidth, _tileHeight;
    std::string _attributes;
    std::string _body;
};

// Tiles of the test tileset: kTileSide pixels square, kColumns x kRows of them.
constexpr int kTileSide = 8;
constexpr int kColumns = 4;
constexpr int kRows = 2;
// The colour of quarter q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of tile
// index t (the GID minus the first GID).
RGBA tileQuarter(int t, int q);
// Writes the tileset PNG (kColumns * kTileSide x kRows * kTileSide) into the directory.
std::string writeTilesetPng(const TempDir& dir, const std::string& name);

// The quarter of the tile's picture that shows at quarter q of a cell whose tile value has
// these flip bits: the flips undone in the order vertical, horizontal, diagonal.
int flippedQuarter(int q, uint32_t tileValue);

} // namespace rooktest
