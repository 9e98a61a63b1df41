/*
 * Checks and stores the records that a reader of skeleton data hands over, so that indices kept in
 * them stay within the data read so far. Names are mapped to indices per kind as records arrive,
 * and later records look them up, so a record must be named before others refer to it. A failed
 * step leaves its reason in the shared error string and returns false, which callers pass on.
 * Linked meshes are queued while skins are read and joined afterwards in one pass, since a parent
 * may arrive later than its child.
 */
#include "third_party/spine/SkeletonLoader.h"

#include <unordered_map>

#include "third_party/spine/Atlas.h"
#include "third_party/spine/MeshAttachment.h"
#include "third_party/spine/PathAttachment.h"
#include "third_party/spine/SkeletonData.h"

namespace spine {

namespace {
// Indexed by Kind, so the order here must follow the enum's.
const char* const kKindNames[SkeletonLoader::kKinds] = {"bone",  "slot", "ik constraint", "transform constraint", "path constraint",
                                                        "skin",  "event", "animation"};
} // namespace

// Keeps references to the data, the error and the warnings, which must therefore outlive the
// loader; the atlas may be null. As an example of the copy limit, 1000 bytes of data allow 64 *
// 1000 + 1048576 = 1112576 bytes of copied strings.
SkeletonLoader::SkeletonLoader(SkeletonData& data, const Atlas* atlas, float scale, size_t dataSize, std::string& error,
                               std::vector<std::string>& warnings)
    : data(data), scale(scale), _atlas(atlas), _copyLimit(64 * dataSize + (1 << 20)), _error(error), _warnings(warnings)
{
}

bool SkeletonLoader::copyString(const std::string& from, std::string& to)
{
    // The size is counted before the copy is made, and the total is not taken back on failure, so
    // once the limit is passed later copies fail too.
    _copied += from.size();
    if (_copied > _copyLimit)
        return fail("strings copied from elsewhere in the data add up to more than it could hold");
    to = from;
    return true;
}

bool SkeletonLoader::fail(const std::string& why)
{
    // A later failure replaces an earlier reason. The constant false lets a check end with "return
    // fail(...)".
    _error = why;
    return false;
}

void SkeletonLoader::warn(const std::string& what)
{
    // The first few kinds of what was left out are named, then only that there was more.
    constexpr size_t kNamed = 16;
    // Repeats are dropped before counting, so the limit applies to different messages. Starting
    // from an empty list, the 17th different one adds the closing line, and the size of 17 then
    // matches neither branch below.
    if (std::find(_warnings.begin(), _warnings.end(), what) != _warnings.end())
        return;
    if (_warnings.size() < kNamed)
        _warnings.push_back(what);
    else if (_warnings.size() == kNamed)
        _warnings.push_back("more parts are left out");
}

int SkeletonLoader::find(Kind kind, const std::string& name) const
{
    auto it = _names[kind].find(name);
    return it == _names[kind].end() ? -1 : it->second;
}

bool SkeletonLoader::name(Kind kind, const std::string& name, int index)
{
    if (name.empty())
        return fail(std::string("a ") + kKindNames[kind] + " has no name");
    // emplace leaves an existing entry alone, so the first record keeps its index when a name
    // repeats. Each kind has its own map: a bone and a slot may share a name.
    if (!_names[kind].emplace(name, index).second)
        return fail(std::string(kKindNames[kind]) + " '" + name + "' appears twice");
    return true;
}

bool SkeletonLoader::checkBone(const BoneData& bone)
{
    // A parent of -1 marks a bone without one. Requiring parent < index rules out cycles and lets
    // one pass in index order meet parents before their children: bone 3 may have parent 0, 1 or
    // 2.
    if (bone.parent < -1 || bone.parent >= bone.index)
        return fail("the parent of bone '" + bone.name + "' does not come before it");
    return true;
}

bool SkeletonLoader::checkConstraint(const ConstraintData& constraint, const char* kind, int target, size_t targetCount)
{
    const std::string what = std::string(kind) + " constraint '" + constraint.name + "'";
    if (constraint.bones.empty())
        return fail(what + " constrains no bone");
    for (int bone : constraint.bones)
        if (bone < 0 || static_cast<size_t>(bone) >= data.bones.size())
            return fail(what + " names a bone that is not there");
    // The caller picks the range through targetCount, as a target can be a bone or a slot; -1,
    // which find() gives for an unknown name, fails here as well.
    if (target < 0 || static_cast<size_t>(target) >= targetCount)
        return fail(what + " has no target");
    return true;
}

bool SkeletonLoader::checkIkConstraint(const IkConstraintData& constraint)
{
    // Must come first: the parent test below uses the constraint's bones as indices into
    // data.bones.
    if (!checkConstraint(constraint, "ik", constraint.target, data.bones.size()))
        return false;
    const std::string what = "ik constraint '" + constraint.name + "'";
    if (constraint.bones.size() > 2)
        return fail(what + " constrains more than two bones");
    if (constraint.bones.size() == 2 && data.bones[static_cast<size_t>(constraint.bones[1])].parent != constraint.bones[0])
        return fail(what + ": its second bone is not a child of its first");
    return true;
}

bool SkeletonLoader::checkVertices(const VertexAttachment& attachment)
{
    // The bone count is passed so that the weights' bone indices can be held against the bones
    // read so far; bones have to be loaded before attachments.
    if (!attachment.isConsistent(static_cast<int>(data.bones.size())))
        return fail("the vertices of attachment '" + attachment.getName() + "' do not match its vertex count");
    return true;
}

bool SkeletonLoader::checkMesh(const MeshAttachment& mesh)
{
    const std::string what = "mesh '" + mesh.getName() + "'";
    // worldVerticesLength counts floats, two per vertex. A mesh of 4 vertices has length 8, needs
    // 8 UV values, and its triangles and edges may use indices 0 to 3.
    const int vertexCount = mesh.worldVerticesLength / 2;
    if (mesh.regionUVs.size() != static_cast<size_t>(mesh.worldVerticesLength))
        return fail(what + " has not one UV pair per vertex");
    if (mesh.triangles.size() % 3 != 0)
        return fail(what + " has an incomplete triangle");
    for (unsigned short index : mesh.triangles)
        if (index >= vertexCount)
            return fail(what + " has a triangle past its vertices");
    for (unsigned short index : mesh.edges)
        if (index >= vertexCount)
            return fail(what + " has an edge past its vertices");
    // The hull length is compared in floats like worldVerticesLength, not in vertices.
    if (mesh.hullLength < 0 || mesh.hullLength > mesh.worldVerticesLength)
        return fail(what + " has a hull longer than its vertices (or shorter than none)");
    return checkVertices(mesh);
}

bool SkeletonLoader::checkPath(const PathAttachment& path)
{
    // Curves of three vertices each: a control point before the point, the point, one after.
    if (path.worldVerticesLength % 6 != 0)
        return fail("path '" + path.getName() + "' has a vertex count that is not a multiple of 3");
    // Six floats make one curve, so 12 vertices give a length of 24 and need 4 curve lengths.
    if (path.lengths.size() != static_cast<size_t>(path.worldVerticesLength / 6))
        return fail("path '" + path.getName() + "' has not one length per curve");
    return checkVertices(path);
}

bool SkeletonLoader::findRegion(const std::string& path, const AtlasRegion** region)
{
    *region = nullptr;
    // Without an atlas this succeeds with a null region, so callers must expect null even after
    // true.
    if (!_atlas)
        return true;
    *region = _atlas->findRegion(path);
    // fail() runs only when the lookup gave null; otherwise the result is true.
    return *region || fail("region '" + path + "' is not in the atlas");
}

bool SkeletonLoader::setVertices(VertexAttachment& attachment, const std::vector<float>& values, int vertexCount)
{
    const std::string what = "the vertices of attachment '" + attachment.getName() + "'";
    // Dividing the size instead of doubling the count avoids overflow for a huge vertexCount.
    if (vertexCount < 0 || static_cast<size_t>(vertexCount) > values.size() / 2)
        return fail(what + " are fewer than its vertex count");
    attachment.worldVerticesLength = vertexCount * 2;
    attachment.bones.clear();
    attachment.vertices.clear();
    // The number of values alone tells the two layouts apart: exactly two per vertex means
    // unweighted, and bones then stays empty.
    if (values.size() == static_cast<size_t>(vertexCount) * 2) {
        attachment.vertices.reserve(values.size());
        for (float value : values)
            attachment.vertices.push_back(value * scale);
        return true;
    }
    for (size_t i = 0; i < values.size();) {
        const float count = values[i++];
        // The negated comparison also turns away NaN, which must not reach the cast to int. Each
        // bone takes 4 values, so with 8 values left a count of up to 2 passes; this keeps the
        // inner loop within the array.
        if (!(count >= 0) || count > static_cast<float>((values.size() - i) / 4))
            return fail(what + " hold a bone count past their end");
        attachment.bones.push_back(static_cast<int>(count));
        for (int k = 0; k < static_cast<int>(count); ++k, i += 4) {
            const float bone = values[i];
            if (!(bone >= 0) || bone >= static_cast<float>(data.bones.size()))
                return fail(what + " name a bone that is not there");
            // Bones and vertices are split here: the values 1, 0, 5, 6, 1 at scale 2 add 1, 0 to
            // bones and 10, 12, 1 to vertices. The weight is not a length and stays unscaled.
            attachment.bones.push_back(static_cast<int>(bone));
            attachment.vertices.push_back(values[i + 1] * scale);
            attachment.vertices.push_back(values[i + 2] * scale);
            attachment.vertices.push_back(values[i + 3]);
        }
    }
    // The loop stops at the end of the values without counting vertices, so whether their number
    // fits vertexCount is left to this check.
    return checkVertices(attachment);
}

bool SkeletonLoader::addAttachment(Skin& skin, int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment)
{
    // Tested first because Skin::addAttachment would replace the attachment already under that
    // key.
    if (skin.getAttachment(slotIndex, key))
        return fail("attachment '" + key + "' appears twice in slot '" + data.slots[static_cast<size_t>(slotIndex)].name + "' of skin '" +
                    skin.getName() + "'");
    skin.addAttachment(slotIndex, key, std::move(attachment));
    return true;
}

void SkeletonLoader::addLinkedMesh(MeshAttachment* mesh, const std::string& skin, int slotIndex, const std::string& parent,
                                   bool inheritDeform)
{
    // The mesh is not owned here, so it must stay alive until linkMeshes() has run.
    _linkedMeshes.push_back({mesh, skin, slotIndex, parent, inheritDeform});
}

bool SkeletonLoader::findParent(const LinkedMesh& linked, const MeshAttachment** parentMesh)
{
    const int skinIndex = linked.skin.empty() ? -1 : find(SkinName, linked.skin);
    // An empty skin name selects the default skin, which may be null; an unknown name gives null
    // too, and both fail below.
    const Skin* skin = linked.skin.empty() ? data.defaultSkin : skinIndex >= 0 ? data.skins[static_cast<size_t>(skinIndex)].get() : nullptr;
    if (!skin)
        return fail("skin '" + linked.skin + "' of linked mesh '" + linked.mesh->getName() + "' is not there");
    const Attachment* parent = skin->getAttachment(linked.slotIndex, linked.parent);
    // The type is tested before the cast below, and a mesh naming itself is refused here; longer
    // cycles are found in linkMeshes().
    if (!parent || parent->getType() != AttachmentType::Mesh || parent == linked.mesh)
        return fail("parent mesh '" + linked.parent + "' of linked mesh '" + linked.mesh->getName() + "' is not there");
    *parentMesh = static_cast<const MeshAttachment*>(parent);
    return true;
}

bool SkeletonLoader::linkMeshes()
{
    // A linked mesh's parent may itself be linked: each chain of linked meshes is followed up to
    // a plain mesh (or one joined already) and joined from there down, every mesh once.
    std::vector<LinkedMesh> pending;
    // Takes the queue over, leaving it empty, so a second call does not join the same meshes
    // again.
    pending.swap(_linkedMeshes);
    std::unordered_map<const MeshAttachment*, size_t> pendingIndex;
    for (size_t i = 0; i < pending.size(); ++i)
        pendingIndex.emplace(pending[i].mesh, i);
    enum State : char { Waiting, Followed, Joined };
    std::vector<State> state(pending.size(), Waiting);
    std::vector<const MeshAttachment*> parents(pending.size(), nullptr);
    std::vector<size_t> chain;
    for (size_t start = 0; start < pending.size(); ++start) {
        chain.clear();
        // With A linked to B and B to the plain mesh C, starting at A gives the chain A, B and
        // stops at C. A later start at B finds it joined and does nothing.
        for (size_t i = start; state[i] == Waiting;) {
            state[i] = Followed;
            chain.push_back(i);
            if (!findParent(pending[i], &parents[i]))
                return false;
            auto it = pendingIndex.find(parents[i]);
            if (it == pendingIndex.end())
                break;
            i = it->second;
            // Chains of earlier starts are Joined by now, so Followed means that this mesh is
            // already in the current chain.
            if (state[i] == Followed)
                return fail("linked mesh '" + pending[i].mesh->getName() + "' is its own ancestor");
        }
        // Backwards, so that a parent is joined before the meshes linked to it: B before A.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const LinkedMesh& linked = pending[*it];
            linked.mesh->setParentMesh(parents[*it]);
            linked.mesh->setDeformAttachment(linked.inheritDeform ? parents[*it] : linked.mesh);
            state[*it] = Joined;
        }
    }
    return true;
}

bool SkeletonLoader::deformVertices(const VertexAttachment& attachment, int offset, const std::vector<float>& values,
                                    DeformTimeline::Frame& frame)
{
    const size_t length = static_cast<size_t>(attachment.getDeformLength());
    // The offset is tested before it is subtracted, since the unsigned difference would wrap
    // around otherwise. With a length of 8 and an offset of 6, up to 2 values fit.
    if (offset < 0 || static_cast<size_t>(offset) > length || values.size() > length - static_cast<size_t>(offset))
        return fail("a deform key of '" + attachment.getName() + "' holds more values than its vertices");
    frame.offset = offset;
    frame.values.clear();
    frame.values.reserve(values.size());
    for (float value : values)
        frame.values.push_back(value * scale);
    return true;
}

bool SkeletonLoader::drawOrder(const std::vector<std::pair<int, int>>& offsets, std::vector<std::pair<int, int>>& out)
{
    const int slotCount = static_cast<int>(data.slots.size());
    if (offsets.size() > static_cast<size_t>(slotCount))
        return fail("a draw order key moves more slots than there are");
    out.clear();
    out.reserve(offsets.size());
    std::vector<int> places;
    places.reserve(offsets.size());
    bool setup = true;
    int next = 0;
    for (const auto& [slot, offset] : offsets) {
        // Strictly rising slots also mean that no slot is moved twice.
        if (slot < next || slot >= slotCount)
            return fail("a draw order key names its slots out of order");
        next = slot + 1;
        const long place = static_cast<long>(slot) + offset;
        // With 3 slots, slot 0 moved by 2 lands on place 2, while a move by 3 fails.
        if (place < 0 || place >= slotCount)
            return fail("a draw order key moves a slot out of place");
        out.emplace_back(slot, static_cast<int>(place));
        places.push_back(static_cast<int>(place));
        setup = setup && offset == 0;
    }
    // Sorting brings equal places together, so comparing neighbours finds two slots sent to one
    // place. The pairs in out keep their slot order.
    std::sort(places.begin(), places.end());
    if (std::adjacent_find(places.begin(), places.end()) != places.end())
        return fail("a draw order key moves a slot out of place");
    // The setup order itself is kept as none.
    if (setup)
        out.clear();
    return true;
}

Curve SkeletonLoader::bezier(float cx1, float cy1, float cx2, float cy2)
{
    Curve curve;
    curve.kind = Curve::Bezier;
    // Control points' times stay within the segment, so that time maps to one value.
    curve.cx1 = std::clamp(cx1, 0.0f, 1.0f);
    // Values are not clamped, so a curve may overshoot: control point (1.3, 1.3) becomes (1, 1.3).
    curve.cy1 = cy1;
    curve.cx2 = std::clamp(cx2, 0.0f, 1.0f);
    curve.cy2 = cy2;
    return curve;
}

bool SkeletonLoader::addAnimation(const std::string& animationName, std::vector<std::unique_ptr<Timeline>> timelines,
                                  std::vector<Event> events)
{
    // The size before the push is the index the new animation gets. Naming it first means that a
    // refused name adds nothing.
    if (!name(AnimationName, animationName, static_cast<int>(data.animations.size())))
        return false;
    data.animations.push_back(std::make_unique<Animation>(animationName, std::move(timelines), std::move(events)));
    return true;
}

} // namespace spine
