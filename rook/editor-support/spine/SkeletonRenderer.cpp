/*
 * Loads a skeleton with its atlas and draws it as batches of textured triangles. The file loaders
 * meet in initWithData, which builds the skeleton and calls initialize to choose blending and
 * shader. For each draw, slotGeometry writes a slot's vertices to a scratch buffer, and addSlot
 * clips, tints and appends them to a batch; the finished batches go to the renderer as commands.
 * Those commands point into the batches, so batch storage is reused only when the frame number
 * changes. Debug drawing and the bounding box use slotGeometry too.
 */
#include "rook/editor-support/spine/SkeletonRenderer.h"

#include <algorithm>
#include <cfloat>
#include <new>

#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/DrawNode.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/ClippingAttachment.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/RegionAttachment.h"
#include "third_party/spine/Skeleton.h"
#include "third_party/spine/SkeletonBinary.h"
#include "third_party/spine/SkeletonJson.h"

namespace spine {

namespace {

// A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 is 4.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Without mipmaps a mipmap filter falls back to its filter within one level, because GL treats a
// texture that lacks the levels its filter needs as incomplete.
GLuint glFilter(AtlasFilter filter, bool mipmaps)
{
    switch (filter) {
    case AtlasFilter::Nearest:
        return GL_NEAREST;
    case AtlasFilter::Linear:
        return GL_LINEAR;
    case AtlasFilter::MipMap:
    case AtlasFilter::MipMapLinearLinear:
        return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    case AtlasFilter::MipMapNearestNearest:
        return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    case AtlasFilter::MipMapLinearNearest:
        return mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
    case AtlasFilter::MipMapNearestLinear:
        return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    }
    return GL_LINEAR;
}

// Page images through the engine's texture cache, each texture retained by its page.
class EngineTextureLoader : public TextureLoader {
public:
    // On failure the page gets no texture, and slotGeometry then refuses the slots that use it.
    void load(AtlasPage& page, const std::string& path) override
    {
        rook::Texture2D* texture = rook::Director::getInstance()->getTextureCache()->addImage(path);
        if (!texture) {
            rook::log("spine: atlas page '%s' could not be loaded", path.c_str());
            return;
        }
        // Balanced by the release in unload; the texture cache alone might let the texture go
        // while the page still points to it.
        texture->retain();
        // GL ES 2 repeats and builds mipmaps for power-of-two textures only.
        const bool pot = isPowerOfTwo(texture->getPixelsWide()) && isPowerOfTwo(texture->getPixelsHigh());
        // Both sides must be powers of two: 512x256 qualifies, 512x300 does not and is filtered
        // without mipmaps.
        const bool mipmaps = pot && page.minFilter != AtlasFilter::Nearest && page.minFilter != AtlasFilter::Linear;
        if (mipmaps)
            texture->generateMipmap();
        const GLuint repeatU = pot && page.wrapU == AtlasWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        const GLuint repeatV = pot && page.wrapV == AtlasWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Mipmaps are refused for the second filter because GL accepts only nearest or linear for
        // magnification.
        texture->setTexParameters({glFilter(page.minFilter, mipmaps), glFilter(page.magFilter, false), repeatU, repeatV});
        // If either size is missing from the atlas, both are taken from the texture.
        if (page.width <= 0 || page.height <= 0) {
            page.width = texture->getPixelsWide();
            page.height = texture->getPixelsHigh();
        }
        page.rendererObject = texture;
    }

    void unload(void* rendererObject) override { static_cast<rook::Texture2D*>(rendererObject)->release(); }
};

} // namespace

std::shared_ptr<Atlas> SkeletonRenderer::loadAtlas(const std::string& atlasFile)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(atlasFile);
    const std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    if (text.empty()) {
        rook::log("spine: atlas file '%s' could not be read", atlasFile.c_str());
        return nullptr;
    }
    // The directory keeps its slash, so "a/b/hero.atlas" gives "a/b/"; a path without a slash
    // gives an empty directory.
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string error;
    std::shared_ptr<Atlas> atlas = Atlas::parse(text, directory, std::make_shared<EngineTextureLoader>(), &error);
    if (!atlas)
        rook::log("spine: atlas file '%s': %s", atlasFile.c_str(), error.c_str());
    return atlas;
}

SkeletonRenderer* SkeletonRenderer::create()
{
    auto* node = new (std::nothrow) SkeletonRenderer();
    if (!node || !node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    auto* node = new (std::nothrow) SkeletonRenderer(skeletonDataFile, atlasFile, scale);
    if (node)
        node->autorelease();
    return node;
}

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    auto* node = new (std::nothrow) SkeletonRenderer();
    if (!node)
        return nullptr;
    node->initWithFile(skeletonDataFile, std::move(atlas), scale);
    node->autorelease();
    return node;
}

SkeletonRenderer::SkeletonRenderer() = default;

// Virtual calls made from here reach this class's own retire and initialize, not the overrides of
// a derived class. A subclass that needs its overrides must load after construction.
SkeletonRenderer::SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    initWithFile(skeletonDataFile, atlasFile, scale);
}

SkeletonRenderer::~SkeletonRenderer()
{
    // The debug node exists only once drawDebug has made and retained it.
    if (_debugNode)
        _debugNode->release();
}

bool SkeletonRenderer::init()
{
    if (!Node::init())
        return false;
    initialize();
    return true;
}

// One alpha setting serves the whole node: that of the first page that has a texture. Pages of one
// atlas are thus expected to store alpha the same way. With no texture at all, premultiplied alpha
// is assumed.
void SkeletonRenderer::initialize()
{
    _premultipliedAlpha = true;
    if (_data && _data->atlas)
        for (const auto& page : _data->atlas->getPages())
            if (page->rendererObject) {
                _premultipliedAlpha = static_cast<rook::Texture2D*>(page->rendererObject)->hasPremultipliedAlpha();
                break;
            }
    // Set again whenever data is given, which replaces the blend function the node had.
    _blendFunc = _premultipliedAlpha ? rook::BlendFunc::ALPHA_PREMULTIPLIED : rook::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    setGLProgramState(rook::GLProgramState::getOrCreateWithGLProgramName(rook::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

// A hook for subclasses that must keep the old skeleton alive; nothing here holds on to it.
void SkeletonRenderer::retire() {}

// The order matters: retire sees the old skeleton before it is replaced, and initialize runs last
// because overrides build on the new _data. Null data is allowed and leaves the node with no
// skeleton, so draw does nothing.
void SkeletonRenderer::initWithData(std::shared_ptr<const SkeletonData> data)
{
    retire();
    _data = std::move(data);
    _skeleton = _data ? std::make_unique<Skeleton>(_data) : nullptr;
    // Gives the bones world positions at once, so that the node can be drawn or measured before
    // its first update.
    if (_skeleton)
        _skeleton->updateWorldTransform();
    initialize();
}

void SkeletonRenderer::initWithJsonFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    initWithDataFile(skeletonDataFile, atlasFile, scale, DataForm::Json);
}

void SkeletonRenderer::initWithJsonFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    initWithDataFile(skeletonDataFile, std::move(atlas), scale, DataForm::Json);
}

void SkeletonRenderer::initWithBinaryFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    initWithDataFile(skeletonDataFile, atlasFile, scale, DataForm::Binary);
}

void SkeletonRenderer::initWithBinaryFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    initWithDataFile(skeletonDataFile, std::move(atlas), scale, DataForm::Binary);
}

void SkeletonRenderer::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale)
{
    initWithDataFile(skeletonDataFile, atlasFile, scale, DataForm::ByContent);
}

void SkeletonRenderer::initWithFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale)
{
    initWithDataFile(skeletonDataFile, std::move(atlas), scale, DataForm::ByContent);
}

void SkeletonRenderer::initWithDataFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale, DataForm form)
{
    // When the atlas fails, which loadAtlas has logged, the node keeps whatever skeleton it had.
    std::shared_ptr<Atlas> atlas = loadAtlas(atlasFile);
    if (atlas)
        initWithDataFile(skeletonDataFile, std::move(atlas), scale, form);
}

// Everything is read and checked before initWithData is called, so each failure returns with the
// node's earlier skeleton and data untouched.
void SkeletonRenderer::initWithDataFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale, DataForm form)
{
    rook::FileUtils* files = rook::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(skeletonDataFile);
    const std::string bytes = path.empty() ? std::string() : files->getStringFromFile(path);
    if (bytes.empty()) {
        rook::log("spine: skeleton data file '%s' could not be read", skeletonDataFile.c_str());
        return;
    }
    if (form == DataForm::ByContent) {
        // The JSON form is an object; the binary form starts with the length of a string.
        const size_t first = bytes.find_first_not_of(" \t\r\n");
        // Leading blanks are skipped, so "\n {" counts as JSON. A file of nothing but blanks goes
        // to the binary reader.
        form = first != std::string::npos && bytes[first] == '{' ? DataForm::Json : DataForm::Binary;
    }
    std::shared_ptr<SkeletonData> data;
    std::string error;
    std::vector<std::string> warnings;
    if (form == DataForm::Json) {
        SkeletonJson json(std::move(atlas));
        // Must be set before reading, since the reader applies it to the values as it reads them.
        json.scale = scale;
        data = json.readSkeletonData(bytes);
        // Error and warnings are copied out because the reader ends with this block.
        error = json.getError();
        warnings = json.getWarnings();
    } else {
        SkeletonBinary binary(std::move(atlas));
        binary.scale = scale;
        data = binary.readSkeletonData(bytes);
        error = binary.getError();
        warnings = binary.getWarnings();
    }
    if (!data) {
        rook::log("spine: skeleton data file '%s': %s", skeletonDataFile.c_str(), error.c_str());
        return;
    }
    // Warnings are logged but do not stop the skeleton from being used.
    for (const std::string& warning : warnings)
        rook::log("spine: skeleton data file '%s': %s", skeletonDataFile.c_str(), warning.c_str());
    initWithData(std::move(data));
}

// The lookups and setters from here on accept a node without a skeleton: they return null or
// false, or do nothing.
Bone* SkeletonRenderer::findBone(const std::string& name) const { return _skeleton ? _skeleton->findBone(name) : nullptr; }

Slot* SkeletonRenderer::findSlot(const std::string& name) const { return _skeleton ? _skeleton->findSlot(name) : nullptr; }

bool SkeletonRenderer::setSkin(const std::string& skinName) { return _skeleton && _skeleton->setSkin(skinName); }

bool SkeletonRenderer::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

void SkeletonRenderer::setToSetupPose()
{
    if (_skeleton)
        _skeleton->setToSetupPose();
}

void SkeletonRenderer::setBonesToSetupPose()
{
    if (_skeleton)
        _skeleton->setBonesToSetupPose();
}

void SkeletonRenderer::setSlotsToSetupPose()
{
    if (_skeleton)
        _skeleton->setSlotsToSetupPose();
}

// Call this after moving bones by hand: draw uses the world transforms as they stand and does not
// recompute them.
void SkeletonRenderer::updateWorldTransform()
{
    if (_skeleton)
        _skeleton->updateWorldTransform();
}

namespace {

// Splits the four corners along the diagonal from 0 to 2, into triangles 0-1-2 and 2-3-0.
const unsigned short kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

rook::BlendFunc blendFor(BlendMode mode, const rook::BlendFunc& normal)
{
    switch (mode) {
    case BlendMode::Normal:
        break;
    case BlendMode::Additive:
        // Keeps the normal source factor, so additive slots follow the alpha form that initialize
        // found.
        return {normal.src, GL_ONE};
    case BlendMode::Multiply:
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case BlendMode::Screen:
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    }
    return normal;
}

} // namespace

// Takes the next free batch, or adds one. Cleared vectors keep their capacity, so a steady
// skeleton soon stops allocating. Batches already handed out this frame must stay where they are
// when _batches grows, because queued commands are addressed inside them.
SkeletonRenderer::Batch& SkeletonRenderer::nextBatch(rook::Texture2D* texture, const rook::BlendFunc& blend, bool twoColor)
{
    if (_batchesUsed == _batches.size())
        _batches.emplace_back();
    Batch& batch = _batches[_batchesUsed++];
    batch.texture = texture;
    batch.blend = blend;
    batch.twoColor = twoColor;
    batch.vertices.clear();
    batch.twoColorVertices.clear();
    batch.indices.clear();
    return batch;
}

// Writes four floats per vertex, x, y, u, v, and describes them in `geometry`. The triangle
// pointer refers to the attachment's own array or the constant quad, so it is valid only as long
// as they are. On false both outputs may be half written and must not be used.
bool SkeletonRenderer::slotGeometry(const Slot& slot, Geometry& geometry, std::vector<float>& vertices)
{
    const Attachment* attachment = slot.attachment;
    if (!attachment || !slot.bone.active)
        return false;
    const AtlasRegion* region = nullptr;
    const float* uvs = nullptr;
    if (attachment->getType() == AttachmentType::Region) {
        const auto* quad = static_cast<const RegionAttachment*>(attachment);
        region = quad->getRegion();
        geometry.vertexCount = geometry.outlineCount = 4;
        geometry.triangles = kQuadTriangles;
        geometry.indexCount = 6;
        vertices.resize(16);
        // Offset 0 and stride 4 put the positions at floats 0, 4, 8 and 12 and leave two free
        // places after each pair for the texture coordinates.
        quad->computeWorldVertices(slot.bone, vertices.data(), 0, 4);
        uvs = quad->getUVs();
    } else if (attachment->getType() == AttachmentType::Mesh) {
        const auto* mesh = static_cast<const MeshAttachment*>(attachment);
        region = mesh->getRegion();
        // The length counts floats, two per vertex: 24 means 12 vertices, which need 24 texture
        // coordinates and 48 floats of output. More than 0xFFFF vertices could not share one batch
        // with 16-bit indices.
        const int count = mesh->worldVerticesLength / 2;
        if (count <= 0 || count > 0xFFFF || mesh->getUVs().size() < static_cast<size_t>(2 * count))
            return false;
        // Indices past the vertices would have the renderer read past them.
        for (unsigned short index : mesh->triangles)
            if (index >= count)
                return false;
        geometry.vertexCount = count;
        // Clamped so that the debug outline cannot run past the vertices, whatever hull length the
        // data gives.
        geometry.outlineCount = std::clamp(mesh->hullLength / 2, 0, count);
        geometry.triangles = mesh->triangles.data();
        geometry.indexCount = static_cast<int>(mesh->triangles.size());
        vertices.resize(static_cast<size_t>(4 * count));
        mesh->computeWorldVertices(slot, 0, mesh->worldVerticesLength, vertices.data(), 0, 4);
        uvs = mesh->getUVs().data();
    } else {
        return false;
    }
    // Without a texture there is nothing to draw, so such a slot is also left out of the bounding
    // box and the debug lines.
    if (!region || !region->page || !region->page->rendererObject)
        return false;
    geometry.texture = static_cast<rook::Texture2D*>(region->page->rendererObject);
    geometry.r = attachment->r, geometry.g = attachment->g, geometry.b = attachment->b, geometry.a = attachment->a;
    // Fills the gaps left above: for vertex 1, uvs[2] and uvs[3] go to floats 6 and 7.
    for (int i = 0; i < geometry.vertexCount; ++i)
        vertices[static_cast<size_t>(4 * i + 2)] = uvs[2 * i], vertices[static_cast<size_t>(4 * i + 3)] = uvs[2 * i + 1];
    return true;
}

// The slot must hold a clipping attachment; draw has checked that. While one clipping runs another
// is ignored, so they do not nest, and fewer than 6 floats, or three points, make no polygon.
void SkeletonRenderer::startClipping(const Slot& slot)
{
    const auto& clip = static_cast<const ClippingAttachment&>(*slot.attachment);
    if (_clipper.isClipping() || clip.worldVerticesLength < 6)
        return;
    _clipPolygon.resize(static_cast<size_t>(clip.worldVerticesLength));
    clip.computeWorldVertices(slot, _clipPolygon.data());
    // The end slot is recorded only if the clipper took the polygon, so a refused one leaves the
    // following slots unclipped.
    if (_clipper.clipStart(_clipPolygon.data(), clip.worldVerticesLength / 2))
        _clipEndSlot = clip.endSlot;
}

void SkeletonRenderer::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    if (!_skeleton || !getGLProgramState())
        return;
    const unsigned int frame = rook::Director::getInstance()->getTotalFrames();
    // The node may be drawn more than once in a frame, and the earlier commands still point to
    // their batches. If the first draw used two, the second starts at index 2 instead of
    // overwriting them.
    if (frame != _batchFrame) {
        _batchFrame = frame;
        _batchesUsed = 0;
    }
    const size_t firstBatch = _batchesUsed;
    // Starts as null, so a draw never appends to a batch of an earlier one, whose command has its
    // own transform.
    Batch* batch = nullptr;
    Geometry geometry;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        // A clipping attachment clips the slots after it up to its end slot, that one included;
        // its own slot never ends a clipping.
        if (slot->attachment && slot->attachment->getType() == AttachmentType::Clipping && slot->bone.active) {
            startClipping(*slot);
            continue;
        }
        // A slot that cannot be drawn still goes on to the test below, since it may be the one
        // that ends the clipping.
        if (slotGeometry(*slot, geometry, _slotVertices))
            addSlot(*slot, geometry, batch);
        if (_clipper.isClipping() && slot->data.index == _clipEndSlot)
            _clipper.clipEnd();
    }
    // Ends a clipping whose end slot did not come up in the draw order, so it does not leak into
    // the next draw.
    _clipper.clipEnd();

    // Commands are set up only after all slots are added: appending can move a vector's storage,
    // and the commands take raw pointers to it.
    for (size_t i = firstBatch; i < _batchesUsed; ++i) {
        Batch& b = _batches[i];
        const int indexCount = static_cast<int>(b.indices.size());
        if (b.twoColor) {
            b.twoColorCommand.init(_globalZOrder, b.texture, b.blend, b.twoColorVertices.data(),
                                   static_cast<int>(b.twoColorVertices.size()), b.indices.data(), indexCount, transform, flags);
            renderer->addCommand(&b.twoColorCommand);
            continue;
        }
        rook::TriangleData triangles;
        triangles.verts = b.vertices.data();
        triangles.indices = b.indices.data();
        triangles.vertCount = static_cast<int>(b.vertices.size());
        triangles.indexCount = indexCount;
        b.command.init(_globalZOrder, b.texture, getGLProgramState(), b.blend, triangles, transform, flags);
        renderer->addCommand(&b.command);
    }
    if (_debugSlots || _debugBones || _debugMeshes)
        drawDebug(renderer, transform, flags);
}

// Appends one visible slot to the batch. `batch` is passed by reference so that the caller's
// current batch changes along with it.
void SkeletonRenderer::addSlot(const Slot& slot, const Geometry& geometry, Batch*& batch)
{
    const Skeleton& skeleton = *_skeleton;
    const rook::Color3B& tint = getDisplayedColor();
    // The colour parts run from 0 to 1 and the node's opacity from 0 to 255: a slot alpha of 0.5
    // with opacity 102 and the rest at 1 gives 0.2.
    const float alpha = skeleton.a * slot.a * geometry.a * getDisplayedOpacity() / 255.0f;
    if (alpha <= 0)
        return;
    float r = skeleton.r * slot.r * geometry.r * tint.r / 255.0f;
    float g = skeleton.g * slot.g * geometry.g * tint.g / 255.0f;
    float b = skeleton.b * slot.b * geometry.b * tint.b / 255.0f;
    // The dark colour's alpha tells the two-colour program how the texture is stored.
    float darkR = slot.darkR, darkG = slot.darkG, darkB = slot.darkB;
    if (!slot.hasDarkColor())
        darkR = darkG = darkB = 0;
    const float darkA = _premultipliedAlpha ? 1 : 0;
    // Premultiplied textures need colours scaled by alpha as well, so red 1 at alpha 0.5 becomes
    // 0.5. darkA is left alone, being a marker and not an opacity.
    if (_premultipliedAlpha) {
        r *= alpha, g *= alpha, b *= alpha;
        darkR *= alpha, darkG *= alpha, darkB *= alpha;
    }
    const rook::Color4B light(rook::unitToByte(r), rook::unitToByte(g), rook::unitToByte(b), rook::unitToByte(alpha));
    const rook::Color4B dark(rook::unitToByte(darkR), rook::unitToByte(darkG), rook::unitToByte(darkB), rook::unitToByte(darkA));

    const float* vertices = _slotVertices.data();
    int vertexCount = geometry.vertexCount;
    const unsigned short* triangles = geometry.triangles;
    int indexCount = geometry.indexCount;
    // Clipping can change both counts, so vertices and triangles are taken together from the
    // clipper, in the same four-float layout. The pointers lead into the clipper's own buffers,
    // and the loops below copy from them before the next slot is clipped.
    if (_clipper.isClipping()) {
        _clipper.clipTriangles(vertices, vertexCount, 4, triangles, indexCount);
        vertices = _clipper.getClippedVertices().data();
        vertexCount = _clipper.getClippedVertexCount();
        triangles = _clipper.getClippedTriangles().data();
        indexCount = static_cast<int>(_clipper.getClippedTriangles().size());
    }
    // A slot clipped away completely ends here, before a batch could be opened for it and left
    // empty.
    if (vertexCount <= 0 || indexCount <= 0)
        return;

    // Chosen for the whole node and not per slot, so slots without a dark colour do not break up
    // the batches.
    const bool twoColor = _twoColorTint;
    const rook::BlendFunc blend = blendFor(slot.data.blendMode, _blendFunc);
    // Only the current batch is considered, because going back to an earlier one would change the
    // draw order. A new one starts when texture, blending or vertex form differs, or when 16-bit
    // indices would not reach: 65000 vertices plus 600 exceed 65535.
    if (!batch || batch->texture != geometry.texture || batch->blend.src != blend.src || batch->blend.dst != blend.dst ||
        batch->twoColor != twoColor || batch->vertexCount() + static_cast<size_t>(vertexCount) > 0xFFFF)
        batch = &nextBatch(geometry.texture, blend, twoColor);
    // Taken before the vertices are added, to shift the slot's indices: in a batch that holds 4
    // vertices, a quad's 0, 1, 2, 2, 3, 0 become 4, 5, 6, 6, 7, 4.
    const size_t base = batch->vertexCount();
    for (int i = 0; i < vertexCount; ++i) {
        const float* v = vertices + 4 * i;
        if (twoColor)
            batch->twoColorVertices.push_back({rook::Vec3(v[0], v[1], 0), light, rook::Tex2F(v[2], v[3]), dark});
        else
            batch->vertices.push_back({rook::Vec3(v[0], v[1], 0), light, rook::Tex2F(v[2], v[3])});
    }
    for (int i = 0; i < indexCount; ++i)
        batch->indices.push_back(static_cast<unsigned short>(base + triangles[i]));
}

// Draws the slots unclipped and regardless of their alpha, so the lines also show shapes that are
// cut or invisible on screen.
void SkeletonRenderer::drawDebug(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    if (!_debugNode) {
        _debugNode = rook::DrawNode::create();
        if (!_debugNode)
            return;
        // Kept across frames and released in the destructor.
        _debugNode->retain();
    }
    // Drops the lines of the previous draw, which would otherwise pile up.
    _debugNode->clear();
    Geometry geometry;
    // Reads the shared scratch buffer, so it is valid only for the slot that slotGeometry filled
    // last.
    const auto point = [this](int index) {
        const float* v = &_slotVertices[static_cast<size_t>(4 * index)];
        return rook::Vec2(v[0], v[1]);
    };
    std::vector<rook::Vec2> outline;
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        if (!slotGeometry(*slot, geometry, _slotVertices))
            continue;
        if (_debugSlots && geometry.outlineCount >= 2) {
            outline.clear();
            for (int i = 0; i < geometry.outlineCount; ++i)
                outline.push_back(point(i));
            _debugNode->drawPoly(outline.data(), static_cast<unsigned int>(outline.size()), true, rook::Color4F(0, 0, 1, 1));
        }
        if (_debugMeshes) {
            // The bound skips an incomplete last triangle: 7 indices give the triangles at 0 and
            // 3, and the seventh is ignored.
            for (int t = 0; t + 2 < geometry.indexCount; t += 3) {
                const rook::Vec2 corners[3] = {point(geometry.triangles[t]), point(geometry.triangles[t + 1]), point(geometry.triangles[t + 2])};
                _debugNode->drawPoly(corners, 3, true, rook::Color4F(1, 1, 0, 1));
            }
        }
    }
    if (_debugBones) {
        for (const auto& bone : _skeleton->getBones()) {
            if (!bone->active)
                continue;
            const rook::Vec2 origin(bone->worldX, bone->worldY);
            const float length = bone->data.length;
            // The bone's tip is the local point (length, 0) taken through its world matrix. With
            // length 10, a = 0 and c = 1 the line ends 10 units above the origin.
            _debugNode->drawLine(origin, rook::Vec2(origin.x + length * bone->a, origin.y + length * bone->c), rook::Color4F(1, 0, 0, 1));
            _debugNode->drawDot(origin, 3, rook::Color4F(0, 1, 0, 1));
        }
    }
    _debugNode->draw(renderer, transform, flags);
}

// Measures the current pose in the parent's space. Clipping and alpha are not considered, so
// hidden parts count as well. It uses its own vertex buffer, leaving the one that draw shares
// untouched.
rook::Rect SkeletonRenderer::getBoundingBox() const
{
    // The limits start inside out, so the first vertex sets all four, and minX stays above maxX if
    // there is none.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    if (_skeleton) {
        Geometry geometry;
        std::vector<float> vertices;
        for (const Slot* slot : _skeleton->getDrawOrder()) {
            if (!slotGeometry(*slot, geometry, vertices))
                continue;
            for (int i = 0; i < geometry.vertexCount; ++i) {
                const float x = vertices[static_cast<size_t>(4 * i)], y = vertices[static_cast<size_t>(4 * i + 1)];
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    // With nothing to measure the result is an empty rectangle at the node's origin, not one made
    // from the FLT_MAX limits.
    if (minX > maxX)
        return rook::RectApplyAffineTransform(rook::Rect(0, 0, 0, 0), getNodeToParentAffineTransform());
    return rook::RectApplyAffineTransform(rook::Rect(minX, minY, maxX - minX, maxY - minY), getNodeToParentAffineTransform());
}

} // namespace spine
