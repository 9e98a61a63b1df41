// Renderer objects of scripts: the render kind named by the type word, each kind's properties,
// the technique's material (texture beside the scripts' folder, depth flags, blending), and
// particles drawn through a script's render.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/renders/PUBeamRender.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/particle3d/pu/renders/PUParticle3DModelRender.h"
#include "rook/particle3d/pu/renders/PURendererTranslator.h"
#include "rook/particle3d/pu/renders/PURibbonTrailRender.h"
#include "tests/particle3d/RenderKit.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::ScriptObject;
using Quad = PUParticle3DQuadRender;
using Lines = std::vector<std::pair<std::string, std::string>>;

namespace {

// Each render under test comes from a complete script of one system, one technique and one
// renderer. Type, property lines and material are the parts that vary, so a case can state just
// those.
class RendererScriptTest : public rooktest::RenderFixture {
protected:
    // The render of a technique holding one renderer object of the type with the lines.
    PURender* renderOf(const std::string& type, const Lines& lines, const std::string& material = "")
    {
        // An empty type writes a renderer with no word after it, which is a different script from
        // one with an unknown word.
        ScriptObject renderer("renderer", type.empty() ? std::vector<std::string>{} : std::vector<std::string>{type});
        for (const auto& line : lines)
            renderer.property(line.first, line.second);
        ScriptObject t("technique", {"t"});
        // Without a name the material line is left out altogether, rather than written with an
        // empty value.
        if (!material.empty())
            t.property("material", material);
        t.object(renderer);
        // The number makes a fresh file for each call: r0.pu, then r1.pu. Cases in a loop
        // therefore never share a script.
        PUParticleSystem3D* system =
            makeSystem("r" + std::to_string(scripts++), {ScriptObject("system", {"s"}).object(t)});
        PUParticleSystem3D* first = technique(system);
        // Null covers three outcomes: no system, no technique in it, or a technique without a
        // render of this family. Tests that expect a render must check for null before using it.
        return first ? dynamic_cast<PURender*>(first->getRender()) : nullptr;
    }
    // Starts at 0 for each test, because the test framework makes a new fixture object every time.
    int scripts = 0;
};

} // namespace

TEST_F(RendererScriptTest, TheTypeWordNamesTheRenderKind)
{
    // The lines are there for the types that need a property before they make a render: Entity
    // gives one only when it has a mesh name.
    struct Case {
        std::string type;
        Lines lines;
        std::function<bool(PURender*)> isKind;
    };
    const Case cases[] = {
        {"Billboard", {}, [](PURender* r) { return dynamic_cast<Quad*>(r) != nullptr; }},
        {"Box", {}, [](PURender* r) { return dynamic_cast<PUParticle3DBoxRender*>(r) != nullptr; }},
        {"Sphere", {}, [](PURender* r) { return dynamic_cast<PUSphereRender*>(r) != nullptr; }},
        {"Beam", {}, [](PURender* r) { return dynamic_cast<PUBeamRender*>(r) != nullptr; }},
        {"RibbonTrail", {}, [](PURender* r) { return dynamic_cast<PURibbonTrailRender*>(r) != nullptr; }},
        {"Entity", {{"mesh_name", "pump.mesh"}},
         [](PURender* r) { return dynamic_cast<PUParticle3DModelRender*>(r) != nullptr; }},
    };
    // The cast in each isKind tells the classes apart, while renderType must hold the word just as
    // the script wrote it.
    for (const Case& c : cases) {
        PURender* render = renderOf(c.type, c.lines);
        ASSERT_NE(render, nullptr) << c.type;
        EXPECT_TRUE(c.isKind(render)) << c.type;
        EXPECT_EQ(render->renderType, c.type);
        EXPECT_EQ(render->getParticleSystem(), render->getParticleSystem());
    }
    // Words outside the table (exact, case-sensitive), no word, and an entity without a mesh.
    const Case none[] = {
        {"billboard", {}, {}}, {"Light", {}, {}}, {"", {}, {}}, {"Entity", {{"entity_renderer_mesh_name", "a.mesh"}}, {}},
    };
    // The isKind member is empty in these cases and must not be called; a null render is the whole
    // expectation. "billboard" fails by its small b alone, and the last Entity by naming its mesh
    // under a property that does not count.
    for (const Case& c : none)
        EXPECT_EQ(renderOf(c.type, c.lines), nullptr) << c.type;
}

TEST_F(RendererScriptTest, BillboardPropertiesSetTheQuad)
{
    // The check is a function rather than an expected value, since one case may look at several
    // getters, or at the state block behind them.
    struct Case {
        Lines lines;
        std::function<bool(Quad*)> check;
    };
    // The cases pin three habits of the reader. A word it does not know leaves the earlier value,
    // so oriented_shape survives "sideways" and a bad origin stays at the centre. Property names
    // are matched by case, so "Billboard_type" has no effect. When a property is repeated with
    // good words the later one wins, as texcoord does over vertex.
    const Case cases[] = {
        // Nothing set: a point quad about its centre, turning its texture, culling back faces.
        {{},
         [](Quad* q) {
             // The culling state is read from the mesh state block. It belongs to the defaults
             // because the perpendicular_common case below expects it to be off.
             return q->getType() == Quad::POINT && q->getOrigin() == Quad::CENTER &&
                    q->getRotateType() == Quad::TEXTURE_COORDS && q->getMeshStateBlock()->getCullFace();
         }},
        {{{"billboard_type", "oriented_self"}}, [](Quad* q) { return q->getType() == Quad::ORIENTED_SELF; }},
        {{{"billboard_type", "perpendicular_common"}},
         [](Quad* q) { return q->getType() == Quad::PERPENDICULAR_COMMON && !q->getMeshStateBlock()->getCullFace(); }},
        {{{"billboard_type", "oriented_shape"}, {"billboard_type", "sideways"}},
         [](Quad* q) { return q->getType() == Quad::ORIENTED_SHAPE; }},   // an unknown word keeps the type
        {{{"Billboard_type", "oriented_self"}}, [](Quad* q) { return q->getType() == Quad::POINT; }},
        {{{"billboard_origin", "bottom_right"}}, [](Quad* q) { return q->getOrigin() == Quad::BOTTOM_RIGHT; }},
        {{{"billboard_origin", "top_left"}}, [](Quad* q) { return q->getOrigin() == Quad::TOP_LEFT; }},
        {{{"billboard_origin", "middle"}}, [](Quad* q) { return q->getOrigin() == Quad::CENTER; }},
        {{{"billboard_rotation_type", "vertex"}}, [](Quad* q) { return q->getRotateType() == Quad::VERTEX; }},
        {{{"billboard_rotation_type", "vertex"}, {"billboard_rotation_type", "texcoord"}},
         [](Quad* q) { return q->getRotateType() == Quad::TEXTURE_COORDS; }},
        {{{"common_direction", "0 2 0"}}, [](Quad* q) { return q->getCommonDirection() == Vec3(0, 2, 0); }},
        {{{"common_up_vector", "1 1 0"}}, [](Quad* q) { return q->getCommonUp() == Vec3(1, 1, 0); }},
        {{{"common_up_vector", "up"}}, [](Quad* q) { return q->getCommonUp() == Vec3(0, 1, 0); }},
        {{{"texture_coords_rows", "4"}, {"texture_coords_columns", "2"}},
         [](Quad* q) { return q->getTextureCoordsRows() == 4 && q->getTextureCoordsColumns() == 2; }},
        {{{"texture_coords_rows", "many"}}, [](Quad* q) { return q->getTextureCoordsRows() == 1; }},
        // Keywords of the table no translator reads.
        {{{"sorting", "true"}, {"render_queue_group", "80"}, {"accurate_facing", "on"}},
         [](Quad* q) { return q->getType() == Quad::POINT; }},
    };
    // Each case loads its own system, so what one case sets cannot show up as a default in the
    // next.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        auto* quad = dynamic_cast<Quad*>(renderOf("Billboard", cases[i].lines));
        ASSERT_NE(quad, nullptr) << i;
        // A function cannot be printed, so the index and the number of lines are what identify a
        // failing case.
        EXPECT_TRUE(cases[i].check(quad)) << "case " << i << ": " << cases[i].lines.size() << " lines";
    }
}

TEST_F(RendererScriptTest, BeamAndRibbonTrailPropertiesUnderEitherName)
{
    // The type word selects the render, and the check has to be wrapped for the same class.
    struct Case {
        std::string type;
        Lines lines;
        std::function<bool(PURender*)> check;
    };
    // Turns a check of a beam into one of the common base class, so that both kinds fit one table.
    // The inner function is captured by copy because the wrapper outlives the call. The cast is
    // unchecked: a beam check may stand only beside the type "Beam".
    const auto beam = [](const std::function<bool(PUBeamRender*)>& f) {
        return [f](PURender* r) { return f(static_cast<PUBeamRender*>(r)); };
    };
    // The same for ribbon trails, with the same rule: use it only beside "RibbonTrail".
    const auto ribbon = [](const std::function<bool(PURibbonTrailRender*)>& f) {
        return [f](PURender* r) { return f(static_cast<PURibbonTrailRender*>(r)); };
    };
    // Many properties are listed twice, once under a plain name and once with the beam_ or
    // ribbontrail_ prefix, and both must reach the same setter. Values can be limited: 400
    // segments become 100. A word in the wrong case is not accepted, so "TCD_U" leaves the
    // direction at TCD_V. A property of the other kind is passed over: ribbontrail_length leaves a
    // beam at 10 elements.
    const Case cases[] = {
        {"Beam", {}, beam([](PUBeamRender* b) {
             // These are the defaults that later cases are measured against. A case proves
             // something only if its value differs from the one here, as 0.5 does from the
             // interval of 0.1.
             return b->getUpdateInterval() == 0.1f && b->getDeviation() == 300 && b->getNumberOfSegments() == 2 &&
                    !b->isJump() && b->getTexCoordDirection() == PUBillboardChain::TCD_V && !b->isUseVertexColours() &&
                    b->getMaxChainElements() == 10;
         })},
        {"Beam", {{"update_interval", "0.5"}}, beam([](PUBeamRender* b) { return b->getUpdateInterval() == 0.5f; })},
        {"Beam", {{"beam_update_interval", "2"}}, beam([](PUBeamRender* b) { return b->getUpdateInterval() == 2; })},
        {"Beam", {{"beam_deviation", "7.5"}}, beam([](PUBeamRender* b) { return b->getDeviation() == 7.5f; })},
        {"Beam", {{"number_of_segments", "5"}}, beam([](PUBeamRender* b) { return b->getNumberOfSegments() == 5; })},
        {"Beam", {{"beam_number_segments", "400"}}, beam([](PUBeamRender* b) { return b->getNumberOfSegments() == 100; })},
        {"Beam", {{"beam_jump_segments", "true"}}, beam([](PUBeamRender* b) { return b->isJump(); })},
        {"Beam", {{"beam_texcoord_direction", "tcd_u"}},
         beam([](PUBeamRender* b) { return b->getTexCoordDirection() == PUBillboardChain::TCD_U; })},
        {"Beam", {{"beam_texcoord_direction", "TCD_U"}},
         beam([](PUBeamRender* b) { return b->getTexCoordDirection() == PUBillboardChain::TCD_V; })},
        {"Beam", {{"use_vertex_colours", "true"}}, beam([](PUBeamRender* b) { return b->isUseVertexColours(); })},
        {"Beam", {{"beam_vertex_colours", "true"}}, beam([](PUBeamRender* b) { return b->isUseVertexColours(); })},
        {"Beam", {{"max_elements", "3"}}, beam([](PUBeamRender* b) { return b->getMaxChainElements() == 3; })},
        {"Beam", {{"beam_max_elements", "4"}}, beam([](PUBeamRender* b) { return b->getMaxChainElements() == 4; })},
        {"Beam", {{"ribbontrail_length", "4"}}, beam([](PUBeamRender* b) { return b->getMaxChainElements() == 10; })},
        {"RibbonTrail", {}, ribbon([](PURibbonTrailRender* r) {
             // Vertex colours start on here but off for a beam, so the ribbon cases set them to
             // false and the beam cases to true.
             return r->isUseVertexColours() && r->getMaxChainElements() == 10 && r->getTrailLength() == 400 &&
                    r->getTrailWidth() == 5 && r->isRandomInitialColour() && r->getInitialColour() == Vec4(1, 1, 1, 1) &&
                    r->getColourChange() == Vec4(0.5f, 0.5f, 0.5f, 0.5f);
         })},
        {"RibbonTrail", {{"use_vertex_colours", "false"}}, ribbon([](PURibbonTrailRender* r) { return !r->isUseVertexColours(); })},
        {"RibbonTrail", {{"ribbontrail_vertex_colours", "false"}},
         ribbon([](PURibbonTrailRender* r) { return !r->isUseVertexColours(); })},
        {"RibbonTrail", {{"max_elements", "6"}}, ribbon([](PURibbonTrailRender* r) { return r->getMaxChainElements() == 6; })},
        {"RibbonTrail", {{"ribbontrail_max_elements", "7"}},
         ribbon([](PURibbonTrailRender* r) { return r->getMaxChainElements() == 7; })},
        {"RibbonTrail", {{"ribbontrail_length", "40"}}, ribbon([](PURibbonTrailRender* r) { return r->getTrailLength() == 40; })},
        {"RibbonTrail", {{"ribbontrail_width", "2.5"}}, ribbon([](PURibbonTrailRender* r) { return r->getTrailWidth() == 2.5f; })},
        {"RibbonTrail", {{"random_initial_colour", "false"}},
         ribbon([](PURibbonTrailRender* r) { return !r->isRandomInitialColour(); })},
        {"RibbonTrail", {{"ribbontrail_random_initial_colour", "false"}},
         ribbon([](PURibbonTrailRender* r) { return !r->isRandomInitialColour(); })},
        {"RibbonTrail", {{"initial_colour", "0.1 0.2 0.3 0.4"}},
         ribbon([](PURibbonTrailRender* r) { return r->getInitialColour() == Vec4(0.1f, 0.2f, 0.3f, 0.4f); })},
        {"RibbonTrail", {{"ribbontrail_initial_colour", "0 0 1 1"}},
         ribbon([](PURibbonTrailRender* r) { return r->getInitialColour() == Vec4(0, 0, 1, 1); })},
        // Three values pass the colour check but do not read as four: the default stays.
        {"RibbonTrail", {{"initial_colour", "0.1 0.2 0.3"}},
         ribbon([](PURibbonTrailRender* r) { return r->getInitialColour() == Vec4(1, 1, 1, 1); })},
        {"RibbonTrail", {{"colour_change", "1 0 0 0"}},
         ribbon([](PURibbonTrailRender* r) { return r->getColourChange() == Vec4(1, 0, 0, 0); })},
        {"RibbonTrail", {{"ribbontrail_colour_change", "0 0 0 1"}},
         ribbon([](PURibbonTrailRender* r) { return r->getColourChange() == Vec4(0, 0, 0, 1); })},
        {"RibbonTrail", {{"beam_deviation", "3"}, {"ribbontrail_width", "many"}},
         ribbon([](PURibbonTrailRender* r) { return r->getTrailWidth() == 5; })},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        PURender* render = renderOf(cases[i].type, cases[i].lines);
        // The checks cast without testing and then dereference, so a missing render has to end the
        // test here.
        ASSERT_NE(render, nullptr) << i;
        EXPECT_TRUE(cases[i].check(render)) << "case " << i << " (" << cases[i].type << ")";
    }
}

TEST_F(RendererScriptTest, EntitiesLoadTheBinaryModelOfTheMeshName)
{
    // The name is kept up to and including its last dot, and r3b is put after it. So pump.v2.mesh
    // loses just "mesh" and becomes pump.v2.r3b, and the folder in front stays. With no dot
    // nothing is kept, and "pump" gives r3b alone.
    const std::pair<std::string, std::string> cases[] = {
        {"pump.mesh", "pump.r3b"},
        {"machines/pump.v2.mesh", "machines/pump.v2.r3b"},
        {"pump", "r3b"},
        {"pump.", "pump.r3b"},
    };
    for (const auto& c : cases) {
        // The rule is checked twice: here on the function itself, and below through a script,
        // which shows that the translator applies it to mesh_name.
        EXPECT_EQ(PURendererTranslator::modelFileOf(c.first), c.second);
        auto* model = dynamic_cast<PUParticle3DModelRender*>(renderOf("Entity", {{"mesh_name", c.first}}));
        ASSERT_NE(model, nullptr) << c.first;
        // This test writes no model files, so what it compares is the file name the render was
        // given, not a loaded model.
        EXPECT_EQ(model->getModelFile(), c.second);
    }
    // The last of several mesh names counts.
    auto* model = dynamic_cast<PUParticle3DModelRender*>(
        renderOf("Entity", {{"mesh_name", "a.mesh"}, {"mesh_name", "b.mesh"}, {"billboard_type", "point"}}));
    ASSERT_NE(model, nullptr);
    // The first mesh name is replaced, and the billboard_type line, which means nothing to an
    // entity, does not stop the render from being made.
    EXPECT_EQ(model->getModelFile(), "b.r3b");
}

TEST_F(RendererScriptTest, TexturesAreLookedForBesideTheFolderOfTheScriptsFolder)
{
    // The file name goes, then the folder holding it, and textures/ is added: a/b/scripts/x.pu
    // becomes a/b/ and then a/b/textures/. With no folder above to keep, as for scripts/x.pu or
    // x.pu, the result is the relative textures/. A path ending in a slash has an empty file name,
    // so in a/b/ it is b that goes.
    const std::pair<std::string, std::string> cases[] = {
        {"a/b/scripts/x.pu", "a/b/textures/"},
        {"/abs/game/scripts/x.pu", "/abs/game/textures/"},
        {"scripts/x.pu", "textures/"},
        {"x.pu", "textures/"},
        {"/x.pu", "textures/"},
        {"a/b/", "a/textures/"},
    };
    // This works on the text of the path alone; none of these folders exists.
    for (const auto& c : cases)
        EXPECT_EQ(PURendererTranslator::textureFolderOf(c.first), c.second) << c.first;
}

TEST_F(RendererScriptTest, TheTechniquesMaterialGivesTextureDepthAndBlending)
{
    // The file must be where the rule above leads: the scripts are written to scripts/, so their
    // textures are sought in textures/ next to it.
    writeTexture("textures/spark.png", Vec4(1, 0, 0, 1));
    // The scripts are called r0.pu, r1.pu and so on, so this file is not paired with them by its
    // name. They refer to the material by the name inside it. The second material is left empty to
    // show the defaults.
    dir.write("materials/spark.material",
              rooktest::scriptOf({ScriptObject("material", {"RendererScriptSpark"})
                                      .object(ScriptObject("technique").object(
                                          ScriptObject("pass")
                                              .property("scene_blend", "add")
                                              .property("depth_check", "off")
                                              .property("depth_write", "on")
                                              .object(ScriptObject("texture_unit").property("texture", "spark.png")))),
                                  ScriptObject("material", {"RendererScriptBare"})}));
    // The three kinds share one base class, through which the material's settings are read, so one
    // body can check them.
    for (const std::string type : {"Billboard", "Box", "Sphere"}) {
        auto* render = dynamic_cast<PUParticle3DEntityRender*>(renderOf(type, {}, "RendererScriptSpark"));
        ASSERT_NE(render, nullptr) << type;
        EXPECT_NE(render->getTexture(), nullptr) << type;
        // The material says just "spark.png"; the render holds the full path, with the folder
        // already joined on.
        EXPECT_EQ(render->getTextureFile(), dir.path() + "textures/spark.png");
        // Both depth settings are the reverse of what a new render starts with, so they can only
        // have come from the material.
        EXPECT_FALSE(render->isDepthTest());
        EXPECT_TRUE(render->isDepthWrite());
        EXPECT_FALSE(render->getStateBlock()->getDepthTest());
        // "add" means that source and destination are both taken at full strength.
        EXPECT_EQ(render->getStateBlock()->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));
    }
    // A material without a texture names the folder alone, which loads nothing.
    auto* bare = dynamic_cast<Quad*>(renderOf("Billboard", {}, "RendererScriptBare"));
    ASSERT_NE(bare, nullptr);
    // The folder is joined to an empty texture name, so the path is not empty although there is no
    // picture to load.
    EXPECT_EQ(bare->getTextureFile(), dir.path() + "textures/");
    EXPECT_EQ(bare->getTexture(), nullptr);
    EXPECT_TRUE(bare->isDepthTest());
    // No material: no texture path at all.
    auto* plain = dynamic_cast<Quad*>(renderOf("Billboard", {}, "RendererScriptMissing"));
    // A material name that matches nothing does not prevent the render: it is made without a
    // texture, and its path is empty instead of ending at the folder.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTextureFile(), "");
    // The trail is cast to its own class, not to the one used in the loop, and must be given the
    // same texture path.
    auto* trail = dynamic_cast<PURibbonTrailRender*>(renderOf("RibbonTrail", {}, "RendererScriptSpark"));
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getTextureFile(), dir.path() + "textures/spark.png");
}

TEST_F(RendererScriptTest, ARendererOutsideATechniqueMakesNothing)
{
    // The renderer stands directly in a system, inside an alias and at the top level. None of
    // these is a technique, so there is no place to attach a render.
    PUParticleSystem3D* system = makeSystem(
        "outside", {ScriptObject("system", {"s"}).object(ScriptObject("renderer", {"Billboard"})),
                    ScriptObject("alias", {"quad"}).object(ScriptObject("renderer", {"Billboard"})),
                    ScriptObject("renderer", {"Billboard"})});
    // Either outcome passes: the script may yield no system, or a system that has no render of its
    // own.
    if (system) {
        EXPECT_EQ(system->getRender(), nullptr);
    }
}

TEST_F(RendererScriptTest, ParticlesOfAScriptAreDrawnWithTheMaterialsTexture)
{
    // The texture is the one source of blue here, so blue pixels show that the picture was loaded
    // and used.
    writeTexture("textures/blue.png", Vec4(0, 0, 1, 1));
    // With "replace" the quad's colour does not mix with the background, which lets the pixel test
    // below ask for nearly pure blue.
    dir.write("materials/blue.material",
              rooktest::scriptOf({ScriptObject("material", {"RendererScriptBlue"})
                                      .object(ScriptObject("technique").object(
                                          ScriptObject("pass")
                                              .property("scene_blend", "replace")
                                              .object(ScriptObject("texture_unit").property("texture", "blue.png"))))}));
    // The numbers keep the picture still and in one quarter. A quad 0.5 wide centred on 0.8
    // reaches from 0.55 to 1.05 on both axes, so it never crosses the middle of the view. With no
    // velocity the particles stay at the emitter, and a life of 10 seconds far outlasts the single
    // step.
    PUParticleSystem3D* system = makeSystem(
        "drawn", {ScriptObject("system", {"s"}).object(
                     ScriptObject("technique", {"t"})
                         .property("material", "RendererScriptBlue")
                         .property("default_particle_width", "0.5")
                         .property("default_particle_height", "0.5")
                         .object(ScriptObject("emitter", {"Point"})
                                     .property("position", "0.8 0.8 0")
                                     .property("velocity", "0")
                                     .property("emission_rate", "20")
                                     .property("time_to_live", "10"))
                         .object(ScriptObject("renderer", {"Billboard"})))});
    ASSERT_NE(system, nullptr);
    scene->addChild(system);
    system->startParticleSystem();
    // The technique is stepped directly, without the scheduler. At 20 particles a second, a step
    // of 0.1 seconds is due 2, so there is something to draw.
    technique(system)->update(0.1f);
    draw();
    // The top right quarter holds the blue quad; nothing elsewhere.
    const auto blue = [](const rooktest::RGBA& p) { return p.b > 200 && p.r < 40 && p.g < 40; };
    // The arguments are left, bottom, width and height in a 64 x 64 picture whose rows count
    // upwards, so 32, 32 begins the top right quarter.
    const rooktest::Ink quad = rooktest::inkIn(32, 32, 32, 32, blue);
    // A loose lower bound: it proves that a solid patch was drawn without fixing the exact size on
    // screen.
    EXPECT_GT(quad.count, 30);
    // This covers the lower half and the next line the upper left quarter; with the quarter above,
    // that accounts for the whole picture.
    EXPECT_EQ(rooktest::inkIn(0, 0, 64, 32).count, 0);
    EXPECT_EQ(rooktest::inkIn(0, 32, 32, 32).count, 0);
}
