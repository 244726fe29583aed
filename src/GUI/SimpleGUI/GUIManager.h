// The launcher's GUI manager: besides the widget tree it owns everything the
// widgets draw with: its own render context, the sprite shader, the batch
// that frames, buttons and check boxes share, the skin texture, and the list
// of caption quads with their text textures.
#pragma once

#include "GUI/GuiTexture.h"
#include "GUI/SpriteBatch.h"
#include "GUI/SpriteShader.h"
#include "GUI/quGUI/GUIManager.h"

#include <memory>
#include <vector>

namespace SimpleGUI {

class GUIManager : public quGUI::GUIManager {
public:
    // Needs a current GL context. The screen size is left to the caller.
    GUIManager();
    ~GUIManager() override;

    // Starts a GUI frame: clears depth and the shared batch, sets alpha
    // blending and the pixel projection, binds the skin.
    void Begin() override;
    // Draws the shared batch, then every caption additively, in creation order.
    void End() override;
    // For a frame drawn outside the widget tree (the load's progress bar):
    // the shared batch only, none of the widgets' captions.
    void EndWithoutText();

    RenderContext& Context() { return renderContext; }
    SpriteShader& Shader() { return spriteShader; }
    SpriteBatch& SharedBatch() { return sharedBatch; }
    GuiTexture& SkinTexture() { return *skinTexture; }

    // Captions register their quad and text texture here (not owned).
    void AddText(SpriteBatch* batch, GuiTexture* texture);
    void RemoveText(SpriteBatch* batch, GuiTexture* texture);

private:
    void DrawTexts();

    struct TextEntry {
        SpriteBatch* batch;
        GuiTexture* texture;
    };

    RenderContext renderContext;
    SpriteShader spriteShader;
    SpriteBatch sharedBatch;
    std::unique_ptr<GuiTexture> skinTexture;
    std::vector<TextEntry> textList;
};

}  // namespace SimpleGUI
