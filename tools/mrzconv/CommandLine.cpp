/*
 * Reads mrzconv's arguments into ConvertOptions and checks that they make a run. ParseCommandLine
 * walks the arguments left to right. --help and --version end the walk at once, and options named
 * in TakesValue consume the next argument through ReadOption. Any other dash argument is an error,
 * and a bare argument becomes the single input. After the walk come checks on the whole run: an
 * input is present, an output exists unless listing, the output suffix is right, the effect name
 * is valid, and the two camera options are not both given.
 */
#include "CommandLine.h"

#include <cstdlib>
#include <sstream>

namespace Mrzconv {
namespace {

bool ReadFloat(const std::string& text, float& value)
{
    // strtof on "" leaves end at the terminating zero, which would read as success, so empty text
    // is rejected first.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // Only text that strtof consumes entirely counts: "2x" fails. value is written even when this
    // returns false.
    return *end == 0;
}

// A whole number from 1 to a million.
bool ReadWhole(const std::string& text, int& value)
{
    float number = 0;
    // Reading through a float accepts "1e3" as 1000 but rejects "2.5" and "0". The million cap
    // keeps the number exact in a float.
    if (!ReadFloat(text, number) || number < 1 || number > 1e6f || number != static_cast<int>(number))
        return false;
    value = static_cast<int>(number);
    return true;
}

std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    // Empty pieces are dropped, so "A,,B" gives A and B, and "," gives nothing.
    while (std::getline(stream, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// orbit:R,H,SECONDS
bool ReadOrbit(const std::string& text, OrbitCamera& orbit)
{
    const std::string prefix = "orbit:";
    // rfind at position 0 tests only whether the text starts with the prefix.
    if (text.rfind(prefix, 0) != 0)
        return false;
    std::vector<std::string> parts = SplitCommas(text.substr(prefix.size()));
    // For example, "orbit:3,1,10" gives three parts.
    if (parts.size() != 3)
        return false;
    // Any unreadable part, a non-positive distance or non-positive seconds leaves the orbit
    // disabled and fails the option. Height may be any number, including zero or negative.
    orbit.enabled = ReadFloat(parts[0], orbit.distance) && ReadFloat(parts[1], orbit.height) &&
                    ReadFloat(parts[2], orbit.seconds) && orbit.distance > 0 && orbit.seconds > 0;
    return orbit.enabled;
}

bool ReadOption(const std::string& name, const std::string& value, ConvertOptions& options)
{
    if (name == "-o")
        options.output = value;
    else if (name == "--effect")
        options.effect = value;
    else if (name == "--camera")
        options.cameraNode = value;
    else if (name == "--add-camera")
        return ReadOrbit(value, options.orbit);
    else if (name == "--fit")
        return ReadFloat(value, options.fitRadius) && options.fitRadius > 0;
    else if (name == "--scale")
        return ReadFloat(value, options.scale) && options.scale > 0;
    else if (name == "--fps")
        return ReadWhole(value, options.fps) && options.fps <= 1000;
    else if (name == "--time-limit")
        return ReadWhole(value, options.limits.seconds);
    else if (name == "--memory-limit")
        return ReadWhole(value, options.limits.megabytes);
    else if (name == "--clips") {
        // A value holding only commas leaves no clips and is rejected.
        options.clips = SplitCommas(value);
        return !options.clips.empty();
    }
    // Reached by the options that take text as it is (-o, --effect, --camera), which cannot fail
    // here.
    return true;
}

// The player takes the text after a material's last "_" as its effect and
// appends ".fx" to it: a name with "_" or "." is one it would not find.
std::string EffectNameProblem(const std::string& effect)
{
    // For example, "my_glow" would make the player look for glow.fx.
    const size_t underscore = effect.rfind('_');
    if (underscore != std::string::npos)
        return "--effect " + effect + ": an effect name holds no '_': the player takes the text after a material's " +
               "last '_' as its effect, and would look for " + effect.substr(underscore + 1) + ".fx";
    if (effect.find('.') != std::string::npos)
        return "--effect " + effect + ": an effect name holds no '.': the player adds .fx itself, and would look " +
               "for " + effect + ".fx";
    // An empty result means no problem, and an empty effect passes.
    return {};
}

bool TakesValue(const std::string& name)
{
    // Must list the same names ReadOption handles: a name missing here is reported as an unknown
    // option.
    for (const char* option : {"-o", "--effect", "--camera", "--add-camera", "--fit", "--scale", "--fps", "--clips",
                               "--time-limit", "--memory-limit"})
        if (name == option)
            return true;
    return false;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, ConvertOptions& options, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns before the input and output checks, so --help works alone and ignores whatever
        // follows it.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return true;
        }
        if (arg == "--version") {
            options.version = true;
            return true;
        }
        // --list takes no value and may be combined with other options.
        if (arg == "--list") {
            options.list = true;
        } else if (TakesValue(arg)) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // ++i consumes the value even when it starts with '-': "--scale -1" is read as a value
            // and then rejected by the > 0 test.
            if (!ReadOption(arg, args[++i], options)) {
                error = "bad value for " + arg + ": " + args[i];
                return false;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg + " (see --help)";
            return false;
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            error = "more than one input file: " + arg;
            return false;
        }
    }
    if (options.input.empty()) {
        error = "no input file (see --help)";
        return false;
    }
    // Listing writes nothing, so it needs no -o.
    if (!options.list && options.output.empty()) {
        error = "no output file: give -o OUT.MRZ";
        return false;
    }
    // The size test guards the compare. The match is case-sensitive, so "scene.mrz" is rejected.
    if (!options.output.empty() &&
        (options.output.size() < 4 || options.output.compare(options.output.size() - 4, 4, ".MRZ") != 0)) {
        error = "the output name must end in .MRZ (upper case), as the player asks for: " + options.output;
        return false;
    }
    // Assigning here also clears error on success, so callers see it empty when true is returned.
    error = EffectNameProblem(options.effect);
    if (!error.empty())
        return false;
    // Both options would make a node called "Camera", so only one is allowed.
    if (options.orbit.enabled && !options.cameraNode.empty()) {
        error = "--camera and --add-camera both name the default camera; give one";
        return false;
    }
    return true;
}

const char* UsageText()
{
    return "usage: mrzconv INPUT -o OUT.MRZ [options]\n"
           "       mrzconv INPUT --list\n"
           "\n"
           "Converts a 3D model that assimp reads (glTF 2.0/GLB, FBX, Collada, .x, OBJ,\n"
           "B3D, ...) into an MRZ scene for aster3: OUT.MRZ, OUT_mrz.anim and the\n"
           "textures it uses, all in OUT.MRZ's folder, so that packing that folder with\n"
           "qdbpack gives a demo its scene.\n"
           "\n"
           "options:\n"
           "  -o OUT.MRZ          the scene file to write; the name must end in .MRZ\n"
           "  --effect NAME       give every material the suffix _NAME, so that NAME.fx\n"
           "                      in the scene's folder draws it (default: none, the\n"
           "                      player's built-in effect); NAME holds no '_' or '.'\n"
           "  --camera NODE       name the camera node NODE \"Camera\", the scene's\n"
           "                      default camera\n"
           "  --add-camera orbit:R,H,SECONDS\n"
           "                      add a camera \"Camera\" that circles the model's centre\n"
           "                      once in SECONDS, R times the bounding radius away and\n"
           "                      H times it above, looking at the centre\n"
           "  --fit RADIUS        scale the model (and its animation) to that bounding\n"
           "                      radius, measured at the first frame as the player\n"
           "                      draws it; the player draws from 0.1 to 150 units\n"
           "  --scale S           multiply the size by S (after --fit)\n"
           "  --fps N             animation keys per second (default 30)\n"
           "  --clips A,B         the clips to keep, in this order (default: all, in\n"
           "                      file order); each clip's scene times are printed\n"
           "  --time-limit S      give up on a model that takes more than S seconds of\n"
           "                      processor time to convert (default 60)\n"
           "  --memory-limit MB   give up on a model that needs more than MB megabytes\n"
           "                      of memory (default 4096)\n"
           "  --list              print nodes, meshes, materials, skins, cameras, clips\n"
           "                      and the model's size; write nothing\n"
           "  -h, --help          this text\n"
           "  --version           the version of mrzconv\n"
           "\n"
           "Clips are laid end to end on one time line; a demo's Process entry picks one\n"
           "with its scenetime span (a span from end to start plays it backwards).\n"
           "\n"
           "example:\n"
           "  mrzconv knight.gltf -o build/demo/knight/knight.MRZ --fit 1 --clips Walk\n"
           "  qdbpack build/demo -o demo.qdb\n";
}

}  // namespace Mrzconv
