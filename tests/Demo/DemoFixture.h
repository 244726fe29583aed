// Demo tests build their archive in the test: demo.lua, effect files and
// scene files written to a fresh folder, opened as the demo's archive, and a
// Demo on the headless GL context.
#pragma once

#include "CaptureStdout.h"
#include "Demo/Demo.h"
#include "Resource/ArchiveWriter.h"
#include "Resource/DemoArchive.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// A pass-through effect whose fragment colour is the uniform "paint".
inline const char* kPaintEffect =
    "VertexShader = [[void main() { gl_Position = gl_Vertex; }]]\n"
    "FragmentShader = [[uniform vec4 paint; void main() { gl_FragColor = paint; }]]\n";

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        char pattern[] = "/tmp/aster3-demo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The player looks for the music in its working directory, the demo's folder.
        savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        context = std::make_unique<RenderContext>();
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::current_path(savedDirectory, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // Writes the archive with demo.lua (and any other entries).
    void WriteArchive(const std::string& script, ArchiveEntries entries = {})
    {
        entries.insert(entries.begin(), {"demo.lua", script});
        ASSERT_TRUE(WriteDemoArchive(folder + "/demo.qdb", entries));
    }

    // Opens the archive last written as the demo's.
    void Open(Demo& demo) { ASSERT_TRUE(demo.Context().OpenArchive(folder + "/demo.qdb")); }

    // A demo loaded from the script, with its log.
    std::unique_ptr<Demo> Load(const std::string& script, ArchiveEntries entries = {},
                               uint64_t resourceBudget = ResourceBudget::kDefaultBytes)
    {
        WriteArchive(script, std::move(entries));
        auto demo = std::make_unique<Demo>(*context, resourceBudget);
        Open(*demo);
        CaptureStdout capture;
        EXPECT_TRUE(demo->LoadScript("demo.lua"));
        log = capture.Finish();
        return demo;
    }

    std::string folder;
    std::filesystem::path savedDirectory;
    std::unique_ptr<RenderContext> context;
    std::string log;
};
