// The built sample demo (build/demo.qdb, made when the asset cache exists):
// every scene and effect its script names loads from the archive without
// an error or warning line, every camera its processes name exists, and
// the whole demo loads and draws every entry once without one.
#include "App/CaptureRun.h"
#include "Gfx/EffectScript.h"
#include "CaptureStdout.h"
#include "Demo/MusicTestFiles.h"
#include "Resource/ScriptHost.h"
#include "Resource/DemoArchive.h"
#include "Gfx/Effect.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"
#include "Render/Scene.h"
#include "Render/TextureCache.h"
#include "Resource/ResourceBudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

TEST(DemoArchive, EveryNamedSceneEffectAndCameraLoadsCleanly)
{
    std::string archive = std::string(ASTER_BINARY_DIR) + "/demo.qdb";
    if (!std::filesystem::exists(archive))
        GTEST_SKIP() << "no demo.qdb: run scripts/fetch-assets, then build";
    RequireHeadlessGL();
    DemoArchive demo;
    ASSERT_TRUE(demo.Load(archive));
    ResourceFile script(demo, "demo.lua");
    ASSERT_TRUE(script.ok);
    ScriptAllowance scripts;
    auto host = ScriptHost::Create(scripts);
    host->SetScreenSize(1920, 1080);
    ASSERT_TRUE(host->RunChunk(reinterpret_cast<const char*>(script.data)));

    std::map<std::string, std::set<std::string>> cameras;  // scene -> cameras its processes use
    for (int i = 1; i <= host->CountEntries("Process"); ++i)
        cameras[host->EvalString("return Process[%d].scene", i)].insert(
            host->EvalString("return Process[%d].camera or 'Camera'", i));

    RenderContext context;
    ResourceBudget budget;
    TextureCache textures(context, budget, demo);
    EffectBook effects{EffectScriptReader(demo, scripts)};
    CaptureStdout capture;
    for (int i = 1; i <= host->CountEntries("Scene"); ++i) {
        std::string name = host->EvalString("return Scene[%d].name", i);
        Aster::Scene scene(context, SceneSource{demo, effects, textures}, name,
                           host->EvalString("return Scene[%d].path", i));
        Aster::SceneData& data = scene.Data();
        EXPECT_NE(data.root, nullptr) << name;
        for (const std::string& camera : cameras[name]) {
            EXPECT_NE(Aster::SceneGraph::FindByName(data.root, camera), nullptr) << name << " " << camera;
            data.Update({}, camera, 1.0, 1.0);
        }
    }
    std::set<std::string> shaders;
    for (int i = 1; i <= host->CountEntries("Render"); ++i)
        shaders.insert(host->EvalString("return Render[%d].shader or ''", i));
    for (const std::string& shader : shaders) {
        if (shader.empty())
            continue;
        ResourceFile fx(demo, shader + ".fx");
        Effect effect(context);
        EXPECT_TRUE(fx.ok && effect.Load(scripts, reinterpret_cast<const char*>(fx.data), shader + ".fx")) << shader;
    }
    std::string log = capture.Finish();
    EXPECT_EQ(log.find("[ERR]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[WRN]"), std::string::npos) << log;
}

// A capture warms every render entry up at its start, so each scene has its
// first draw and every check the player makes of a demo runs: under
// --strict, one frame passes without a warning or error line.
TEST(DemoArchive, TheWholeDemoDrawsWithoutAWarningOrErrorLine)
{
    const std::string archive = std::string(ASTER_BINARY_DIR) + "/demo.qdb";
    if (!std::filesystem::exists(archive))
        GTEST_SKIP() << "no demo.qdb: run scripts/fetch-assets, then build";
    TempFolder folder;
    CaptureRun run = RunAster("--demo " + archive + " --strict --capture " + (folder / "frames") +
                              " --size 64x36 --fps 1 --to 1");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_EQ(run.output.find("[ERR]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[WRN]"), std::string::npos) << run.output;
}

}  // namespace
