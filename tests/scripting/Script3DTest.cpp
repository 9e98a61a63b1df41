// Scripts driving the 3D classes, the lights, the 3D motion streak and the script component
// through their rows: a lit, animated model drawn through a script's camera and read back from
// the frame, asynchronous creation calling the script back, bounding volumes and the box a
// sprite hands out, terrain from a description table. The test cube's model files lie in the
// bundle's "src/models".
#include "rook/3d/Sprite3DCache.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/scripting/lua-bindings/manual/3d/Lua3DTerrain.h"
#include "tests/scripting/ScriptFixture.h"
#include "tests/support/Bundle3DFiles.h"

extern "C" {
#include "lua.h"
}

namespace {

class Script3D : public rooktest::ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        rooktest::writeCubeFiles(bundle, "src/models");
    }

    void TearDown() override
    {
        rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        rook::Sprite3DCache::destroyInstance();
        rook::Sprite3DMaterial::releaseBuiltInMaterial();
        rook::Sprite3DMaterial::releaseCachedMaterial();
        ScriptFixture::TearDown();
    }
};

} // namespace

TEST_F(Script3D, HandWrittenRowsAndTheFormsOfGeneratedOnes) { EXPECT_SCRIPT_OK(runScript("3d/rows.lua")); }

TEST_F(Script3D, LitAnimatedModelDrawnThroughTheScriptsCamera) { EXPECT_SCRIPT_OK(runScript("3d/model_frame.lua")); }

TEST_F(Script3D, SkinnedModelWithTwoPassesOfTheScriptsShaders)
{
    EXPECT_SCRIPT_OK(runScript("3d/skinned_material.lua"));
}

TEST_F(Script3D, AnAnimationLetGoOfWithItsNodesActionsLeavesTheTablesOfRunningAnimations)
{
    EXPECT_SCRIPT_OK(runScript("3d/animations_let_go.lua"));
}

TEST_F(Script3D, AnAnimationOfFramesFromOneEndOfIntToTheOtherRuns)
{
    EXPECT_SCRIPT_OK(runScript("3d/animation_frame_ranges.lua"));
}

TEST_F(Script3D, ChangesBetweenFramesReachTheNextFrame) { EXPECT_SCRIPT_OK(runScript("3d/changes_between_frames.lua")); }

TEST_F(Script3D, AsynchronousCreationCallsTheScriptBackOnce) { EXPECT_SCRIPT_OK(runScript("3d/async.lua")); }

TEST_F(Script3D, AsynchronousCreationCallsBackWhileTheScriptEmptiesTheQueue)
{
    EXPECT_SCRIPT_OK(runScript("3d/async_queue_emptied.lua"));
}

TEST_F(Script3D, BoundingVolumesAndTheBoxOfASprite) { EXPECT_SCRIPT_OK(runScript("3d/volumes.lua")); }

TEST_F(Script3D, TerrainFromADescriptionTable) { EXPECT_SCRIPT_OK(runScript("3d/terrain.lua")); }

// The terrain description table read into the record: each key's value, the defaults of nil
// keys, values that do not convert, detail maps past the record's four slots.
TEST_F(Script3D, TerrainDescriptionTablesFillTheRecord)
{
    struct Case {
        const char* table;
        bool read;
        rook::Size chunk;
        const char* heightMap;
        const char* alphaMap;
        float mapHeight, mapScale;
        int detailAmount;
        float skirt;
        // Source and size of each detail slot.
        const char* detailSources[4];
        float detailSizes[4];
    } cases[] = {
        {"{_heightMapSrc = 'h.png'}", true, rook::Size(32, 32), "h.png", "", 2, 0.1f, 0, 1, {"", "", "", ""}, {35, 35, 35, 35}},
        {"{_chunkSize = {width = 8}, _heightMapSrc = 5, _alphaMapSrc = {}, _mapHeight = 'x', _mapScale = 3, "
         "_detailMapAmount = 2.9, _skirtHeightRatio = 0.5}",
         true, rook::Size(8, 0), "5", "", 0, 3, 2, 0.5f, {"", "", "", ""}, {35, 35, 35, 35}},
        {"{_chunkSize = 'big', _detailMapAmount = -3.7, _detailMaps = {{_detailMapSrc = 'a.png', _detailMapSize = 3}, 7, "
         "{}, {_detailMapSrc = 'd.png', _detailMapSize = 'x'}, {_detailMapSrc = 'e.png'}}}",
         true, rook::Size(1, 1), "", "", 2, 0.1f, -3, 1, {"a.png", "", "", "d.png"}, {3, 35, 0, 0}},
        {"5", false, rook::Size(1, 1), "old", "", 7, 0.1f, 0, 1, {"", "", "", ""}, {35, 35, 35, 35}},
    };
    // Each table is read over a record whose chunk size, height map and map height were set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(runString(std::string("terrainCase = ") + c.table), "");
        rook::Terrain::TerrainData data;
        data._chunkSize = rook::Size(1, 1);
        data._heightMapSrc = "old";
        data._mapHeight = 7;
        lua_getglobal(L(), "terrainCase");
        EXPECT_EQ(c.read, luaconv_read_terrain_data(L(), -1, &data));
        lua_pop(L(), 1);
        EXPECT_EQ(c.chunk, data._chunkSize);
        EXPECT_EQ(c.heightMap, data._heightMapSrc);
        EXPECT_EQ(c.alphaMap, data._alphaMapSrc);
        EXPECT_FLOAT_EQ(c.mapHeight, data._mapHeight);
        EXPECT_FLOAT_EQ(c.mapScale, data._mapScale);
        EXPECT_EQ(c.detailAmount, data._detailMapAmount);
        EXPECT_FLOAT_EQ(c.skirt, data._skirtHeightRatio);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.detailSources[i], data._detailMaps[i]._detailMapSrc) << i;
            EXPECT_FLOAT_EQ(c.detailSizes[i], data._detailMaps[i]._detailMapSize) << i;
        }
    }
}

TEST_F(Script3D, ScriptComponentAndMotionStreakRows) { EXPECT_SCRIPT_OK(runScript("3d/component_streak.lua")); }
