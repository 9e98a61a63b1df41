// Materials of the particle scripts: ".material" files written here from the script grammar,
// loaded one by one and by folder search, with every keyword of a pass and its texture unit.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "tests/particle3d/ScriptText.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

// A material whose one technique has one pass holding the property lines given.
ScriptObject material(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pass)
{
    // The lines are written in the order given, and a list of pairs, unlike a map, would also
    // allow a keyword to appear twice.
    ScriptObject p("pass");
    for (const auto& line : pass)
        p.property(line.first, line.second);
    return ScriptObject("material", {name}).object(ScriptObject("technique").object(p));
}

} // namespace

TEST(PUMaterial, PassPropertiesFillTheMaterial)
{
    // One Vec4 serves every kind of field: colours use all four parts, while flags and shininess
    // use x and leave the rest 0.
    struct Case {
        const char* keyword;
        const char* values;
        const char* field;   // which field the case looks at
        Vec4 expected;       // for colours and flags (x: the flag or the value)
    };
    // The colours follow two rules. Ambient needs exactly four numbers; with more, fewer or a bad
    // one it keeps its default of all ones. Specular takes what it gets: missing parts and the
    // unreadable "x" become 0, a fifth value is the shininess, and further ones are ignored. Flags
    // are switched off by the single lower-case word "off"; "Off", "off off" or "maybe" leave them
    // on.
    const Case cases[] = {
        {"ambient", "0.5 0.5 0.5 1", "ambient", {0.5f, 0.5f, 0.5f, 1}},
        {"ambient", "0.5 0.5 0.5 1 1", "ambient", {1, 1, 1, 1}},
        {"ambient", "0.5 0.5", "ambient", {1, 1, 1, 1}},
        {"ambient", "0.5 0.5 x 1", "ambient", {1, 1, 1, 1}},
        {"diffuse", "0 0.25 0.5 0.75", "diffuse", {0, 0.25f, 0.5f, 0.75f}},
        {"emissive", "1 0 0 1", "emissive", {1, 0, 0, 1}},
        {"specular", "1 0.5 0.25", "specular", {1, 0.5f, 0.25f, 0}},
        {"specular", "1 1 1 1 32", "specular", {1, 1, 1, 1}},
        {"specular", "1 x 1", "specular", {1, 0, 1, 0}},
        {"specular", "1 1 1 1 32", "shininess", {32, 0, 0, 0}},
        {"specular", "1 0.5 0.25", "shininess", {0, 0, 0, 0}},
        {"specular", "1 1 1 1 8 9 10", "shininess", {8, 0, 0, 0}},
        {"lighting", "off", "lighting", {0, 0, 0, 0}},
        {"lighting", "Off", "lighting", {1, 0, 0, 0}},
        {"lighting", "off off", "lighting", {1, 0, 0, 0}},
        {"depth_check", "off", "depth_check", {0, 0, 0, 0}},
        {"depth_check", "maybe", "depth_check", {1, 0, 0, 0}},
        {"depth_write", "off", "depth_write", {0, 0, 0, 0}},
    };
    rooktest::TempDir dir;
    std::vector<ScriptObject> materials;
    // All cases share one file, and the index in the name leads from a material back to its case.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        materials.push_back(material("m" + std::to_string(i), {{cases[i].keyword, cases[i].values}}));
    const std::string file = dir.write("all.material", rooktest::scriptOf(materials));
    PUMaterialCache cache;
    ASSERT_TRUE(cache.loadMaterials(file));
    // An equal count shows that no material was lost or merged before the fields are looked at.
    ASSERT_EQ(cache.getMaterials().size(), materials.size());

    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        const PUMaterial* m = cache.getMaterial("m" + std::to_string(i));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->fileName, file);
        const std::string field = c.field;
        Vec4 actual;
        if (field == "ambient")
            actual = m->ambientColor;
        else if (field == "diffuse")
            actual = m->diffuseColor;
        else if (field == "emissive")
            actual = m->emissiveColor;
        else if (field == "specular")
            actual = m->specularColor;
        else if (field == "shininess")
            actual = Vec4(m->shininess, 0, 0, 0);
        else if (field == "lighting")
            actual = Vec4(m->isEnabledLight, 0, 0, 0);
        else if (field == "depth_check")
            actual = Vec4(m->depthTest, 0, 0, 0);
        else if (field == "depth_write")
            actual = Vec4(m->depthWrite, 0, 0, 0);
        // Flags were turned into 0 or 1 above, so a single exact comparison does for all fields.
        EXPECT_EQ(actual, c.expected) << c.keyword << " " << c.values;
    }
}

TEST(PUMaterial, SceneBlendWords)
{
    struct Case {
        const char* values;
        BlendFunc blend;
    };
    // One word names a complete blend or a source factor with GL_ZERO as destination. Two words
    // name source and destination, and there "add" and "alpha_blend" give just their source half:
    // "add zero" is GL_ONE, GL_ZERO. In "add one zero" the third word has no effect. Words are
    // case-sensitive, so "Add" leaves the default GL_ONE, GL_ZERO.
    const Case cases[] = {
        {"add", {GL_ONE, GL_ONE}},
        {"alpha_blend", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"colour_blend", {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR}},
        {"modulate", {GL_DST_COLOR, GL_ZERO}},
        {"replace", {GL_ONE, GL_ZERO}},
        {"src_colour", {GL_SRC_COLOR, GL_ZERO}},
        {"dest_colour", {GL_DST_COLOR, GL_ZERO}},
        {"src_colour one", {GL_SRC_COLOR, GL_ONE}},
        {"one one", {GL_ONE, GL_ONE}},
        {"add zero", {GL_ONE, GL_ZERO}},
        {"dest_colour src_colour", {GL_DST_COLOR, GL_SRC_COLOR}},
        {"alpha_blend dest_colour", {GL_SRC_ALPHA, GL_DST_COLOR}},
        {"add one zero", {GL_ONE, GL_ONE}},
        {"Add", {GL_ONE, GL_ZERO}},
    };
    rooktest::TempDir dir;
    std::vector<ScriptObject> materials;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        materials.push_back(material("b" + std::to_string(i), {{"scene_blend", cases[i].values}}));
    PUMaterialCache cache;
    ASSERT_TRUE(cache.loadMaterials(dir.write("blend.material", rooktest::scriptOf(materials))));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cache.getMaterial("b" + std::to_string(i))->blendFunc, cases[i].blend) << cases[i].values;
}

TEST(PUMaterial, TextureUnitsAndLaterPassesWriteIntoTheOneMaterial)
{
    rooktest::TempDir dir;
    // The passes of "fire" set different things on purpose: what a later pass does not mention
    // must survive from an earlier one, and what it repeats, the address mode, must be replaced.
    const std::string text = rooktest::scriptOf({
        ScriptObject("material", {"fire"})
            .object(ScriptObject("technique")
                        .object(ScriptObject("pass")
                                    .property("scene_blend", "add")
                                    .object(ScriptObject("texture_unit")
                                                .property("texture", "flame.png extra")
                                                .property("tex_address_mode", "repeat")))
                        .object(ScriptObject("pass").property("depth_write", "off")))
            .object(ScriptObject("technique").object(
                ScriptObject("pass").object(ScriptObject("texture_unit").property("tex_address_mode", "mirror"))))
            .object(ScriptObject("pass").property("depth_check", "off"))   // not inside a technique: ignored
            .property("lighting", "off"),                                  // not inside a pass: ignored
        ScriptObject("material", {"plain"}),
        ScriptObject("material", {"wrap"}).object(ScriptObject("technique").object(
            ScriptObject("pass").object(ScriptObject("texture_unit").property("tex_address_mode", "border")))),
    });
    PUMaterialCache cache;
    ASSERT_TRUE(cache.loadMaterials(dir.write("fire.material", text)));
    const PUMaterial* fire = cache.getMaterial("fire");
    ASSERT_NE(fire, nullptr);
    // The first word is the file; "extra" after it is dropped.
    EXPECT_EQ(fire->textureFile, "flame.png");
    // "repeat" from the first technique was overwritten by "mirror" from the second, as the last
    // one written wins.
    EXPECT_EQ(fire->wrapMode, static_cast<uint32_t>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(fire->blendFunc, (BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_FALSE(fire->depthWrite);
    // Still true, as is the light below, because the lines that would switch them off stand at the
    // wrong level of the script.
    EXPECT_TRUE(fire->depthTest);
    EXPECT_TRUE(fire->isEnabledLight);

    const PUMaterial* plain = cache.getMaterial("plain");
    ASSERT_NE(plain, nullptr);
    // A material without a technique shows the bare defaults. Specular starts at all zeros, unlike
    // ambient, which starts at all ones.
    EXPECT_EQ(plain->blendFunc, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(plain->wrapMode, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    EXPECT_TRUE(plain->textureFile.empty());
    EXPECT_EQ(plain->specularColor, Vec4(0, 0, 0, 0));
    // "border" has no mode of its own here and ends up as clamping to the edge, like the default.
    EXPECT_EQ(cache.getMaterial("wrap")->wrapMode, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(cache.getMaterial("missing"), nullptr);
}

TEST(PUMaterialCache, FirstMaterialOfANameWinsAndAFileIsTranslatedOnce)
{
    rooktest::TempDir dir;
    const std::string first = dir.write("a.material", rooktest::scriptOf({material("shared", {{"scene_blend", "add"}})}));
    // The second file repeats "shared" with another blend and adds "own", so a skipped duplicate
    // can be told from a skipped file.
    const std::string second =
        dir.write("b.material", rooktest::scriptOf({material("shared", {{"scene_blend", "modulate"}}),
                                                    material("own", {})}));
    PUMaterialCache cache;
    EXPECT_TRUE(cache.loadMaterials(first));
    EXPECT_TRUE(cache.loadMaterials(second));
    // Three materials were read but two are kept. The blend and the file name below both come from
    // the first file, so the duplicate did not overwrite single fields either.
    EXPECT_EQ(cache.getMaterials().size(), 2u);
    EXPECT_EQ(cache.getMaterial("shared")->blendFunc, (BlendFunc{GL_ONE, GL_ONE}));
    EXPECT_EQ(cache.getMaterial("shared")->fileName, first);

    // What has been compiled is remembered outside the cache object, so even a new cache gets true
    // with no materials. Code that needs them has to keep the cache that loaded the file first.
    PUMaterialCache again;
    EXPECT_TRUE(again.loadMaterials(first));   // compiled before: nothing translated
    EXPECT_TRUE(again.getMaterials().empty());

    EXPECT_FALSE(cache.loadMaterials(dir.path() + "none.material"));
    // A file that exists but holds nothing except a comment counts as a failure, just like a
    // missing one.
    EXPECT_FALSE(cache.loadMaterials(dir.write("empty.material", "// nothing\n")));
}

TEST(PUMaterialCache, FolderSearchLoadsEveryMaterialFileBelowIt)
{
    rooktest::TempDir dir;
    // Each file holds a valid material with a name of its own, so the names in the cache tell
    // exactly which files were picked: those ending in ".material" in any letter case, at any
    // depth below the folder.
    dir.write("materials/a.material", rooktest::scriptOf({material("a", {})}));
    dir.write("materials/deep/er/b.material", rooktest::scriptOf({material("b", {})}));
    dir.write("materials/LOUD.MATERIAL", rooktest::scriptOf({material("loud", {})}));
    dir.write("materials/notes.txt", rooktest::scriptOf({material("text", {})}));
    dir.write("materials/c.material.bak", rooktest::scriptOf({material("backup", {})}));
    dir.write("elsewhere/d.material", rooktest::scriptOf({material("elsewhere", {})}));

    PUMaterialCache cache;
    // The return value says nothing about success; callers have to look into the cache instead.
    EXPECT_FALSE(cache.loadMaterialsFromSearchPaths(dir.path() + "materials"));   // always false
    EXPECT_NE(cache.getMaterial("a"), nullptr);
    EXPECT_NE(cache.getMaterial("b"), nullptr);
    EXPECT_NE(cache.getMaterial("loud"), nullptr);
    EXPECT_EQ(cache.getMaterial("text"), nullptr);
    EXPECT_EQ(cache.getMaterial("backup"), nullptr);
    EXPECT_EQ(cache.getMaterial("elsewhere"), nullptr);
    EXPECT_EQ(cache.getMaterials().size(), 3u);

    // A folder that does not exist is no error to stop at, and what was loaded before stays in
    // place.
    EXPECT_FALSE(cache.loadMaterialsFromSearchPaths(dir.path() + "no-such-folder"));
    EXPECT_EQ(cache.getMaterials().size(), 3u);
}
