/*
 * Owns the render context, sprite shader, shared batch and skin texture, and draws a GUI frame in
 * two passes. Begin resets the shared batch, turns on alpha blending, sets a pixel projection and
 * binds the skin. Widgets then add their quads, and End draws the shared batch followed by each
 * registered caption with additive blending. EndWithoutText draws only the shared batch.
 */
#include "GUI/SimpleGUI/GUIManager.h"

#include <algorithm>

namespace SimpleGUI {

GUIManager::GUIManager()
    : renderContext(), spriteShader(renderContext), sharedBatch(spriteShader),
      skinTexture(CreateSkinTexture(renderContext))
{
}

GUIManager::~GUIManager()
{
    ReleaseTree();  // captions leave the text list while it still exists
}

void GUIManager::Begin()
{
    // Only depth is cleared; the picture beneath stays.
    glClear(GL_DEPTH_BUFFER_BIT);
    sharedBatch.Clear();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);

    // Pixel (0, 0) is the viewport's top-left corner, (W, H) its bottom-right.
    float projection[16] = {};
    projection[0] = 2.0f / static_cast<float>(ScreenWidth());
    projection[5] = -2.0f / static_cast<float>(ScreenHeight());
    // z is scaled by -0.01, so widget depths up to 100 either way stay within the clip range.
    projection[10] = -0.01f;
    projection[12] = -1.0f;
    projection[13] = 1.0f;
    projection[14] = -0.0f;
    projection[15] = 1.0f;
    spriteShader.Begin();
    spriteShader.SetMatrix("proj", projection);
    spriteShader.SetInt("texture", 0);
    // 0 makes the shared batch take the skin's colours; DrawTexts switches it to 1 for the
    // luminance captions.
    spriteShader.SetFloat("mono", 0.0f);
    spriteShader.End();

    renderContext.BindTexture(skinTexture->Name());
}

void GUIManager::End()
{
    sharedBatch.Upload();
    sharedBatch.Draw();
    DrawTexts();
    glDisable(GL_BLEND);
}

void GUIManager::EndWithoutText()
{
    sharedBatch.Upload();
    sharedBatch.Draw();
    glDisable(GL_BLEND);
}

void GUIManager::DrawTexts()
{
    glBlendFunc(GL_ONE, GL_ONE);  // text adds its coverage onto the picture
    spriteShader.Begin();
    spriteShader.SetFloat("mono", 1.0f);
    spriteShader.End();
    // Each caption has its own texture, so one bind and one draw per entry, in the order they were
    // added.
    for (const TextEntry& entry : textList) {
        renderContext.BindTexture(entry.texture->Name());
        entry.batch->Draw();
    }
}

void GUIManager::AddText(SpriteBatch* batch, GuiTexture* texture)
{
    textList.push_back({batch, texture});
}

void GUIManager::RemoveText(SpriteBatch* batch, GuiTexture* texture)
{
    auto entry = std::find_if(textList.begin(), textList.end(), [&](const TextEntry& e) {
        return e.batch == batch && e.texture == texture;
    });
    // A pair that was never added is ignored.
    if (entry != textList.end())
        textList.erase(entry);
}

}  // namespace SimpleGUI
