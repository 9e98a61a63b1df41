// Meshes: the command flags and render state a draw sets (transparent colours, the 2D queue),
// the light values filled per pass from the scene's lights (slots, masks, disabled lights), the
// ambient tint of programs without normals (read back), the shared dummy texture, and the box
// of a skinned mesh.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/MeshIndexData.h"
#include "rook/3d/MeshSkin.h"
#include "rook/3d/PointLight.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/SpotLight.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Material.h"
#include "rook/renderer/Texture2D.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/Bundle3DFiles.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class MeshTest : public rooktest::Sprite3DFixture {};

// A mesh whose light values can be read.
class ProbeMesh : public Mesh {
public:
    using Mesh::_dirLightUniformColorValues;
    using Mesh::_dirLightUniformDirValues;
    using Mesh::_pointLightUniformPositionValues;
    using Mesh::_pointLightUniformRangeInverseValues;
    using Mesh::_spotLightUniformInnerAngleCosValues;
    using Mesh::_spotLightUniformOuterAngleCosValues;
};

} // namespace

TEST_F(MeshTest, TransparentColoursAndThe2DQueueSetTheCommandAndState)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    cube->setGlobalZOrder(5);
    Mesh* mesh = cube->getMesh();
    struct Case {
        const char* what;
        uint8_t opacity;
        bool force2D;
        bool forceDepthWrite;
        bool transparent, is3D, depthWrite, blend;
        float order;
    };
    const Case cases[] = {
        {"opaque", 255, false, false, false, true, true, false, 5},
        {"half transparent", 128, false, false, true, true, false, true, 0},
        {"half transparent, depth forced", 128, false, true, true, true, true, true, 0},
        {"opaque in the 2D queue", 255, true, false, false, false, true, true, 5},
    };
    for (const Case& c : cases) {
        cube->setOpacity(c.opacity);
        cube->setForce2DQueue(c.force2D);
        cube->setForceDepthWrite(c.forceDepthWrite);
        draw();
        const MeshCommand& command = mesh->getMeshCommand();
        EXPECT_EQ(command.isTransparent(), c.transparent) << c.what;
        EXPECT_EQ(command.isSkipBatching(), c.transparent) << c.what;
        EXPECT_EQ(command.is3D(), c.is3D) << c.what;
        EXPECT_EQ(command.getGlobalOrder(), c.order) << c.what;
        EXPECT_EQ(mesh->getMaterial()->getStateBlock()->getDepthWrite(), c.depthWrite) << c.what;
        EXPECT_EQ(mesh->getMaterial()->getStateBlock()->getBlend(), c.blend) << c.what;
    }
}

TEST_F(MeshTest, LightValuesTakeTheFirstUsableLightsOfEachKind)
{
    ASSERT_EQ(Configuration::getInstance()->getMaxDirLightInShader(), 1);
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    // A probe mesh over the cube's first sub-mesh with a lit material.
    auto* probe = new ProbeMesh();
    probe->autorelease();
    probe->setMeshIndexData(cube->getMesh()->getMeshIndexData());
    probe->setMaterial(Sprite3DMaterial::createBuiltInMaterial(Sprite3DMaterial::MaterialType::DIFFUSE, false));

    DirectionLight* off = DirectionLight::create(Vec3(1, 0, 0), Color3B::RED);
    off->setEnabled(false);
    DirectionLight* masked = DirectionLight::create(Vec3(0, 1, 0), Color3B::GREEN);
    masked->setLightFlag(LightFlag::LIGHT1);
    DirectionLight* used = DirectionLight::create(Vec3(0, 0, -4), Color3B(255, 128, 0));
    used->setIntensity(0.5f);
    DirectionLight* late = DirectionLight::create(Vec3(0, -1, 0), Color3B::BLUE);
    PointLight* point = PointLight::create(Vec3(1, 2, 3), Color3B::WHITE, 4);
    SpotLight* spot = SpotLight::create(Vec3(0, 0, -1), Vec3(), Color3B::WHITE, 0.5f, 1.0f, 2);
    for (Node* light : std::initializer_list<Node*>{off, masked, used, late, point, spot})
        scene->addChild(light);

    probe->draw(renderer.get(), 0, Mat4::IDENTITY, 0, 1, Vec4(1, 1, 1, 1), false);
    ASSERT_EQ(probe->_dirLightUniformColorValues.size(), 1u);
    EXPECT_NEAR(probe->_dirLightUniformColorValues[0].x, 0.5f, 1e-6);
    EXPECT_NEAR(probe->_dirLightUniformColorValues[0].y, 128 / 255.0f * 0.5f, 1e-6);
    EXPECT_EQ(probe->_dirLightUniformDirValues[0], Vec3(0, 0, -1)) << "normalised world direction";
    EXPECT_EQ(probe->_pointLightUniformPositionValues[0], Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(probe->_pointLightUniformRangeInverseValues[0], 0.25f);
    EXPECT_FLOAT_EQ(probe->_spotLightUniformInnerAngleCosValues[0], std::cos(0.5f));
    EXPECT_FLOAT_EQ(probe->_spotLightUniformOuterAngleCosValues[0], std::cos(1.0f));

    // With the mask taking LIGHT1, the green light comes first.
    probe->draw(renderer.get(), 0, Mat4::IDENTITY, 0, 3, Vec4(1, 1, 1, 1), false);
    EXPECT_EQ(probe->_dirLightUniformColorValues[0], Vec3(0, 1, 0));
    renderer->clear();
}

TEST_F(MeshTest, AmbientLightsTintProgramsWithoutNormals)
{
    // The cube with positions only: drawn in its colour by the plain position program.
    rooktest::BundleModel model = rooktest::skinnedCubeModel();
    auto& mesh = model.meshes[0];
    mesh.attributes.resize(1);
    std::vector<float> positions;
    for (size_t v = 0; v < mesh.vertexData.size(); v += 16)
        positions.insert(positions.end(), &mesh.vertexData[v], &mesh.vertexData[v] + 3);
    mesh.vertexData = positions;
    model.nodes = {model.nodes[1]};
    for (auto& part : model.nodes[0].parts)
        part.bones.clear();
    Sprite3D* cube = Sprite3D::create(dir.write("models/bare.r3t", rooktest::writeTextBundle(model, "0.7")));
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 255, 255, 255}));

    scene->addChild(AmbientLight::create(Color3B(255, 128, 0)));
    AmbientLight* other = AmbientLight::create(Color3B(0, 0, 255));
    other->setLightFlag(LightFlag::LIGHT2);
    scene->addChild(other);
    cube->setLightMask(1);
    draw();
    EXPECT_TRUE(rooktest::near(readPixel(32, 32), RGBA{255, 128, 0, 255}, 1)) << readPixel(32, 32);
}

TEST_F(MeshTest, TexturesVisibilityAndTheSkinnedBox)
{
    Sprite3D* cube = Sprite3D::create(skinnedPath);
    ASSERT_NE(cube, nullptr);
    Mesh* mesh = cube->getMesh();
    EXPECT_EQ(mesh->getTextureFileName(), dir.path() + "models/red.png");

    // A missing texture is the one transparent dummy texture, the same every time.
    mesh->setTexture(static_cast<Texture2D*>(nullptr));
    Texture2D* dummy = mesh->getTexture();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->getPixelsWide(), 1);
    cube->getMeshByIndex(1)->setTexture(dir.path() + "nothing.png");
    EXPECT_EQ(cube->getMeshByIndex(1)->getTexture(), dummy);

    // The visibility callback runs on changes only; hidden meshes leave the sprite's box.
    int changes = 0;
    mesh->setVisibleChangedCallback([&changes]() { ++changes; });
    mesh->setVisible(true);
    EXPECT_EQ(changes, 0);
    mesh->setVisible(false);
    EXPECT_EQ(changes, 1);
    mesh->setVisibleChangedCallback(nullptr);

    // A skin over the chain root -> arm: the box moves with the root bone's world matrix times
    // its inverse bind pose.
    Skeleton3D* skeleton = cube->getSkeleton();
    Bone3D* root = skeleton->getBoneByName("root");
    const float moved[3] = {0, 0, 5};
    const float still[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    root->setAnimationPose(moved, still, one, this, 1);
    skeleton->updateBoneMatrix();
    mesh->calculateAABB();
    EXPECT_FLOAT_EQ(mesh->getAABB()._min.z, 4.5f);
    EXPECT_FLOAT_EQ(mesh->getAABB()._max.z, 5.5f);
}
