// Live development tests: a demo folder written by the test, played as
// --dev plays it (LoadDemo of the folder, a DevSession watching it), on the
// headless GL context. Frames are drawn at the demo's time and read back.
#pragma once

#include "App/DevSession.h"
#include "CaptureStdout.h"
#include "Demo/Demo.h"
#include "Demo/DemoScenes.h"
#include "Demo/DemoStart.h"
#include "Demo/FrameTime.h"
#include "Gfx/RenderContext.h"
#include "HeadlessGL.h"
#include "Resource/DemoArchive.h"

#include <GL/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using Rgb = std::vector<uint8_t>;

// Win32 virtual-key codes, as the window hands them to the session.
enum DevKey {
    kBackspace = 8,
    kTab = 9,
    kShift = 16,
    kSpace = 32,
    kHome = 36,
    kLeft = 37,
    kRight = 39,
    kComma = 188,
    kPeriod = 190,
    kOpenBracket = 219,
    kCloseBracket = 221,
};

class DevFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        RequireHeadlessGL();
        char pattern[] = "/tmp/aster3-dev-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string(pattern) + "/";
        savedDirectory = std::filesystem::current_path();
        context = std::make_unique<RenderContext>();
    }
    void TearDown() override
    {
        session.reset();
        demo.reset();
        std::error_code ignored;
        std::filesystem::current_path(savedDirectory, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // Saves a file as editors do: written under a temporary name, then
    // renamed over the old one.
    void Save(const std::string& name, const std::string& bytes)
    {
        const std::string temporary = folder + "." + name + ".swp";
        std::ofstream(temporary, std::ios::binary) << bytes;
        std::filesystem::rename(temporary, folder + name);
    }

    // Writes the files, loads the folder as the player does and starts
    // watching it.
    void Start(const ArchiveEntries& files)
    {
        for (const auto& [name, bytes] : files)
            std::ofstream(folder + name, std::ios::binary) << bytes;
        StartFolder();
    }

    // Loads the folder as it is and starts watching it.
    void StartFolder()
    {
        demo = std::make_unique<Demo>(*context);
        session = std::make_unique<DevSession>(*demo, folder);  // as the window makes it
        CaptureStdout capture;
        std::string error;
        EXPECT_TRUE(LoadDemo(*demo, {folder, ""}, error)) << error;
        log = capture.Finish();
        session->DemoLoaded();
        demo->Resize(kHeadlessWidth, kHeadlessHeight);
    }

    // One frame at the demo's time, as the window draws it; the colour at a
    // pixel (origin bottom left).
    Rgb Frame(int x = 128, int y = 128)
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frameTime = FrameTime(demo->Clock().GetTime());
        demo->Update(frameTime);
        demo->Render(frameTime);
        std::vector<uint8_t> p = ReadPixelRGBA(x, y);
        return {p[0], p[1], p[2]};
    }

    void Press(int key)
    {
        session->OnKeyDown(key);
        session->OnKeyUp(key);
    }

    std::string folder;  // ends in "/"
    std::filesystem::path savedDirectory;
    std::unique_ptr<RenderContext> context;
    std::unique_ptr<Demo> demo;
    std::unique_ptr<DevSession> session;
    double frameTime = 0;  // of the last Frame()
    std::string log;
};
