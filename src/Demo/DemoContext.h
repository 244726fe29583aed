// What one loaded demo owns that its loaders, scripts and sinks borrow: the
// archive (or demo folder) its files are read through, the allowance and
// the random sequence its scripts share, what becomes of its effects' GL
// programs, and where its problems go besides the log (its first error, for
// --strict; its problems by file, for the --dev overlay). As with a Lua state, two
// contexts in one process share nothing. The demo makes its context the
// log's sink while it works (Working), so an entry reaches the sinks of the
// demo it comes from.
#pragma once

#include "Demo/ProblemBook.h"
#include "Gfx/Effect.h"
#include "Gfx/EffectBook.h"
#include "Platform/Log.h"
#include "Resource/DemoArchive.h"
#include "Resource/DemoFolder.h"
#include "Resource/ScriptAllowance.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

class TextureCache;
struct SceneSource;

class DemoContext {
public:
    DemoContext();
    DemoContext(const DemoContext&) = delete;
    DemoContext& operator=(const DemoContext&) = delete;

    // Reads the archive file at path (relative to the working directory) in
    // place of the one held. False when it cannot be read or is damaged (one
    // error line); the archive is then empty.
    bool OpenArchive(const std::string& path);
    // Reads the files of the demo folder dir as its archive (see
    // OpenDemoFolder), at most maxBytes of them (the demo's resource
    // budget). False, with one line for the user in error, when the folder
    // cannot be read; the archive held then stays.
    bool OpenFolder(const std::string& dir, uint64_t maxBytes, std::string& error);
    // Live development: OpenFolder while the demo works, the error logged
    // as an error. With changed (archive names of the files saved), only
    // those files are read again (UpdateDemoFolder).
    bool ReadFolderAgain(const std::string& dir, uint64_t maxBytes, const std::set<std::string>* changed = nullptr);
    const DemoArchive& Archive() const { return archive; }
    DemoArchive& Archive() { return archive; }

    // The allowance every script of the demo draws on. Started afresh at
    // the demo's start and at each reload, so a reload is charged its own
    // allowance, not what the start left.
    ScriptAllowance& Scripts() { return scripts; }
    void StartScripts() { scripts.Start(); }

    // The sources of the demo's effect files: read by running their scripts
    // (the reader LoadScript installs) and kept for the web export, or, for
    // a demo built from its export, only what the export kept.
    EffectBook& Effects() { return effects; }
    const EffectBook& Effects() const { return effects; }

    EffectPrograms Programs() const { return programs; }
    void SetPrograms(EffectPrograms release) { programs = release; }

    // Live development's preview scale: the demo's render buffers and its
    // picture on the window are drawn at 1/scale of their size (1, 2 or 4).
    // A capture never sets it. The demo applies it (Demo::SetPreviewScale).
    int PreviewScale() const { return previewScale; }
    void SetPreviewScale(int scale) { previewScale = scale; }

    // What the demo's scenes load from: this archive, these scripts and
    // programs, and the demo's texture cache.
    SceneSource SceneSourceWith(TextureCache& textures);

    // The first error entry logged while the demo worked; empty while there
    // was none.
    const std::string& FirstError() const { return firstError; }
    // Called with every error entry logged while the demo works, after it is
    // written (null: none). --strict installs one that ends the run.
    void SetErrorHook(void (*hook)(const char* message)) { errorHook = hook; }
    // The error and warning entries logged while the demo worked, by the
    // file whose load logged them (Loading).
    ProblemBook& Problems() { return problems; }
    const ProblemBook& Problems() const { return problems; }

    // While it lives, what is logged is the problems of file (an archive
    // name, which must outlive the scope); fresh: the file loads again, and
    // its earlier problems are forgotten first.
    class Loading {
    public:
        Loading(DemoContext& context, const std::string& file, bool fresh);
        ~Loading() { context.loading = previous; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        DemoContext& context;
        const std::string* previous;
    };

    // While it lives, what this thread logs reaches this context's sinks.
    class Working {
    public:
        explicit Working(DemoContext& context) : scope(context.sink) {}

    private:
        LogSinkScope scope;
    };

private:
    void Heard(const char* level, const char* message);

    DemoArchive archive;
    DemoFolderHeld folderHeld;  // between the reads of a demo folder (UpdateDemoFolder)
    ScriptAllowance scripts;
    EffectBook effects;
    EffectPrograms programs = EffectPrograms::KeptByContext;
    int previewScale = 1;
    std::string firstError;
    void (*errorHook)(const char* message) = nullptr;
    ProblemBook problems;
    const std::string* loading = nullptr;  // the file whose problems are logged now; null: ""
    LogProblemListener sink;  // Heard, as the log calls it
};
