// Runs mrzconv's entry point (which converts in a child process of the
// test) into a fresh folder and reads the results back with the player's
// own loader.
#pragma once

#include "Mrzconv.h"
#include "MrzOutput.h"
#include "Scene/Animation.h"
#include "Scene/MrzLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("mrzconv_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // mrzconv INPUT -o folder/name.MRZ extra...; the exit code.
    int Convert(const std::string& input, const std::string& name, std::vector<std::string> extra = {})
    {
        scenePath = (folder / (name + ".MRZ")).string();
        std::vector<std::string> args{input, "-o", scenePath};
        args.insert(args.end(), extra.begin(), extra.end());
        return Mrzconv::RunMrzconv(args);
    }

    // As Convert, with what mrzconv wrote to standard error (where its
    // errors and warnings go, one line each) in lines.
    int ConvertCapturing(const std::string& input, const std::string& name, std::vector<std::string> extra,
                         std::vector<std::string>& lines)
    {
        fflush(stderr);
        FILE* file = tmpfile();
        int saved = dup(2);
        dup2(fileno(file), 2);
        int code = Convert(input, name, std::move(extra));
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        rewind(file);
        lines.clear();
        char line[4096];
        while (fgets(line, sizeof line, file))
            lines.emplace_back(line);
        fclose(file);
        return code;
    }

    static std::vector<uint8_t> ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    Aster::SceneGraph::NodeTree LoadScene() { return Aster::MrzLoader().Load(ReadBytes(scenePath)); }

    std::unique_ptr<Aster::AnimationSet> LoadAnimation()
    {
        return Aster::ReadAnimationSet(ReadBytes(Mrzconv::AnimationPathOf(scenePath)));
    }

    std::filesystem::path folder;
    std::string scenePath;
};
