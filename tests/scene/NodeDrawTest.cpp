/*
 * Collects the engine's log in one list shared by the whole test program and builds small nodes
 * with known colours and sizes. A plain function is installed as the log sink while a test runs,
 * and SetUp empties the list first, so a query sees nothing from an earlier test.
 */
#include "tests/scene/NodeDrawTest.h"

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"

using namespace rook;

namespace rooktest {

namespace {

std::vector<std::string>& lines()
{
    // The list outlives the fixture objects because the sink is a plain function and has no
    // fixture to write into.
    static std::vector<std::string> recorded;
    return recorded;
}

void recordLine(const char* text) { lines().emplace_back(text); }

} // namespace

void NodeDrawTest::SetUp()
{
    DirectorFixture::SetUp();
    lines().clear();
    setLogSink(recordLine);
}

void NodeDrawTest::TearDown()
{
    // The sink goes first, so whatever the base class logs while shutting down is not recorded.
    setLogSink(nullptr);
    DirectorFixture::TearDown();
}

Scene* NodeDrawTest::show(Node* node)
{
    Scene* scene = Scene::create();
    scene->addChild(node);
    director->setClearColor(Color4F(0, 0, 0, 1));
    director->runWithScene(scene);
    frame();
    return scene;
}

Texture2D* NodeDrawTest::makeTexture(const std::vector<RGBA>& texels, int width, int height)
{
    auto* texture = new Texture2D();
    // Four bytes per texel: a 2 x 2 texture passes 16 bytes, so the texel count must equal width
    // times height.
    EXPECT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4),
                                      Texture2D::PixelFormat::RGBA8888, width, height,
                                      Size(static_cast<float>(width), static_cast<float>(height))));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

Sprite* NodeDrawTest::solidSprite(const RGBA& colour, float width, float height)
{
    Sprite* sprite = Sprite::createWithTexture(makeTexture({colour, colour, colour, colour}, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    // The texture is 2 points wide and high, so a width of 10 needs a scale of 5.
    sprite->setScale(width / 2, height / 2);
    return sprite;
}

Node* NodeDrawTest::rect(const Color4B& colour, float x, float y, float width, float height)
{
    LayerColor* layer = LayerColor::create(colour, width, height);
    layer->setPosition(x, y);
    return layer;
}

const std::vector<std::string>& NodeDrawTest::logLines() { return lines(); }

bool NodeDrawTest::logged(const std::string& fragment)
{
    for (const std::string& line : lines())
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace rooktest
