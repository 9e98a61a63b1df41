/*
 * Builds TMX documents by plain string concatenation and paints the tileset picture that goes with
 * them. A TmxText gathers child elements in one body string in call order, with layer() passing
 * its tiles through tmxData(), and text() wraps that body in the map element. The picture takes
 * its colours from tileQuarter(), so a test can work out the colour of a drawn pixel from the tile
 * index and the quarter that flippedQuarter() returns.
 */
#include "tests/scene/tilemap/TmxFiles.h"

#include <cstdlib>
#include <utility>

#include "rook/foundation/Base64.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/Bytes.h"

namespace rooktest {

std::string tmxData(const std::vector<uint32_t>& tiles, const std::string& encoding)
{
    if (encoding == "xml") {
        std::string out = "<data>\n";
        for (uint32_t t : tiles)
            out += "  <tile gid=\"" + std::to_string(t) + "\"/>\n";
        return out + "</data>";
    }
    if (encoding == "csv") {
        std::string out = "<data encoding=\"csv\">\n";
        // Breaks the line after every fourth value, whatever the layer's width; the last value
        // gets no comma.
        for (size_t i = 0; i < tiles.size(); ++i)
            out += std::to_string(tiles[i]) + (i + 1 < tiles.size() ? "," : "") + ((i % 4 == 3) ? "\n" : "");
        return out + "\n</data>";
    }
    // The binary encodings share this form: each tile value, flip bits included, as four
    // little-endian bytes, compressed or not, then base64.
    Bytes bytes;
    for (uint32_t t : tiles)
        putLE32(bytes, t);
    std::string compression;
    if (encoding == "zlib") {
        bytes = zlibCompress(bytes);
        compression = " compression=\"zlib\"";
    } else if (encoding == "gzip") {
        bytes = gzipCompress(bytes);
        compression = " compression=\"gzip\"";
    }
    char* text = nullptr;
    const int length = rook::base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &text);
    std::string out = "<data encoding=\"base64\"" + compression + ">\n   " + std::string(text, static_cast<size_t>(length)) +
                      "\n</data>";
    // The encoder's buffer belongs to the caller; out already holds a copy of the text.
    std::free(text);
    return out;
}

TmxText::TmxText(int width, int height, int tileWidth, int tileHeight, const std::string& attributes)
    : _width(width), _height(height), _tileWidth(tileWidth), _tileHeight(tileHeight), _attributes(attributes)
{
}

TmxText& TmxText::raw(const std::string& xml)
{
    _body += xml + "\n";
    return *this;
}

TmxText& TmxText::tileset(uint32_t firstGid, const std::string& image, int imageWidth, int imageHeight,
                          const std::string& inner)
{
    // The tile size written is kTileSide, independent of the map's own tile size.
    _body += "<tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"tiles\" tilewidth=\"" +
             std::to_string(kTileSide) + "\" tileheight=\"" + std::to_string(kTileSide) + "\">\n  <image source=\"" +
             image + "\" width=\"" + std::to_string(imageWidth) + "\" height=\"" + std::to_string(imageHeight) +
             "\"/>\n" + inner + "</tileset>\n";
    return *this;
}

TmxText& TmxText::layer(const std::string& name, const std::vector<uint32_t>& tiles, const std::string& encoding,
                        const std::string& attributes, const std::string& inner)
{
    // Takes the map's size; the number of tiles is not checked against it.
    _body += "<layer name=\"" + name + "\" width=\"" + std::to_string(_width) + "\" height=\"" +
             std::to_string(_height) + "\" " + attributes + ">\n" + inner + tmxData(tiles, encoding) + "\n</layer>\n";
    return *this;
}

std::string TmxText::text() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.2\" " + _attributes + " width=\"" +
           std::to_string(_width) + "\" height=\"" + std::to_string(_height) + "\" tilewidth=\"" +
           std::to_string(_tileWidth) + "\" tileheight=\"" + std::to_string(_tileHeight) + "\">\n" + _body + "</map>\n";
}

RGBA tileQuarter(int t, int q)
{
    // For t 0 to 7 and q 0 to 3 each channel fits a byte: t = 7, q = 3 gives 226, 220, 15. At t =
    // 8 blue could drop below zero and wrap.
    return RGBA{static_cast<uint8_t>(30 + 28 * t), static_cast<uint8_t>(40 + 60 * q),
                static_cast<uint8_t>(250 - 25 * t - 20 * q), 255};
}

std::string writeTilesetPng(const TempDir& dir, const std::string& name)
{
    return writePaintedPng(dir, name, kColumns * kTileSide, kRows * kTileSide, [](int x, int y) {
        // Pixel (13, 9) lies in column 1 of row 1, so t = 5, and at (5, 1) inside that tile, so q
        // = 1.
        const int t = (y / kTileSide) * kColumns + x / kTileSide;
        const int q = ((y % kTileSide) >= kTileSide / 2 ? 2 : 0) + ((x % kTileSide) >= kTileSide / 2 ? 1 : 0);
        return tileQuarter(t, q);
    });
}

int flippedQuarter(int q, uint32_t tileValue)
{
    int u = q % 2, v = q / 2; // v counts down from the top
    if (tileValue & 0x40000000u)
        v = 1 - v;
    if (tileValue & 0x80000000u)
        u = 1 - u;
    // The swap must come last: q = 1 with 0xA0000000 goes from (1, 0) to (0, 0), quarter 0, while
    // swapping first would give quarter 3.
    if (tileValue & 0x20000000u)
        std::swap(u, v);
    return v * 2 + u;
}

} // namespace rooktest
