// demogen: builds the sample demo's scenes into the folder that qdbpack
// then packs: the generated ones (post-processing quad, title and credits
// cards, the intro tunnel) and the ones composed from converted models
// (dungeon walk, road stage).
//   demogen MODELS_DIR OUT_DIR FONT
#include "MrzOutput.h"
#include "Scenes.h"
#include "TextImage.h"

#include <cstdio>
#include <string>

namespace {

// The scene goes to OUT_DIR/name/name.MRZ, e.g. out "build", name "quad" gives
// "build/quad/quad.MRZ"; the result stops main's chain at the first failed write.
bool Write(const DemoGen::ConvertedScene& scene, const std::string& out, const std::string& name)
{
    return Mrzconv::WriteConvertedScene(scene, out + "/" + name + "/" + name + ".MRZ");
}

std::string TitlePng(const std::string& font)
{
    // Two lines on a 1024x512 card: the name at 150 px and full brightness, the subtitle at 44 px
    // and 0.8.
    return DemoGen::RenderTextPng(font, {{"aster3", 150, 1.0f}, {"a real-time demo player", 44, 0.8f}}, 1024, 512);
}

std::string CreditsPng(const std::string& font)
{
    // Eleven lines on the same 1024x512 card as the title; two empty 16-pixel lines sit between
    // the heading, the attributions and the closing line.
    return DemoGen::RenderTextPng(
        font,
        {{"aster3 sample demo", 44, 1.0f},
         {"", 16},
         {"Music: \"OVR\" by Jordan Tuzsuzov (Biniax-2), zlib licence", 26, 0.9f},
         {"Knight: Clement Wu, Nikolaus & Botanic, retouched by Michalis Kamburelis", 26, 0.9f},
         {"CC-BY 3.0 / CC-BY-SA 3.0 / GPL - from Castle Game Engine's examples", 22, 0.7f},
         {"Dungeon: \"3D castle dungeon tileset extended\" by rubberduck, CC0", 26, 0.9f},
         {"Road texture: crack.com (Golgotha), CC0", 26, 0.9f},
         {"Road model: Castle Game Engine examples, GPL-2+ / LGPL-2+", 22, 0.7f},
         {"Lettering: M+ fonts, SIL Open Font License 1.1", 22, 0.7f},
         {"", 16},
         {"Thanks for watching", 34, 1.0f}},
        1024, 512);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly three arguments; a usage error exits with 2, any later failure with 1.
    if (argc != 4) {
        fprintf(stderr, "usage: demogen MODELS_DIR OUT_DIR FONT\n");
        return 2;
    }
    std::string models = argv[1], out = argv[2], font = argv[3];
    // Both cards are rendered before any scene is built, so an unreadable font ends the run before
    // anything is written.
    std::string title = TitlePng(font), credits = CreditsPng(font);
    if (title.empty() || credits.empty()) {
        fprintf(stderr, "demogen: cannot read the font %s\n", font.c_str());
        return 1;
    }
    DemoGen::ConvertedScene dungeon, stage;
    // The && chain short-circuits: the two model scenes are built first, so a failed conversion
    // writes nothing. After that, a failed write skips the scenes after it, but those already
    // written stay.
    bool ok = DemoGen::BuildDungeonScene(models, dungeon) && DemoGen::BuildStageScene(models, stage) &&
              Write(DemoGen::BuildQuadScene(), out, "quad") &&
              Write(DemoGen::BuildCardScene("title", title), out, "title") &&
              Write(DemoGen::BuildCardScene("credits", credits), out, "credits") &&
              Write(DemoGen::BuildIntroScene(), out, "intro") && Write(dungeon, out, "dungeon") &&
              Write(stage, out, "stage");
    // 0 only when both builds and all six writes succeeded.
    return ok ? 0 : 1;
}
