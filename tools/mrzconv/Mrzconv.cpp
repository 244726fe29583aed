/*
 * Runs one mrzconv invocation. The command line is parsed first, and help and version are answered
 * straight away; any other run goes through RunContained with the options' limits around
 * ConvertFile. ConvertFile loads the model, converts it, and then either prints a listing or
 * writes the files followed by the clip table. A bad command line exits with 2, and a failed load,
 * conversion or write exits with 1.
 */
#include "Mrzconv.h"

#include "CommandLine.h"
#include "ContainedRun.h"
#include "ModelImport.h"
#include "ModelListing.h"
#include "MrzOutput.h"
#include "Report.h"
#include "SceneConverter.h"

#include <cstdio>

namespace Mrzconv {
namespace {

// Import, conversion and output: the part that reads the model.
int ConvertFile(const ConvertOptions& options)
{
    ImportedModel model;
    if (!model.Load(options.input))
        return 1;
    ConvertedScene converted;
    if (!ConvertScene(model.Scene(), options.input, options, converted))
        return 1;
    // The listing is printed after conversion so that it shows the converted names, but nothing is
    // written.
    if (options.list) {
        PrintModelListing(model.Scene(), converted, stdout);
        return 0;
    }
    if (!WriteConvertedScene(converted, options.output))
        return 1;
    PrintClipTable(converted, stdout);
    return 0;
}

}  // namespace

int RunMrzconv(const std::vector<std::string>& args)
{
    ConvertOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        ReportError(error);
        return 2;
    }
    if (options.help) {
        fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        printf("mrzconv %s\n", ASTER_VERSION);
        return 0;
    }
    return RunContained(options.limits, options.input, [&] { return ConvertFile(options); });
}

}  // namespace Mrzconv
