#pragma once
// The one texture cache of the process, shared by every drawing object:
// framework pictures (by identity) and text keys.
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "RBGL.h"

namespace RBGL {

class RBGLStringTexture;

struct TextureCache {
    std::map<const Framework::Picture*, std::pair<Framework::PicturePtr, std::shared_ptr<RBGLPicture>>> pictures;
    std::map<QString, std::vector<std::pair<QString, std::shared_ptr<RBGLStringTexture>>>> strings;
    std::int32_t size = -1; // a negative limit means none
    bool cachePictures = true;
    bool cacheStrings = true;
};

TextureCache& TheTextureCache();

} // namespace RBGL
