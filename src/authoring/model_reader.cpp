#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>

#include "authoring/model_to_shape.h"

namespace quillow {

bool ReadModelTriangles(const std::string& path, std::vector<Triangle>& triangles, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a model file";
        return false;
    }
    if (!std::ifstream(path, std::ios::binary)) {
        error = path + ": cannot be read";
        return false;
    }
    Assimp::Importer importer;
    // Points and lines are dropped: only faces can touch a cube's volume in a meaningful way.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Read first, then process: a file no importer takes fails the read, while a model the
    // steps find nothing in (no faces) fails only the processing.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
        error = path + ": not a model file any importer reads (" + importer.GetErrorString() + ")";
        return false;
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                         aiProcess_SortByPType);
    if (!scene) {
        error = path + ": the model has no triangles (" + importer.GetErrorString() + ")";
        return false;
    }
    triangles.clear();
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            auto v = [&](unsigned k) {
                const aiVector3D& p = mesh->mVertices[face.mIndices[k]];
                return glm::vec3(p.x, p.y, p.z);
            };
            triangles.push_back({v(0), v(1), v(2)});
        }
    }
    if (triangles.empty()) {
        error = path + ": the model has no triangles";
        return false;
    }
    return true;
}

}  // namespace quillow
