#include "App/WebExport.h"

#include "App/StrictMode.h"
#include "App/WebGLShaderCheck.h"
#include "Core/PrintableText.h"
#include "Demo/Demo.h"
#include "Demo/DemoRecords.h"
#include "Demo/DemoStart.h"
#include "Gfx/RenderContext.h"
#include "Platform/ExeFolder.h"
#include "Platform/HeadlessWindow.h"
#include "Platform/Log.h"
#include "Render/Scene.h"
#include "Render/SceneRenderer.h"
#include "Render/TextureCache.h"
#include "Resource/ArchiveWriter.h"
#include "Resource/AudioDecoder.h"
#include "Resource/DemoArchive.h"
#include "Resource/MusicWavWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message, int code = 1)
{
    std::fflush(stdout);
    std::fprintf(stderr, "aster3: %s\n", message.c_str());
    return code;
}

// Materials load their textures and effects when their scene is first
// prepared, which in play may be late in the demo: the export prepares
// every scene at once, so that all of them are read (and their problems
// logged) now.
void PrepareScenes(Demo& demo, const DemoRecords& records)
{
    DemoContext::Working working(demo.Context());
    for (const SceneRecord& record : records.scenes) {
        Aster::SceneData& scene = demo.FindScene(record.name)->Data();
        if (scene.root)
            scene.renderer->Prepare(scene.root);
    }
}

// The archive files the records name: the scenes, their animations and
// the images their materials load, those the archive holds.
ArchiveEntries FilesOf(const Demo& demo, const DemoRecords& records)
{
    std::set<std::string> names;
    for (const SceneRecord& scene : records.scenes) {
        names.insert(scene.path);
        names.insert(Aster::AnimationPathOf(scene.path));
    }
    for (const std::string& path : demo.Textures().Paths())
        names.insert(path);
    ArchiveEntries files;
    for (const std::string& name : names)
        if (const ArchiveEntry* entry = demo.Context().Archive().Find(name))
            files.emplace_back(name, std::string(reinterpret_cast<const char*>(entry->data), entry->size));
    return files;
}

std::string LowerExtension(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// The music as the page plays it, in outDir: a file every current browser
// decodes is copied; anything else (a tracker module) is decoded once, as
// the player decodes it, into a WAV of its float samples. The file's name
// in outDir; empty without music. False after one error line.
bool ExportMusic(const Demo& demo, const std::string& outDir, std::string& name)
{
    name.clear();
    const std::string& path = demo.Clock().MusicPath();
    if (path.empty()) {
        if (!demo.Clock().MusicName().empty())
            LogWarning("the music %s is not there: the export plays without music",
                       Aster::Printable(demo.Clock().MusicName()).c_str());
        return true;
    }
    const std::string extension = LowerExtension(path);
    std::error_code error;
    if (extension == ".wav" || extension == ".mp3" || extension == ".flac" || extension == ".ogg") {
        name = "music" + extension;
        fs::copy_file(path, outDir + "/" + name, fs::copy_options::overwrite_existing, error);
        if (error)
            LogError("cannot copy the music %s: %s", Aster::Printable(path).c_str(), error.message().c_str());
        return !error;
    }
    std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(path);
    if (!decoder) {
        LogError("cannot decode the music %s", Aster::Printable(path).c_str());
        return false;
    }
    name = "music.wav";
    return WriteMusicWav(*decoder, outDir + "/" + name);
}

// The web player's files are built apart from the native player (by
// scripts/build-web, with emscripten) into web/ beside the executable. Its
// folder, or empty after one line on standard error when a file the page
// needs is not there.
std::string WebPlayerFolder()
{
    const std::string folder = ExecutableFolder() + "web";
    for (const char* name : {"index.html", "page.js", "player.js", "player.wasm"}) {
        std::error_code error;
        if (!fs::is_regular_file(folder + "/" + name, error)) {
            Fail("the web player is not built (no " + folder + "/" + name + "): run scripts/build-web");
            return {};
        }
    }
    return folder;
}

// Every file of the web player's folder goes into outDir, beside the data
// file: the page, its script and the player.
bool CopyWebPlayer(const std::string& folder, const std::string& outDir)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code copyError;
        if (!entry->is_regular_file(copyError))
            continue;
        const fs::path& path = entry->path();
        fs::copy_file(path, fs::path(outDir) / path.filename(), fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            LogError("cannot copy %s: %s", Aster::Printable(path.string()).c_str(), copyError.message().c_str());
            return false;
        }
    }
    if (error)
        LogError("cannot read the folder %s: %s", Aster::Printable(folder).c_str(), error.message().c_str());
    return !error;
}

// An error line logged while the demo loaded ends the export under
// --strict, as it ends play.
bool Strict(const Demo& demo, bool strict, int& code)
{
    const std::string failure = StrictFailure(demo.Context(), strict);
    if (failure.empty())
        return false;
    code = Fail("--strict: stopping at the first error: " + failure, kStrictExitCode);
    return true;
}

}  // namespace

int RunWebExport(const std::string& demoPath, const std::string& outDir, uint64_t resourceBudget, bool strict)
{
    const std::string player = WebPlayerFolder();
    if (player.empty())
        return 1;
    std::error_code error;
    const std::string out = fs::absolute(outDir, error).lexically_normal().string();  // before the working folder moves
    fs::create_directories(out, error);
    if (error)
        return Fail("cannot make the folder " + out + ": " + error.message());
    HeadlessWindow window(64, 64);
    if (!window.IsValid())
        return Fail("cannot make an off-screen GL context");
    RenderContext context;
    Demo demo(context, resourceBudget);
    demo.Clock().LeaveMusicToCaller();
    std::string problem;
    if (!LoadDemo(demo, DemoLocationOf(demoPath), problem))
        return Fail(problem);
    DemoRecords records = demo.Records();
    PrepareScenes(demo, records);
    records.effects = demo.Context().Effects().Kept();  // now with the materials' effects
    int code = 0;
    if (Strict(demo, strict, code))
        return code;
    if (!CheckEffectsForWebGL(records.effects))
        return Fail("the demo's effects do not all compile as WebGL2 compiles them (the lines above say where)");
    ArchiveEntries files = FilesOf(demo, records);
    if (std::any_of(files.begin(), files.end(), [](const auto& file) { return file.first == kRecordsEntry; }))
        return Fail(std::string("the demo has a file named ") + kRecordsEntry + ", which the export needs for itself");
    if (!ExportMusic(demo, out, records.music))
        return Fail("cannot write the music to " + out);
    const std::vector<uint8_t> bytes = WriteDemoRecords(records);
    files.emplace_back(kRecordsEntry, std::string(bytes.begin(), bytes.end()));
    if (!WriteDemoArchive(out + "/" + kExportDataFile, files))
        return Fail("cannot write " + out + "/" + kExportDataFile);
    if (!CopyWebPlayer(player, out))
        return Fail("cannot copy the web player to " + out);
    LogInfo("exported to %s: %zu files, %zu effects, music %s", Aster::Printable(out).c_str(), files.size() - 1,
            records.effects.size(), records.music.empty() ? "none" : records.music.c_str());
    return 0;
}
