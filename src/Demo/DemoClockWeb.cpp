// The demo clock of the web player. The page plays the music and hands
// each frame its time and spectrum value (SetSpectrum), so the clock holds
// no Music and keeps no history: it only names the music for the page.
// The web player draws the frames the page asks for and never reads the
// clock's time.
#include "Demo/DemoClock.h"

// Nothing plays music here; the type only completes the null pointer the
// clock holds.
class Music {};

DemoClock::DemoClock() = default;

DemoClock::~DemoClock() = default;

void DemoClock::Reset()
{
    musicPath.clear();
}

void DemoClock::OpenMusic(const std::string& name, const std::string&, double)
{
    musicName = name;
    musicPath = name;  // a file beside the page, which fetches it
}

void DemoClock::SetSpectrum(const Vector4& value)
{
    spectrumValue = value;
    spectrumFromCaller = true;
}

const Vector4* DemoClock::SpectrumAt(double)
{
    return spectrumFromCaller ? &spectrumValue : nullptr;
}
