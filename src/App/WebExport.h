// aster3 --export-web DEMO OUTDIR: the demo loaded as the player loads it
// (the script sandbox, the limits, the same log lines, --strict), then
// written to OUTDIR for a browser: one data file (demo.data) holding the
// records the player built and the scene, animation and image files they
// name, and the music in a form browsers play. The browser runs no script:
// everything the scripts decided is in the records.
#pragma once

#include <cstdint>
#include <string>

// Returns the process's exit code: 0 when OUTDIR holds the export, else 1
// after one error line on standard error (kStrictExitCode under --strict).
int RunWebExport(const std::string& demoPath, const std::string& outDir, uint64_t resourceBudget, bool strict);
