// Animation: every chosen clip sampled at the key rate into local matrices,
// the clips laid end to end on one time line.
#include "AssimpMath.h"
#include "ConvertContext.h"
#include "Report.h"

#include <cmath>
#include <functional>

namespace Mrzconv {
namespace {

std::vector<const aiAnimation*> ChooseClips(const ConvertContext& ctx, bool& ok)
{
    const aiScene& s = ctx.source;
    std::vector<const aiAnimation*> clips;
    ok = true;
    if (ctx.options.clips.empty()) {
        clips.assign(s.mAnimations, s.mAnimations + s.mNumAnimations);
        return clips;
    }
    for (const std::string& wanted : ctx.options.clips) {
        const aiAnimation* found = nullptr;
        for (unsigned i = 0; i < s.mNumAnimations && !found; ++i)
            if (wanted == s.mAnimations[i]->mName.C_Str())
                found = s.mAnimations[i];
        if (!found) {
            ReportError("no clip named " + wanted + " (--list shows the clips)");
            ok = false;
        }
        clips.push_back(found);
    }
    return clips;
}

// Nodes driven by any chosen clip, in depth-first order of the tree.
std::vector<const aiNode*> AnimatedNodes(const ConvertContext& ctx, const std::vector<const aiAnimation*>& clips)
{
    std::vector<const aiNode*> nodes;
    std::function<void(const aiNode&)> visit = [&](const aiNode& node) {
        for (const aiAnimation* clip : clips)
            if (FindChannel(*clip, node.mName)) {
                nodes.push_back(&node);
                break;
            }
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            visit(*node.mChildren[i]);
    };
    visit(*ctx.source.mRootNode);
    return nodes;
}

int KeyCount(const aiAnimation& clip, int fps)
{
    return int(std::lround(ClipSeconds(clip) * fps)) + 1;
}

// Some exporters state a clip's length one frame short of its last key;
// engines play to the last key, and so does the converted clip.
void WarnExtended(const aiAnimation& clip, int fps)
{
    int stated = int(std::lround(clip.mDuration / TicksPerSecond(clip) * fps)) + 1;
    if (KeyCount(clip, fps) > stated)
        ReportWarning("clip \"" + std::string(clip.mName.C_Str()) + "\" has keys up to " +
                      std::to_string(LastKeyTicks(clip)) + " ticks, past its stated length of " +
                      std::to_string(clip.mDuration) + "; it runs to its last key");
}

// Camera nodes share their name with the CAM record below them: the key's
// value is then that camera's fov rather than a visibility.
std::map<std::string, float> CameraFovs(const OutNode& node)
{
    std::map<std::string, float> fovs;
    std::function<void(const OutNode&)> visit = [&](const OutNode& n) {
        if (n.kind == OutKind::Camera)
            fovs[n.name] = n.fov;
        for (const OutNode& child : n.children)
            visit(child);
    };
    visit(node);
    return fovs;
}

}  // namespace

bool ConvertClips(ConvertContext& ctx)
{
    bool ok = true;
    std::vector<const aiAnimation*> clips = ChooseClips(ctx, ok);
    if (!ok)
        return false;
    const int fps = ctx.options.fps;
    int offset = 0;
    for (const aiAnimation* clip : clips) {
        WarnExtended(*clip, fps);
        int keys = KeyCount(*clip, fps);
        ctx.out.clips.push_back({clip->mName.C_Str(), double(offset) / fps, double(offset + keys - 1) / fps});
        offset += keys;
    }
    std::map<std::string, float> fovs = CameraFovs(ctx.out.root);
    for (const aiNode* node : AnimatedNodes(ctx, clips)) {
        OutTrack track;
        track.name = ctx.nodeNames.at(node);
        auto fov = fovs.find(track.name);
        float value = fov != fovs.end() ? fov->second : 1.0f;
        for (const aiAnimation* clip : clips) {
            const aiNodeAnim* channel = FindChannel(*clip, node->mName);
            int keys = KeyCount(*clip, fps);
            for (int k = 0; k < keys; ++k) {
                double ticks = double(k) / fps * TicksPerSecond(*clip);
                aiMatrix4x4 m = channel ? ChannelMatrixAt(*channel, ticks, node->mTransformation) : node->mTransformation;
                track.keys.push_back({ToMatrix4(m), value});
            }
        }
        ctx.out.tracks.push_back(std::move(track));
    }
    return true;
}

}  // namespace Mrzconv
