// Label: laying atlas-drawn text out into letter quads, the letter sprites, and drawing.
#include "rook/scene/label/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/label/Font.h"
#include "rook/scene/label/FontAtlas.h"

namespace rook {

namespace {

// Tolerance of the box tests, in points.
constexpr float kLabelLayoutSlack = 0.01f;
// Program of bitmap-font and character-map letters: texture, tinted by one colour.
const char* const kLabelBitmapProgram = "ShaderLabelBitmap";

// The batch of one atlas page. The label draws its quads; the batch only lets the letter
// sprites made by getLetter refresh their quads, which keep the indices the label gave them.
class LabelLetterBatch final : public SpriteBatchNode {
public:
    static LabelLetterBatch* create(Texture2D* texture)
    {
        auto* batch = new (std::nothrow) LabelLetterBatch();
        if (batch && batch->initWithTexture(texture, DEFAULT_CAPACITY)) {
            batch->autorelease();
            return batch;
        }
        delete batch;
        return nullptr;
    }

    void visit(Renderer*, const Mat4&, uint32_t) override
    {
        for (Node* child : _children)
            child->updateTransform();
    }
    void draw(Renderer*, const Mat4&, uint32_t) override {}

    // A letter taken away by its own caller (removeFromParent) leaves its quad empty; the
    // other letters keep their places, and the label forgets the sprite.
    void removeChild(Node* child, bool cleanup) override
    {
        auto* letter = dynamic_cast<Sprite*>(child);
        if (!letter || std::find(_children.begin(), _children.end(), child) == _children.end())
            return;
        const int64_t index = letter->getAtlasIndex();
        if (index >= 0 && index < _textureAtlas->getTotalQuads()) {
            SpriteQuad empty = _textureAtlas->getQuads()[index];
            empty.tl.vertices = empty.bl.vertices = empty.tr.vertices = empty.br.vertices = Vec3(0, 0, 0);
            _textureAtlas->updateQuad(&empty, index);
        }
        if (onLetterRemoved)
            onLetterRemoved(letter);
        letter->setBatchNode(nullptr);
        Node::removeChild(letter, cleanup);
    }
    void removeAllChildrenWithCleanup(bool cleanup) override
    {
        while (!_children.empty())
            removeChild(_children.back(), cleanup);
    }

    std::function<void(Sprite*)> onLetterRemoved;

    void adoptLetter(Sprite* letter, int64_t quadIndex)
    {
        letter->setBatchNode(this);
        letter->setAtlasIndex(quadIndex);
        Node::addChild(letter, 0, 0);
    }
    void dropLetter(Sprite* letter)
    {
        letter->setBatchNode(nullptr);
        Node::removeChild(letter, true);
    }
};

float labelContentScale()
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    return scale > 0 ? scale : 1.0f;
}

bool labelLetterDrawable(const FontLetterDefinition* def, size_t pages)
{
    return def && def->validDefinition && def->width > 0 && def->height > 0 && def->textureID >= 0 &&
           static_cast<size_t>(def->textureID) < pages;
}

} // namespace

// ---------------------------------------------------------------------------
// Batches

void Label::syncBatchNodes()
{
    const int pages = _fontAtlas->getPageCount();
    while (static_cast<int>(_batchNodes.size()) < pages) {
        Texture2D* texture = _fontAtlas->getTexture(static_cast<int>(_batchNodes.size()));
        LabelLetterBatch* batch = texture ? LabelLetterBatch::create(texture) : nullptr;
        if (!batch)
            return;
        batch->retain();
        batch->onLetterRemoved = [this](Sprite* letter) {
            for (auto it = _letterSprites.begin(); it != _letterSprites.end(); ++it)
                if (it->second == letter) {
                    _letterSprites.erase(it);
                    return;
                }
        };
        Node::addChild(batch, 0, -1);
        _batchNodes.push_back(batch);
        // A new page decides the blending and whether colours are premultiplied.
        _blendFunc = batch->getBlendFunc();
        _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    }
}

void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    std::vector<Node*> others;
    for (Node* child : _children)
        if (std::find(_batchNodes.begin(), _batchNodes.end(), child) == _batchNodes.end())
            others.push_back(child);
    for (Node* child : others)
        Node::removeChild(child, cleanup);
}

// ---------------------------------------------------------------------------
// Layout

void Label::layoutAtlasText()
{
    if (_fontAtlas->isDynamic())
        _fontAtlas->prepareLetterDefinitions(_utf32Text);
    syncBatchNodes();

    const float base = fontScale();
    float scale = base;
    const bool fits = computeLayout(scale);
    if (!fits && _overflow == Overflow::SHRINK && (_labelWidth > 0 || _labelHeight > 0)) {
        // The largest scale at which the text fits, to a few per mille.
        float fitting = base * 0.01f, tooLarge = base;
        for (int step = 0; step < 12; ++step) {
            const float middle = (fitting + tooLarge) / 2;
            if (computeLayout(middle))
                fitting = middle;
            else
                tooLarge = middle;
        }
        scale = fitting;
        computeLayout(scale);
    }
    _shrinkScale = base > 0 ? scale / base : 1.0f;
    writeQuads(scale);
    updateLetterSprites();
}

bool Label::computeLayout(float scale)
{
    const float k = scale / labelContentScale();
    const size_t n = _utf32Text.size();
    _penX.assign(n, 0.0f);
    _lineOf.assign(n, 0);
    _lineWidths.clear();

    Font* font = _fontAtlas->getFont();
    const bool kerning = font && font->hasKerning();
    const float margin = _fontAtlas->getMargin() * k;
    const float base = fontScale();
    const float lineHeight = _lineHeight > 0 ? _lineHeight * (base > 0 ? scale / base : 1.0f)
                                             : _fontAtlas->getLineHeight() * k;
    const float boxWidth = _labelWidth > 0 ? _labelWidth : _maxLineWidth;
    const float wrapWidth = _enableWrap && boxWidth > 0 ? std::max(boxWidth - 2 * margin, 0.0f) : 0.0f;
    const float missingAdvance = _fontAtlas->getMissingLetterAdvance() * k;

    int line = 0;
    size_t lineStart = 0, wordStart = 0;
    float pen = 0.0f, lineRight = 0.0f, rightBeforeWord = 0.0f;
    char32_t previous = 0;
    size_t i = 0;
    while (i < n) {
        const char32_t ch = _utf32Text[i];
        if (ch == U'\n') {
            _penX[i] = pen;
            _lineOf[i] = line;
            _lineWidths.push_back(lineRight);
            ++line;
            pen = lineRight = rightBeforeWord = 0.0f;
            lineStart = wordStart = i + 1;
            previous = 0;
            ++i;
            continue;
        }
        const FontLetterDefinition* def = _fontAtlas->findLetterDefinition(ch);
        const float advance = (def ? def->xAdvance * k : missingAdvance) + _additionalKerning;
        const float kern = kerning && previous ? font->getKerning(previous, ch) * k : 0.0f;
        const bool space = StringUtils::isUnicodeSpace(ch);
        const bool breaksAround = !space && (_lineBreakWithoutSpaces || StringUtils::isCJKUnicode(ch));
        if (breaksAround && i > wordStart) {
            // A line may break before it.
            wordStart = i;
            rightBeforeWord = lineRight;
        }
        if (wrapWidth > 0 && !space && i > lineStart && pen + kern + advance > wrapWidth + kLabelLayoutSlack) {
            // Move the current word to a new line, or break inside a word that fills a line.
            const size_t breakAt = wordStart > lineStart ? wordStart : i;
            _lineWidths.push_back(breakAt == i ? lineRight : rightBeforeWord);
            ++line;
            pen = lineRight = rightBeforeWord = 0.0f;
            lineStart = wordStart = breakAt;
            previous = 0;
            i = breakAt;
            continue;
        }
        pen += kern;
        _penX[i] = pen;
        _lineOf[i] = line;
        pen += advance;
        if (!space)
            lineRight = std::max(lineRight, pen);
        if (space || breaksAround) {
            // A line may break after it.
            wordStart = i + 1;
            rightBeforeWord = lineRight;
        }
        previous = ch;
        ++i;
    }
    if (n > 0)
        _lineWidths.push_back(lineRight);

    const size_t lines = _lineWidths.size();
    _lineHeightInUse = lineHeight;
    _textHeight = lines > 0 ? lines * lineHeight + (lines - 1) * _lineSpacing : 0.0f;
    float widest = 0.0f;
    for (float width : _lineWidths)
        widest = std::max(widest, width);
    const bool fitsHeight = _labelHeight <= 0 || _textHeight <= _labelHeight + kLabelLayoutSlack;
    const bool fitsWidth = _labelWidth <= 0 || lines == 0 || widest + 2 * margin <= _labelWidth + kLabelLayoutSlack;
    return fitsHeight && fitsWidth;
}

void Label::writeQuads(float scale)
{
    const float contentScale = labelContentScale();
    const float k = scale / contentScale;
    const size_t n = _utf32Text.size();
    const float margin = _fontAtlas->getMargin() * k;
    const float lineHeight = _lineHeightInUse;
    const float ascender = _fontAtlas->getAscender() * k;

    float widest = 0.0f;
    for (float width : _lineWidths)
        widest = std::max(widest, width);
    const float textWidth = n > 0 ? widest + 2 * margin : 0.0f;
    const float width = _labelWidth > 0 ? _labelWidth : textWidth;
    const float height = _labelHeight > 0 ? _labelHeight : _textHeight;
    setContentSize(Size(width, height));

    float fromTop = 0.0f;
    if (_vAlignment == TextVAlignment::CENTER)
        fromTop = (height - _textHeight) / 2;
    else if (_vAlignment == TextVAlignment::BOTTOM)
        fromTop = height - _textHeight;

    _lineInfos.assign(_lineWidths.size(), LineInfo());
    for (size_t l = 0; l < _lineWidths.size(); ++l) {
        const float box = _lineWidths[l] + 2 * margin;
        float left = 0.0f;
        if (_hAlignment == TextHAlignment::CENTER)
            left = (width - box) / 2;
        else if (_hAlignment == TextHAlignment::RIGHT)
            left = width - box;
        const float top = height - fromTop - static_cast<float>(l) * (lineHeight + _lineSpacing);
        _lineInfos[l] = LineInfo{left + margin, _lineWidths[l], top - ascender, ascender};
    }

    // Where each letter goes, and how many quads each page gets.
    const size_t pages = _batchNodes.size();
    std::vector<int64_t> quadsOnPage(pages, 0);
    _letterInfos.assign(n, LetterInfo());
    const bool clamp = _overflow == Overflow::CLAMP;
    for (size_t i = 0; i < n; ++i) {
        const char32_t ch = _utf32Text[i];
        if (ch == U'\n')
            continue;
        const FontLetterDefinition* def = _fontAtlas->findLetterDefinition(ch);
        if (!labelLetterDrawable(def, pages))
            continue;
        const LineInfo& line = _lineInfos[static_cast<size_t>(_lineOf[i])];
        const float penLeft = line.left + _penX[i];
        const float lineTop = line.baseline + ascender;
        LetterInfo& info = _letterInfos[i];
        info.x = penLeft + def->offsetX * k;
        info.width = def->width * k;
        info.height = def->height * k;
        info.y = lineTop - def->offsetY * k - info.height;
        if (clamp) {
            float left = penLeft, right = penLeft + def->xAdvance * k, bottom = lineTop - lineHeight, top = lineTop;
            if (_clipEnabled) {
                left = info.x;
                right = info.x + info.width;
                bottom = info.y;
                top = info.y + info.height;
            }
            const bool outside =
                (_labelWidth > 0 && (left < -kLabelLayoutSlack || right > width + kLabelLayoutSlack)) ||
                (_labelHeight > 0 && (bottom < -kLabelLayoutSlack || top > height + kLabelLayoutSlack));
            if (outside)
                continue;
        }
        info.page = def->textureID;
        info.quadIndex = static_cast<int>(quadsOnPage[static_cast<size_t>(info.page)]++);
    }

    for (size_t p = 0; p < pages; ++p) {
        TextureAtlas* atlas = _batchNodes[p]->getTextureAtlas();
        atlas->removeAllQuads();
        if (quadsOnPage[p] > atlas->getCapacity() && !atlas->resizeCapacity(quadsOnPage[p]))
            quadsOnPage[p] = 0;
    }
    const Color4B white(255, 255, 255, 255);
    for (size_t i = 0; i < n; ++i) {
        LetterInfo& info = _letterInfos[i];
        if (info.page < 0)
            continue;
        TextureAtlas* atlas = _batchNodes[static_cast<size_t>(info.page)]->getTextureAtlas();
        if (info.quadIndex >= atlas->getCapacity()) {
            info.page = info.quadIndex = -1;
            continue;
        }
        const FontLetterDefinition* def = _fontAtlas->findLetterDefinition(_utf32Text[i]);
        Texture2D* texture = atlas->getTexture();
        const float pw = static_cast<float>(texture->getPixelsWide());
        const float ph = static_cast<float>(texture->getPixelsHigh());
        const float u0 = def->U / pw, u1 = (def->U + def->width) / pw;
        const float v0 = def->V / ph, v1 = (def->V + def->height) / ph;
        SpriteQuad& quad = atlas->getQuads()[info.quadIndex];
        const float x0 = info.x, x1 = info.x + info.width, y0 = info.y, y1 = info.y + info.height;
        quad.tl = VertexPosColorUV{Vec3(x0, y1, 0), white, Tex2F(u0, v0)};
        quad.bl = VertexPosColorUV{Vec3(x0, y0, 0), white, Tex2F(u0, v1)};
        quad.tr = VertexPosColorUV{Vec3(x1, y1, 0), white, Tex2F(u1, v0)};
        quad.br = VertexPosColorUV{Vec3(x1, y0, 0), white, Tex2F(u1, v1)};
        atlas->increaseTotalQuadsWith(1);
    }
}

// ---------------------------------------------------------------------------
// Letter sprites

void Label::dropLetterSprites()
{
    for (auto& entry : _letterSprites) {
        Sprite* sprite = entry.second;
        if (auto* batch = static_cast<LabelLetterBatch*>(sprite->getBatchNode()))
            batch->dropLetter(sprite);
    }
    _letterSprites.clear();
}

void Label::updateLetterSprites()
{
    if (_letterSprites.empty())
        return;
    const float contentScale = labelContentScale();
    const float scale = fontScale() * _shrinkScale;
    for (auto it = _letterSprites.begin(); it != _letterSprites.end();) {
        const int index = it->first;
        Sprite* sprite = it->second;
        const bool kept = static_cast<size_t>(index) < _letterInfos.size() && _letterInfos[index].page >= 0 &&
                          _batchNodes[static_cast<size_t>(_letterInfos[index].page)] == sprite->getBatchNode();
        if (!kept) {
            static_cast<LabelLetterBatch*>(sprite->getBatchNode())->dropLetter(sprite);
            it = _letterSprites.erase(it);
            continue;
        }
        const LetterInfo& info = _letterInfos[index];
        const FontLetterDefinition* def = _fontAtlas->findLetterDefinition(_utf32Text[index]);
        sprite->setTextureRect(Rect(def->U / contentScale, def->V / contentScale, def->width / contentScale,
                                    def->height / contentScale));
        sprite->setScale(scale);
        sprite->setPosition(info.x + info.width / 2, info.y + info.height / 2);
        sprite->setAtlasIndex(info.quadIndex);
        sprite->setDirty(true);
        sprite->updateTransform();
        ++it;
    }
}

Sprite* Label::getLetter(int letterIndex)
{
    if (_currentLabelType == LabelType::STRING_TEXTURE || _systemFontDirty || !_fontAtlas)
        return nullptr;
    updateContent();
    if (!_fontAtlas || letterIndex < 0 || static_cast<size_t>(letterIndex) >= _letterInfos.size())
        return nullptr;
    auto found = _letterSprites.find(letterIndex);
    if (found != _letterSprites.end())
        return found->second;
    const LetterInfo& info = _letterInfos[static_cast<size_t>(letterIndex)];
    if (info.page < 0)
        return nullptr;
    const FontLetterDefinition* def = _fontAtlas->findLetterDefinition(_utf32Text[static_cast<size_t>(letterIndex)]);
    const float contentScale = labelContentScale();
    auto* batch = static_cast<LabelLetterBatch*>(_batchNodes[static_cast<size_t>(info.page)]);
    Sprite* sprite = Sprite::createWithTexture(batch->getTexture(),
                                               Rect(def->U / contentScale, def->V / contentScale,
                                                    def->width / contentScale, def->height / contentScale));
    if (!sprite)
        return nullptr;
    batch->adoptLetter(sprite, info.quadIndex);
    sprite->setScale(fontScale() * _shrinkScale);
    sprite->setPosition(info.x + info.width / 2, info.y + info.height / 2);
    sprite->setDirty(true);
    sprite->updateTransform();
    _letterSprites[letterIndex] = sprite;
    return sprite;
}

// ---------------------------------------------------------------------------
// Drawing

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_fontAtlas) {
        bool anyQuad = false;
        for (SpriteBatchNode* batch : _batchNodes)
            anyQuad = anyQuad || batch->getTextureAtlas()->getTotalQuads() > 0;
        if (anyQuad) {
            _textTransform = transform;
            _textCommand.init(_globalZOrder, transform, flags);
            _textCommand.func = [this]() { onDrawText(_textTransform); };
            renderer->addCommand(&_textCommand);
        }
    } else {
        if (_shadowSprite)
            _shadowSprite->visit(renderer, transform, flags);
        if (_textSprite)
            _textSprite->visit(renderer, transform, flags);
    }
    if (_decorationNode)
        _decorationNode->visit(renderer, transform, flags);
}

void Label::onDrawText(const Mat4& transform)
{
    GLProgramCache* programs = GLProgramCache::getInstance();
    const float opacity = _displayedOpacity / 255.0f;
    const bool trueType = _currentLabelType == LabelType::TTF;
    const bool outlined = trueType && _fontAtlas->hasOutline();
    const bool distanceField = trueType && _fontAtlas->isDistanceFieldEnabled();

    auto setColor = [](GLProgram* program, const char* name, const Color4F& color) {
        const GLint location = program->getUniformLocationForName(name);
        if (location >= 0)
            program->setUniformLocationWith4f(location, color.r, color.g, color.b, color.a);
    };
    auto setEffectType = [](GLProgram* program, int type) {
        const GLint location = program->getUniformLocationForName("u_effectType");
        if (location >= 0)
            program->setUniformLocationWith1i(location, type);
    };
    auto drawPages = [this]() {
        for (SpriteBatchNode* batch : _batchNodes) {
            TextureAtlas* atlas = batch->getTextureAtlas();
            if (atlas->getTotalQuads() == 0)
                continue;
            GL::bindTexture2D(atlas->getTexture()->getName());
            atlas->drawQuads();
        }
    };
    auto faded = [opacity](Color4F color) {
        color.a *= opacity;
        return color;
    };

    if (_shadowEnabled) {
        GLProgram* program = programs->getGLProgram(outlined ? GLProgram::SHADER_NAME_LABEL_OUTLINE
                                                             : GLProgram::SHADER_NAME_LABEL_NORMAL);
        if (program) {
            Mat4 offset;
            Mat4::createTranslation(_shadowOffset.width, _shadowOffset.height, 0, &offset);
            program->use();
            program->setUniformsForBuiltins(transform * offset);
            if (outlined) {
                setColor(program, "u_effectColor", faded(_shadowColor4F));
                setEffectType(program, 2);
            } else {
                setColor(program, "u_textColor", faded(_shadowColor4F));
            }
            GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            drawPages();
        }
    }

    Color4F text(_textColor.r / 255.0f * _displayedColor.r / 255.0f, _textColor.g / 255.0f * _displayedColor.g / 255.0f,
                 _textColor.b / 255.0f * _displayedColor.b / 255.0f, _textColor.a / 255.0f * opacity);
    GLProgram* program = nullptr;
    if (outlined) {
        program = programs->getGLProgram(GLProgram::SHADER_NAME_LABEL_OUTLINE);
        if (!program)
            return;
        program->use();
        program->setUniformsForBuiltins(transform);
        if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
            setColor(program, "u_effectColor", faded(_effectColorF));
            setEffectType(program, 1);
            GL::blendFunc(_blendFunc.src, _blendFunc.dst);
            drawPages();
        }
        setEffectType(program, 0);
    } else if (distanceField) {
        const bool glow = _currLabelEffect == LabelEffect::GLOW;
        program = programs->getGLProgram(glow ? GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW
                                              : GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL);
        if (!program)
            return;
        program->use();
        program->setUniformsForBuiltins(transform);
        if (glow)
            setColor(program, "u_effectColor", faded(_effectColorF));
    } else {
        program = programs->getGLProgram(trueType ? GLProgram::SHADER_NAME_LABEL_NORMAL : kLabelBitmapProgram);
        if (!program)
            return;
        program->use();
        program->setUniformsForBuiltins(transform);
        if (_isOpacityModifyRGB) {
            text.r *= text.a;
            text.g *= text.a;
            text.b *= text.a;
        }
    }
    setColor(program, "u_textColor", text);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    drawPages();
}

} // namespace rook
