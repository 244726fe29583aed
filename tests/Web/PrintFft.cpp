// print_fft MUSIC T...: the spectrum value ("fft") that frames captured
// by aster3 --capture see at demo times T (ascending), one line each,
// "spectrum T x y z w", the music read as a capture reads it. The web page
// test holds the page's values against these lines.
#include "Demo/FrameTime.h"
#include "Demo/MusicScan.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<double> times;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        times.push_back(std::strtod(argv[i], &end));
        if (*end != '\0' || (times.size() > 1 && times.back() < times[times.size() - 2])) {
            std::fprintf(stderr, "print_fft: the times must be numbers in ascending order, not %s\n", argv[i]);
            return 2;
        }
    }
    if (times.empty()) {
        std::fprintf(stderr, "usage: print_fft MUSIC SECONDS...\n");
        return 2;
    }
    std::unique_ptr<MusicScan> music = MusicScan::Open(argv[1], MusicFrameAt(times.front()));
    if (!music) {
        std::fprintf(stderr, "print_fft: cannot read the music %s\n", argv[1]);
        return 1;
    }
    for (double t : times) {
        const double frameTime = FrameTime(music->ClampToEnd(t));  // as a capture times its frames
        const Vector4 value = SpectrumValue(music->Analyse(MusicFrameAt(frameTime)));
        std::printf("spectrum %.9g %.9g %.9g %.9g %.9g\n", t, value.x, value.y, value.z, value.w);
    }
    return 0;
}
