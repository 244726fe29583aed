// Where the demo start finds a demo: the folder that becomes the working
// directory (the music file is read from there) and the archive in it. The
// launcher plays demo.qdb from the executable's folder; --demo names any
// archive, and its folder takes the executable's place.
#pragma once

#include <string>

struct DemoLocation {
    std::string folder;                // empty: the executable's folder
    std::string archive = "demo.qdb";  // relative to folder
};

// The location of the archive file at path (absolute or relative to the
// current directory).
DemoLocation DemoLocationOf(const std::string& path);

// The frame around the demo stage, the same for the window and for capture.
// Begin: depth test and back-face culling on, depth writes on (the last
// effect of the previous frame may have turned them off), colour and depth
// cleared to black. End: depth test and culling off again.
void BeginDemoFrame();
void EndDemoFrame();
