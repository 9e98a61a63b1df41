// How a 3D sprite turns model records into its node tree (one node, several nodes, skinned and
// bare nodes), which built-in material each vertex layout gets, the per-sprite switches, and the
// lights' kinds, registration and orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/Bundle3DData.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/SpotLight.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "rook/scene/actions/ActionInterval.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/Bundle3DFiles.h"

using namespace rook;

namespace {

// Model and material files are written into the fixture's directory, loaded through the public
// create calls, and the resulting nodes, meshes, materials and lights are read back. The class
// adds two file writers to the fixture: one makes material text plus the shaders it refers to, the
// other makes a model from a chosen node list. Two free helpers build a node record and name the
// program a mesh draws with. The program cache, the built-in materials and the materials read from
// files are shared through static calls, so a test that needs something made afresh releases the
// cached ones first, and one that takes a program out puts it back.
class Sprite3DTest : public rooktest::Sprite3DFixture {
protected:
    // A material file's text: one technique of one pass, drawing one colour, per name.
    std::string materialText(const std::vector<std::string>& techniques)
    {
        // Besides returning text, this writes both shaders, because the material refers to them by
        // the paths that dir.write returns. The material itself is not written: the caller does
        // that, and picks the file name.
        const std::string vert = dir.write("plain.vert", "attribute vec4 a_position;\n"
                                                         "void main() { gl_Position = RK_MVPMatrix * a_position; }\n");
        const std::string frag =
            dir.write("plain.frag", "uniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
        std::string text = "material m\n{\n";
        // Each name adds one complete technique block using the same two shaders, so the technique
        // count of the loaded material equals the length of the list: {"a", "b"} gives 2.
        for (const std::string& name : techniques)
            text += "  technique " + name + "\n  {\n    pass\n    {\n      shader\n      {\n        vertexShader = " +
                    vert + "\n        fragmentShader = " + frag + "\n      }\n    }\n  }\n";
        return text + "}\n";
    }
    // The plain cube's records with the nodes given.
    std::string modelWith(const std::string& name, const std::vector<rooktest::BundleNode>& nodes)
    {
        // Only the node list is replaced. Meshes and materials stay those of skinnedCubeModel(),
        // so a part makes a mesh only if it uses a name found there, such as "top" or "rest". The
        // name given becomes the file name, so using it again writes over the earlier model.
        rooktest::BundleModel model = rooktest::skinnedCubeModel();
        model.nodes = nodes;
        return dir.write("models/" + name + ".r3t", rooktest::writeTextBundle(model, "0.7"));
    }
};

rooktest::BundleNode node(const std::string& id, Vec3 position, std::vector<rooktest::BundlePart> parts)
{
    rooktest::BundleNode n;
    n.id = id;
    // The transform is a pure translation, so the position a test reads back from the built node
    // can be compared exactly with the one passed in here.
    Mat4::createTranslation(position, &n.transform);
    n.parts = std::move(parts);
    return n;
}

std::string programOf(Mesh* mesh)
{
    // Programs are recognised by identity: the mesh must hold the very object cached under the
    // key, not an equal one. A program outside this list ends as "?", which then shows up in the
    // failed comparison, so a new layout case needs its key added here.
    for (const char* key : {"Shader3DPositionTexture", "Shader3DSkinPositionTexture", "Shader3DPositionNormalTexture",
                            "Shader3DSkinPositionNormalTexture", "Shader3DPosition", "Shader3DPositionNormal",
                            "Shader3DPositionBumpedNormalTexture", "Shader3DSkinPositionBumpedNormalTexture"}) {
        if (mesh->getGLProgramState()->getGLProgram() == GLProgramCache::getInstance()->getGLProgram(key))
            return key;
    }
    return "?";
}

} // namespace

TEST_F(Sprite3DTest, RecordsBecomeMeshesChildSpritesAndNodes)
{
    // One unskinned node: the sprite itself carries the mesh, the node's name and transform.
    Sprite3D* single = Sprite3D::create(modelWith("single", {node("solo", Vec3(1, 2, 3), {{"top", "red", {}}})}));
    // The pointer is asserted, not just expected, because the lines below dereference it and a
    // failed load would otherwise crash the whole run.
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getMeshCount(), 1);
    EXPECT_EQ(single->getName(), "solo");
    EXPECT_EQ(single->getPosition3D(), Vec3(1, 2, 3));
    EXPECT_TRUE(single->getChildren().empty());

    // Two unskinned nodes and one without parts: two child sprites named and placed after
    // their nodes, one plain child node.
    Sprite3D* parent = Sprite3D::create(modelWith("two", {node("left", Vec3(-1, 0, 0), {{"top", "red", {}}}),
                                                           node("right", Vec3(1, 0, 0), {{"rest", "blue", {}}}),
                                                           node("empty", Vec3(0, 5, 0), {})}));
    ASSERT_NE(parent, nullptr);
    // With more than one node the meshes move to the children, so the parent counts none of its
    // own; only the tree below it shows that the parts were loaded.
    EXPECT_EQ(parent->getMeshCount(), 0);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    auto* left = dynamic_cast<Sprite3D*>(parent->getChildByName("left"));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getMeshCount(), 1);
    EXPECT_EQ(left->getPosition3D(), Vec3(-1, 0, 0));
    EXPECT_EQ(left->getMesh()->getName(), "left");
    Node* empty = parent->getChildByName("empty");
    ASSERT_NE(empty, nullptr);
    // The failed cast is the point here: a node without parts becomes a plain Node, not a Sprite3D
    // that happens to have no meshes.
    EXPECT_EQ(dynamic_cast<Sprite3D*>(empty), nullptr);
    EXPECT_EQ(empty->getPosition3D(), Vec3(0, 5, 0));

    // A part naming a sub-mesh the model lacks makes no mesh.
    Sprite3D* missing = Sprite3D::create(modelWith("missing", {node("solo", Vec3(), {{"nowhere", "red", {}}})}));
    // An unknown part is skipped without failing the load, so the sprite exists, but with no mesh
    // to enclose its box stays empty.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getMeshCount(), 0);
    EXPECT_TRUE(missing->getAABB().isEmpty());

    // The skinned cube: meshes on the sprite itself, each with a skin over the sprite's skeleton.
    Sprite3D* skinned = Sprite3D::create(skinnedPath);
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->getMeshCount(), 2);
    EXPECT_NE(skinned->getMeshByName("cube"), nullptr);
    EXPECT_NE(skinned->getMesh()->getSkin(), nullptr);
    EXPECT_EQ(skinned->getBoundingBox().size, Size(1, 1));
    EXPECT_EQ(skinned->getContentSize(), Size(1, 1));
}

// The world box follows whatever moves the sprite: itself, a parent, a grandparent, another
// parent, or none; the box is asked for after each change (the unit cube, centred on the origin).
TEST_F(Sprite3DTest, WorldBoxFollowsTheChainOfParents)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    Node* parent = Node::create();
    Node* grandparent = Node::create();
    Node* other = Node::create();
    grandparent->addChild(parent);
    parent->addChild(cube);
    // The box is fetched anew on every call and only the computed centre is returned, so each
    // expectation below tests whether the preceding change reached the box. Nothing is added to
    // the scene or drawn: the box has to be right without a frame in between.
    const auto centre = [&] {
        const AABB& box = cube->getAABB();
        return (box._min + box._max) * 0.5f;
    };
    EXPECT_EQ(centre(), Vec3(0, 0, 0));
    cube->setPosition3D(Vec3(1, 0, 0));
    EXPECT_EQ(centre(), Vec3(1, 0, 0)) << "the sprite moved";
    parent->setPosition3D(Vec3(0, 2, 0));
    EXPECT_EQ(centre(), Vec3(1, 2, 0)) << "its parent moved";
    grandparent->setPosition3D(Vec3(0, 0, 3));
    EXPECT_EQ(centre(), Vec3(1, 2, 3)) << "its grandparent moved";
    grandparent->setScale(2);
    // The grandparent's scale acts on everything below it but not on its own position: (1, 2, 0) *
    // 2 + (0, 0, 3) = (2, 4, 3).
    EXPECT_EQ(centre(), Vec3(2, 4, 3)) << "its grandparent grew";
    EXPECT_EQ(cube->getAABB()._max.x - cube->getAABB()._min.x, 2) << "and the box with it";
    other->setPosition3D(Vec3(5, 0, 0));
    // Leaving the parent gives up the parent's hold on the cube, so an extra reference bridges the
    // time without one. It is released only after the other node has taken the cube.
    cube->retain();
    cube->removeFromParent();
    // Only the cube's own position is left; the old chain's offsets and its scale of 2 must be
    // gone.
    EXPECT_EQ(centre(), Vec3(1, 0, 0)) << "without a parent";
    other->addChild(cube);
    cube->release();
    // The new parent was moved before the cube joined it, so the change of parent alone has to
    // refresh the box: 5 + 1 = 6.
    EXPECT_EQ(centre(), Vec3(6, 0, 0)) << "under another parent";
}

TEST_F(Sprite3DTest, VertexLayoutsChooseTheBuiltInMaterials)
{
    using Type = Sprite3DMaterial::MaterialType;
    auto attrib = [](int slot, int size) {
        MeshVertexAttrib a;
        a.size = size;
        a.type = GL_FLOAT;
        a.vertexAttrib = slot;
        // Four bytes per component, which holds because every attribute built here is GL_FLOAT.
        a.attribSizeBytes = size * 4;
        return a;
    };
    const MeshVertexAttrib position = attrib(GLProgram::VERTEX_ATTRIB_POSITION, 3),
                           normal = attrib(GLProgram::VERTEX_ATTRIB_NORMAL, 3),
                           uv = attrib(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2),
                           weight = attrib(GLProgram::VERTEX_ATTRIB_BLEND_WEIGHT, 4),
                           index = attrib(GLProgram::VERTEX_ATTRIB_BLEND_INDEX, 4),
                           tangent = attrib(GLProgram::VERTEX_ATTRIB_TANGENT, 3),
                           binormal = attrib(GLProgram::VERTEX_ATTRIB_BINORMAL, 3);
    struct Case {
        std::vector<MeshVertexAttrib> attributes;
        bool lit;
        Type type;
        bool skinned;
        const char* program;
    };
    // Without normals a layout stays unlit even when lighting is asked for. The bumped kind needs
    // both tangent and binormal; a tangent alone falls back to plain diffuse. The untextured
    // skinned layout reports skinned as true and is still expected to get
    // "Shader3DPositionNormal".
    const Case cases[] = {
        {{position, normal, uv}, true, Type::DIFFUSE, false, "Shader3DPositionNormalTexture"},
        {{position, normal, uv}, false, Type::UNLIT, false, "Shader3DPositionTexture"},
        {{position, normal, uv, weight, index}, true, Type::DIFFUSE, true, "Shader3DSkinPositionNormalTexture"},
        {{position, normal, uv, weight, index}, false, Type::UNLIT, true, "Shader3DSkinPositionTexture"},
        {{position, normal, uv, tangent}, true, Type::DIFFUSE, false, "Shader3DPositionNormalTexture"},
        {{position, normal, uv, tangent, binormal}, true, Type::BUMPED_DIFFUSE, false, "Shader3DPositionBumpedNormalTexture"},
        {{position, normal, weight, index}, true, Type::DIFFUSE_NO_TEXTURE, true, "Shader3DPositionNormal"},
        {{position}, true, Type::UNLIT_NO_TEXTURE, false, "Shader3DPosition"},
        {{position, uv}, true, Type::UNLIT, false, "Shader3DPositionTexture"},
    };
    for (const Case& c : cases) {
        BundleMeshData record;
        record.attributes = c.attributes;
        // Zeroed data for three vertices, enough for the one triangle below. The byte size divided
        // by 4 is the number of floats per vertex: position, normal and uv make 3 + 3 + 2 = 8
        // floats, or 32 bytes, so 24 floats are stored.
        record.vertexData.assign(static_cast<size_t>(record.getVertexByteSize() / 4) * 3, 0.f);
        record.partIndices = {{0, 1, 2}};
        MeshVertexData* data = MeshVertexData::create(record);
        // Filled in by the call below and then passed on to createBuiltInMaterial, so the material
        // is chosen from what was detected, not from the table's expectation.
        bool skinned = false;
        EXPECT_EQ(Sprite3DMaterial::materialTypeForVertexData(data, c.lit, &skinned), c.type) << c.program;
        EXPECT_EQ(skinned, c.skinned) << c.program;
        Sprite3DMaterial* material = Sprite3DMaterial::createBuiltInMaterial(c.type, skinned);
        ASSERT_NE(material, nullptr) << c.program;
        // Read before the mesh is given the material, since another holder could raise the count.
        EXPECT_EQ(material->getReferenceCount(), 1u);
        Mesh* mesh = Mesh::create("m", data->getMeshIndexDataByIndex(0));
        mesh->setMaterial(material);
        EXPECT_EQ(programOf(mesh), c.program);
    }
    // Kinds for which no built-in material exists give null rather than a substitute, and so does
    // a bare number cast to the enum.
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(Type::VERTEX_LIT, false), nullptr);
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(Type::CUSTOM, true), nullptr);
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(static_cast<Type>(9), false), nullptr);
}

TEST_F(Sprite3DTest, CustomMaterialsAndClones)
{
    // A material made around a program state: custom, one technique of one pass.
    Sprite3DMaterial* custom = Sprite3DMaterial::createWithGLStateProgram(
        GLProgramState::create(GLProgramCache::getInstance()->getGLProgram("Shader3DPosition")));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->getMaterialType(), Sprite3DMaterial::MaterialType::CUSTOM);
    EXPECT_EQ(custom->getTechniqueCount(), 1);
    EXPECT_EQ(Sprite3DMaterial::createWithGLStateProgram(nullptr), nullptr);
    // Clones keep the kind and take the technique of the current technique's name.
    custom->getTechnique()->setName("chosen");
    Technique* extra = Technique::create(custom);
    extra->setName("other");
    custom->addTechnique(extra);
    auto* clone = static_cast<Sprite3DMaterial*>(custom->clone());
    EXPECT_EQ(clone->getMaterialType(), Sprite3DMaterial::MaterialType::CUSTOM);
    ASSERT_EQ(clone->getTechniqueCount(), 2);
    EXPECT_EQ(clone->getTechnique()->getName(), "chosen");
    // The same name but another object: the clone owns copies of the techniques and does not share
    // them with its source.
    EXPECT_NE(clone->getTechnique(), custom->getTechnique());
    EXPECT_EQ(Sprite3DMaterial::createWithFilename("none.material"), nullptr) << "a name that resolves to no file";

    // Material files are read once per full path; every call hands out a clone.
    const std::string path = dir.write("two.material", materialText({"a", "b"}));
    Sprite3DMaterial* first = Sprite3DMaterial::createWithFilename(path);
    Sprite3DMaterial* second = Sprite3DMaterial::createWithFilename(path);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getMaterialType(), Sprite3DMaterial::MaterialType::CUSTOM);
    EXPECT_EQ(first->getTechniqueCount(), 2);
    // The file on disk now has one technique while the cached material still has two, so the count
    // tells which of them was used: 2 before the cache is released, 1 after.
    dir.write("two.material", materialText({"a"}));
    EXPECT_EQ(Sprite3DMaterial::createWithFilename(path)->getTechniqueCount(), 2) << "not read again";
    Sprite3DMaterial::releaseCachedMaterial();
    EXPECT_EQ(Sprite3DMaterial::createWithFilename(path)->getTechniqueCount(), 1);
}

// A material that could not be made is not kept: a file missing, empty or holding no material
// gives null until it is written, and a built-in kind whose program is missing gives null until
// the program is there, without the cache having to be released in between.
TEST_F(Sprite3DTest, MaterialsThatFailedAreMadeAgain)
{
    const struct {
        const char* name;
        const char* contents; // null: no file at first
    } files[] = {
        {"missing.material", nullptr},
        {"empty.material", ""},
        {"no-material.material", "// nothing but a comment\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The path is put together by hand because in the first case no file is written yet. It
        // must name the same file that dir.write creates further down, or the second load would
        // look elsewhere.
        const std::string path = dir.path() + file.name;
        if (file.contents)
            dir.write(file.name, file.contents);
        // This failed load has to come before the file is written; it is what would leave a null
        // behind in the cache if failures were kept.
        EXPECT_EQ(Sprite3DMaterial::createWithFilename(path), nullptr);
        dir.write(file.name, materialText({"only"}));
        Sprite3DMaterial* material = Sprite3DMaterial::createWithFilename(path);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->getTechniqueCount(), 1);
        EXPECT_EQ(material->getMaterialType(), Sprite3DMaterial::MaterialType::CUSTOM);
    }

    GLProgramCache* programs = GLProgramCache::getInstance();
    GLProgram* unlit = programs->getGLProgram("Shader3DPositionTexture");
    ASSERT_NE(unlit, nullptr);
    // Held by the test while the cache entry is null, so that the same program can be put back and
    // compared at the end.
    unlit->retain();
    // Built-in materials made earlier would otherwise be handed out again, and the missing program
    // would go unnoticed.
    Sprite3DMaterial::releaseBuiltInMaterial();
    programs->addGLProgram(nullptr, "Shader3DPositionTexture");
    EXPECT_EQ(Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::UNLIT, false), nullptr);
    Sprite3DMaterial* diffuse = Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::DIFFUSE, false);
    ASSERT_NE(diffuse, nullptr) << "the other kinds are made all the same";
    EXPECT_EQ(diffuse->getTechniqueCount(), 1);
    // The program goes back before the test lets go of its own reference. This also restores the
    // shared cache for whatever runs afterwards.
    programs->addGLProgram(unlit, "Shader3DPositionTexture");
    unlit->release();
    Sprite3DMaterial* material = Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::UNLIT, false);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechniqueCount(), 1);
    EXPECT_EQ(material->getTechnique()->getPassByIndex(0)->getGLProgramState()->getGLProgram(), unlit);
}

TEST_F(Sprite3DTest, SwitchesAndMaterialsSetByHand)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    // Index 1 is used further down, so the cube must have its two meshes for those checks to mean
    // anything.
    ASSERT_EQ(cube->getMeshCount(), 2);
    // The same blend function does nothing to the meshes; another reaches their materials.
    const BlendFunc additive{GL_ONE, GL_ONE};
    cube->setBlendFunc(additive);
    EXPECT_EQ(cube->getMesh()->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    cube->setBlendFunc(additive);

    // One material for all: mesh 0 takes it, the others clones; lights no longer regenerate.
    Material* material = Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::UNLIT, false);
    // No mesh index is given, so the material goes to all meshes. One object can serve only one of
    // them, hence the clone on mesh 1.
    cube->setMaterial(material);
    EXPECT_EQ(cube->getMaterial(0), material);
    EXPECT_NE(cube->getMaterial(1), material);
    EXPECT_NE(cube->getMaterial(1), nullptr);
    scene->addChild(cube);
    scene->addChild(DirectionLight::create(Vec3(0, 0, -1), Color3B::WHITE));
    // A lit scene is when a sprite would swap its own generated materials for lit ones; the
    // unchanged pointer after this frame shows that a material set by hand is left alone.
    draw();
    EXPECT_EQ(cube->getMaterial(0), material);

    // Running an action turns depth writing on for good.
    EXPECT_FALSE(cube->isForceDepthWrite());
    // The delay changes nothing about the sprite and no frame passes before the check, so it is
    // runAction itself that sets the flag.
    cube->runAction(DelayTime::create(1));
    EXPECT_TRUE(cube->isForceDepthWrite());
    cube->stopAllActions();
    EXPECT_TRUE(cube->isForceDepthWrite());

    cube->setCullFaceEnabled(false);
    // Mesh 1 is looked at rather than mesh 0, to show that the switch reaches the materials of the
    // later meshes too.
    EXPECT_FALSE(cube->getMaterial(1)->getStateBlock()->getCullFace());
    EXPECT_EQ(Sprite3D::create()->getAABB().isEmpty(), true);
}

TEST_F(Sprite3DTest, LightsKindsListingAndOrientation)
{
    DirectionLight* direction = DirectionLight::create(Vec3(1, 0, 0), Color3B::WHITE);
    PointLight* point = PointLight::create(Vec3(1, 2, 3), Color3B::WHITE, 10);
    SpotLight* spot = SpotLight::create(Vec3(0, 0, -1), Vec3(), Color3B::WHITE, 0.5f, 1, 10);
    AmbientLight* ambient = AmbientLight::create(Color3B::WHITE);
    // The order matters: the loop compares each index with the numeric value of the light's type,
    // so direction must be 0, point 1, spot 2 and ambient 3.
    const BaseLight* lights[] = {direction, point, spot, ambient};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(lights[i]->getLightType()), i);
        EXPECT_EQ(lights[i]->getIntensity(), 1.0f);
        EXPECT_EQ(lights[i]->getLightFlag(), LightFlag::LIGHT0);
        EXPECT_TRUE(lights[i]->isEnabled());
    }
    // The inner angle given above is 0.5 radians, and cos(0.5) is about 0.87758.
    EXPECT_NEAR(spot->getCosInnerAngle(), 0.87758f, 1e-5);

    // Rotations from directions, in degrees.
    struct Case {
        Vec3 direction;
        Vec3 rotation;
    };
    // An unrotated light points along -z. Turning it -90 degrees about y brings that to +x, and
    // (0, 0.5, -0.5) rises as much as it goes forward, which is 45 degrees about x.
    const Case cases[] = {
        {Vec3(1, 0, 0), Vec3(0, -90, 0)},
        {Vec3(0, 0, -1), Vec3(0, 0, 0)},
        {Vec3(0, 0.5f, -0.5f), Vec3(45, 0, 0)},
    };
    for (const Case& c : cases) {
        direction->setDirection(c.direction);
        EXPECT_NEAR(direction->getRotation3D().x, c.rotation.x, 1e-3) << c.direction.x << "," << c.direction.y;
        EXPECT_NEAR(direction->getRotation3D().y, c.rotation.y, 1e-3);
        // The way back from the rotation to a direction. Both sides are normalised because an
        // input need not have unit length: (0, 0.5, -0.5) is only about 0.707 long.
        Vec3 back = direction->getDirectionInWorld();
        back.normalize();
        Vec3 expected = c.direction;
        expected.normalize();
        EXPECT_NEAR(back.x, expected.x, 1e-5);
        EXPECT_NEAR(back.y, expected.y, 1e-5);
        EXPECT_NEAR(back.z, expected.z, 1e-5);
    }

    // Listed once while in the running scene, gone after leaving it.
    scene->addChild(point);
    // The direction and spot lights made above were never added to the scene, so they do not count
    // here.
    EXPECT_EQ(scene->getLights().size(), 1u);
    // Entering a second time by hand must not list the light twice.
    point->onEnter();
    EXPECT_EQ(scene->getLights().size(), 1u);
    scene->addChild(ambient);
    ASSERT_EQ(scene->getLights().size(), 2u);
    // Lights are listed in the order they entered, and removing the first moves the next one to
    // the front.
    EXPECT_EQ(scene->getLights()[0], point);
    point->removeFromParent();
    ASSERT_EQ(scene->getLights().size(), 1u);
    EXPECT_EQ(scene->getLights()[0], ambient);

    // Flags against masks.
    point->setLightFlag(LightFlag::LIGHT1);
    // LIGHT1 is the bit of value 2. Mask 1 lacks it (1 & 2 = 0), while mask 3 has it (3 & 2 = 2).
    EXPECT_FALSE(point->shinesOn(1));
    EXPECT_TRUE(point->shinesOn(3));
    // Mask 3 matched just before, so the false below comes from the light being off, not from its
    // flag.
    point->setEnabled(false);
    EXPECT_FALSE(point->shinesOn(3));
}
