// A node that draws many equally sized tiles of one texture through a texture atlas: the base of
// the character-map label and of tile-map atlases, which fill the atlas quads in
// updateAtlasValues. Everything is drawn with one quad command per frame.
#pragma once

#include <cstdint>
#include <string>

#include "rook/renderer/QuadCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class Texture2D;
class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
public:
    // Null when the tile image does not load or the atlas cannot be made.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    // False when there is no texture or the atlas cannot be made.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    // Fills the atlas quads; nothing here.
    virtual void updateAtlasValues() {}

    // TextureProtocol
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setTextureAtlas(TextureAtlas* textureAtlas);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setQuadsToDraw(int64_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    int64_t getQuadsToDraw() const { return _quadsToDraw; }
    // Item sizes are then texture pixels rather than points (applies at the next item count).
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }
    bool isIgnoreContentScaleFactor() const { return _ignoreContentScaleFactor; }

    // The quad showing item number index of the tile image (row by row from its top-left) with
    // its bottom-left corner at origin: corners and texture coordinates, colours left as they
    // are. False, with the quad untouched, when the image has no such item.
    bool fillItemQuad(int index, const Vec2& origin, SpriteQuad* quad) const;

    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }

    // Node
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // Only constructs; create or an init makes the object usable.
    AtlasNode();

protected:
    // Every quad of the atlas takes the displayed colour and opacity.
    void updateColor() override;
    ~AtlasNode() override;

    void calculateMaxItems();
    void updateBlendFunc();
    // Item sizes in texture pixels.
    float itemWidthInPixels() const;
    float itemHeightInPixels() const;

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified{255, 255, 255};
    TextureAtlas* _textureAtlas = nullptr; // retained
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int64_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace rook
