// What every binary of the project answers to -h, --help, --version and an
// unknown option: the same words everywhere, results on standard output,
// errors on standard error.
#include "App/CaptureRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Every binary is run with the same options and held to the same answers.
const char* const kBinaries[] = {"aster3", "mrzconv", "qdbpack", "demosoak"};

// Runs the build's copy of the binary through env, with DISPLAY removed by -u.
CaptureRun RunBinary(const std::string& binary, const std::string& arguments)
{
    // No display: a binary that opened a window here would fail the test.
    return RunProgram(std::string(ASTER_BINARY_DIR "/") + binary, arguments, "-u DISPLAY");
}

}  // namespace

TEST(BinaryOptions, HelpAndVersionOnStandardOutput)
{
    for (const char* binary : kBinaries) {
        SCOPED_TRACE(binary);
        CaptureRun help = RunBinary(binary, "--help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.output.find("-h, --help"), std::string::npos) << help.output;
        EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
        EXPECT_EQ(help.errors, "");
        CaptureRun shortHelp = RunBinary(binary, "-h");
        EXPECT_EQ(shortHelp.exitCode, 0);
        // -h must print exactly what --help prints.
        EXPECT_EQ(shortHelp.output, help.output);
        CaptureRun version = RunBinary(binary, "--version");
        EXPECT_EQ(version.exitCode, 0);
        // The version is exactly one line: the binary's name, a space and the build's version.
        EXPECT_EQ(version.output, std::string(binary) + " " ASTER_VERSION "\n");
        EXPECT_EQ(version.errors, "");
    }
}

TEST(BinaryOptions, UnknownOptionIsOneLineOnStandardError)
{
    for (const char* binary : kBinaries) {
        SCOPED_TRACE(binary);
        CaptureRun run = RunBinary(binary, "--no-such-option");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        // rfind from position 0 only matches at the start, so the message must begin with the
        // binary's name and a colon.
        EXPECT_EQ(run.errors.rfind(std::string(binary) + ": ", 0), 0u) << run.errors;
        // The first line break is also the last character, so the error is a single line.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
}

TEST(BinaryOptions, ListingOfDamagedArchiveFailsOnStandardError)
{
    // The file is removed before the checks, so a failing expectation leaves nothing behind.
    const std::string path = testing::TempDir() + "damaged.qdb";
    std::ofstream(path, std::ios::binary) << "not an archive at all";
    CaptureRun run = RunBinary("qdbpack", "--list " + path);
    std::filesystem::remove(path);
    // Exit code 1 for an unreadable archive, kept apart from the 2 given for a bad option.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("damaged.qdb"), std::string::npos) << run.errors;
}
