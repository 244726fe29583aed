/*
 * Turns a '|'-separated extension list into filter pairs, shows an open or save dialog by running
 * zenity or, failing that, kdialog as a child process, and takes the chosen path from the first
 * line it prints. SplitExtensions feeds both BuildFileFilters and, after a save,
 * ApplyDefaultExtension, so the first listed extension becomes the default one. A missing helper,
 * a cancelled dialog or empty output all give nullopt.
 */
#include "Platform/FileDialog.h"

#include "Platform/Log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::vector<std::string> SplitExtensions(const std::string& extensions)
{
    std::vector<std::string> list;
    size_t start = 0;
    // The test is <= so that a last piece with no bar after it is still taken: for "png||jpg" the
    // pieces are "png" (bar 3), nothing (bar 4 == start 4, skipped) and "jpg" (bar npos, so 8),
    // and start 9 ends the loop; "" gives an empty list.
    while (start <= extensions.size()) {
        size_t bar = extensions.find('|', start);
        if (bar == std::string::npos)
            bar = extensions.size();
        if (bar > start)
            list.push_back(extensions.substr(start, bar - start));
        start = bar + 1;
    }
    return list;
}

std::vector<FileFilter> BuildFileFilters(const std::vector<std::string>& extensions)
{
    std::vector<FileFilter> filters;
    for (const std::string& e : extensions)
        filters.push_back({e + " files", "*." + e});
    // "All files" comes last, and it is the only filter when the list is empty.
    filters.push_back({"All files", "*.*"});
    return filters;
}

std::string ApplyDefaultExtension(const std::string& path, const std::vector<std::string>& extensions)
{
    if (extensions.empty())
        return path;
    // Both separators count, so only the name is checked: with {"png"}, "dir.v2/name" becomes
    // "dir.v2/name.png", while "dir/a.b" stays as it is.
    size_t slash = path.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (path.find('.', nameStart) != std::string::npos)
        return path;
    return path + "." + extensions.front();
}

namespace {

bool HaveProgram(const char* name)
{
    // The shell's "command -v" finds the program on the PATH; system returns 0 only when it is
    // found.
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// Runs argv without a shell and returns what it printed on its first line.
std::optional<std::string> RunForLine(const std::vector<std::string>& args)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // The child's standard output becomes the pipe's write end. Both original ends are closed
        // so that the parent's read sees end of file when the child exits.
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec fails; the non-zero status makes the parent return nullopt, as
        // for a cancel.
        _exit(127);
    }
    // The parent must close its write end, or the read below would never see end of file.
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    // The wait comes only after all output is read, so a helper that prints more than the pipe
    // holds is not left blocked.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;  // cancelled
    size_t newline = output.find('\n');
    if (newline != std::string::npos)
        output.resize(newline);
    if (output.empty())
        return std::nullopt;
    return output;
}

}  // namespace

std::optional<std::string> ShowFileDialog(bool save, const std::string& extensions)
{
    std::vector<std::string> list = SplitExtensions(extensions);
    std::vector<FileFilter> filters = BuildFileFilters(list);
    std::vector<std::string> args;
    if (HaveProgram("zenity")) {
        // Each filter becomes one argument, such as "--file-filter=png files | *.png".
        args = {"zenity", "--file-selection", "--title", save ? "Save" : "Open"};
        if (save)
            args.push_back("--save");
        for (const FileFilter& f : filters)
            args.push_back("--file-filter=" + f.displayName + " | " + f.pattern);
    } else if (HaveProgram("kdialog")) {
        std::string filterText;
        for (const FileFilter& f : filters)
            filterText += (filterText.empty() ? "" : "\n") + f.pattern + "|" + f.displayName;
        args = {"kdialog", "--title", save ? "Save" : "Open", save ? "--getsavefilename" : "--getopenfilename", ".",
                filterText};
    } else {
        LogWarning("no file dialog: install zenity or kdialog");
        return std::nullopt;
    }
    std::optional<std::string> chosen = RunForLine(args);
    // Only a save path gets the default extension; an opened path is returned as chosen.
    if (chosen && save)
        return ApplyDefaultExtension(*chosen, list);
    return chosen;
}
