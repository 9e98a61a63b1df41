// A node that draws one skeleton of the skeletal animation runtime (third_party/spine): the
// region and mesh attachments of its slots, in draw order, as textured triangles through the
// renderer's batched triangles, one command for each run of slots that share texture and blend
// function. A clipping attachment clips what the slots after it draw, up to its end slot, to
// its polygon. With two-colour tint on, the same runs are drawn with the two-colour program
// instead (TwoColorTrianglesCommand). Data comes from a skeleton JSON file and an atlas text file whose
// page images are loaded through the texture cache. The skeleton's space is the node's space.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "rook/editor-support/spine/TwoColorTrianglesCommand.h"
#include "rook/renderer/TrianglesCommand.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"
#include "third_party/spine/SkeletonClipping.h"

namespace rook {
class DrawNode;
class Texture2D;
} // namespace rook

namespace spine {

class Atlas;
class Bone;
class Skeleton;
class SkeletonData;
class Slot;

class SkeletonRenderer : public rook::Node, public rook::BlendProtocol {
public:
    // Autoreleased; a node without skeleton until one of the init forms gives it data.
    static SkeletonRenderer* create();
    // Autoreleased; a node without skeleton when a file cannot be read (logged).
    static SkeletonRenderer* createWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    static SkeletonRenderer* createWithFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);

    // An atlas from its text file, with its pages' images from the texture cache (a page image
    // is named relative to the atlas file); null, logged, when the file cannot be read or is no
    // atlas.
    static std::shared_ptr<Atlas> loadAtlas(const std::string& atlasFile);

    SkeletonRenderer();
    SkeletonRenderer(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    ~SkeletonRenderer() override;

    bool init() override;
    // Sets up drawing (program, the blend function for the atlas's textures); the animation
    // node adds its animation state. Run by every init form.
    virtual void initialize();

    void initWithData(std::shared_ptr<const SkeletonData> data);
    void initWithJsonFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    void initWithJsonFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);
    // Skeleton data in its binary form (a file in another form is refused and logged).
    void initWithBinaryFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    void initWithBinaryFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);
    // Skeleton data in either form, told by the content (JSON is an object). The constructor
    // with files and createWithFile read them so.
    void initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    void initWithFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale = 1);

    // Null before data was given.
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    const std::shared_ptr<const SkeletonData>& getSkeletonData() const { return _data; }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // False for a skin the data does not have ("" for none).
    bool setSkin(const std::string& skinName);
    // False for an unknown slot or attachment ("" for none).
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    // Scales the time that animations advance by.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    // Debug drawing over the skeleton: slot outlines (blue), bones (red, their origins green),
    // and the triangle edges of what the slots draw (yellow).
    void setDebugSlotsEnabled(bool enabled) { _debugSlots = enabled; }
    bool getDebugSlotsEnabled() const { return _debugSlots; }
    void setDebugBonesEnabled(bool enabled) { _debugBones = enabled; }
    bool getDebugBonesEnabled() const { return _debugBones; }
    void setDebugMeshesEnabled(bool enabled) { _debugMeshes = enabled; }
    bool getDebugMeshesEnabled() const { return _debugMeshes; }
    // Two-colour tint: slots are drawn with their light and dark colours (the dark colour,
    // black for slots without one, is what the texture's black becomes). Off, the dark colour is
    // left out.
    void setTwoColorTint(bool enabled) { _twoColorTint = enabled; }
    bool isTwoColorTint() const { return _twoColorTint; }

    // The blend function of slots in normal blending; additive slots add with its source
    // factor. By default premultiplied (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) when the atlas's
    // textures are, else (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    void setBlendFunc(const rook::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const rook::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags) override;
    // The box around the drawn attachments, in the parent's space.
    rook::Rect getBoundingBox() const override;

protected:
    // The data and skeleton shown before initWith... replaced them stay until the calls under
    // way (see SkeletonAnimation) return.
    virtual void retire();

    std::shared_ptr<const SkeletonData> _data;
    std::unique_ptr<Skeleton> _skeleton;
    float _timeScale = 1;

private:
    // Triangles of one texture and blend function, drawn by one command: the renderer's batched
    // triangles, or with two-colour tint the two-colour command.
    struct Batch {
        rook::Texture2D* texture = nullptr;
        rook::BlendFunc blend{};
        bool twoColor = false;
        std::vector<rook::VertexPosColorUV> vertices;
        std::vector<TwoColorVertex> twoColorVertices;
        std::vector<unsigned short> indices;
        rook::TrianglesCommand command;
        TwoColorTrianglesCommand twoColorCommand;
        size_t vertexCount() const { return twoColor ? twoColorVertices.size() : vertices.size(); }
    };
    // What a slot's attachment draws.
    struct Geometry {
        rook::Texture2D* texture = nullptr;
        int vertexCount = 0;
        const unsigned short* triangles = nullptr;
        int indexCount = 0;
        int outlineCount = 0; // the first vertices, in order, outline the attachment
        float r = 1, g = 1, b = 1, a = 1; // the attachment's colour
    };
    // Fills the geometry and `vertices` (x, y, u, v per vertex, in the skeleton's space) for what
    // the slot shows; false when it draws nothing (no attachment, one of a kind not drawn, no
    // texture, or its bone is not active).
    static bool slotGeometry(const Slot& slot, Geometry& geometry, std::vector<float>& vertices);
    // The slot's clipping attachment clips from now on, unless clipping is under way.
    void startClipping(const Slot& slot);
    // Adds the slot's geometry (in _slotVertices) in its colours, clipped when clipping, to the
    // batch, or to a new batch when the batch's texture, blend function or program differ.
    void addSlot(const Slot& slot, const Geometry& geometry, Batch*& batch);
    Batch& nextBatch(rook::Texture2D* texture, const rook::BlendFunc& blend, bool twoColor);
    void drawDebug(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags);
    enum class DataForm { Json, Binary, ByContent };
    void initWithDataFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale, DataForm form);
    void initWithDataFile(const std::string& skeletonDataFile, std::shared_ptr<Atlas> atlas, float scale, DataForm form);

    bool _debugSlots = false;
    bool _debugBones = false;
    bool _debugMeshes = false;
    bool _twoColorTint = false;
    bool _premultipliedAlpha = true;
    rook::BlendFunc _blendFunc{1, 0x0303}; // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    // The batches of the frame being drawn: a node drawn twice in one frame (into a render
    // texture and on screen) keeps the vertices of both draws until they are rendered.
    std::deque<Batch> _batches;
    size_t _batchesUsed = 0;
    unsigned int _batchFrame = ~0u;
    std::vector<float> _slotVertices;
    SkeletonClipping _clipper;
    std::vector<float> _clipPolygon;
    int _clipEndSlot = -1;
    rook::DrawNode* _debugNode = nullptr;
};

} // namespace spine
