// Draws a converted scene the way a demo does: the converter's output
// folder packed as the demo archive, the scene loaded from it, updated
// through its "Camera" at scene time 0 and drawn on the headless context.
#pragma once

#include "CaptureStdout.h"
#include "Gfx/EffectScript.h"
#include "Gfx/DrawList.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"
#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Render/TextureCache.h"
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"
#include "Resource/ResourceBudget.h"
#include "Resource/ScriptAllowance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Every file of folder, packed as folder/test.qdb and opened as archive.
inline bool PackAsDemoArchive(const std::filesystem::path& folder, DemoArchive& archive)
{
    ArchiveEntries entries;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        if (file.is_regular_file()) {
            std::ifstream in(file.path(), std::ios::binary);
            entries.push_back({file.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
        }
    const std::string path = (folder / "test.qdb").string();
    return WriteDemoArchive(path, entries) && archive.Load(path);
}

// Draws scene file sceneFile (a name in archive) into the bottom-left
// width x height pixels of the current framebuffer over black; the player's
// log of the load and the draw.
inline std::string DrawConvertedScene(const DemoArchive& archive, const std::string& sceneFile, int width, int height)
{
    RenderContext context;
    ResourceBudget budget;
    ScriptAllowance scripts;
    EffectBook effects{EffectScriptReader(archive, scripts)};
    TextureCache textures(context, budget, archive);
    CaptureStdout capture;
    Aster::Scene scene(context, SceneSource{archive, effects, textures}, "converted", sceneFile);
    Aster::SceneData& data = scene.Data();
    data.width = width, data.height = height;
    data.Update({}, "Camera", 0, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    data.renderer->Draw(data.root, Matrix4{}, nullptr);
    data.renderer->GetDrawList().SetEffect(nullptr);
    data.renderer->GetDrawList().Execute();
    glFinish();
    return capture.Finish();
}
