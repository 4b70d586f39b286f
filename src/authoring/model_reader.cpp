#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "authoring/model_to_shape.h"

namespace quillow {

namespace {

std::string Megabytes(uint64_t bytes) {
    if (bytes < (1u << 20)) return std::to_string(bytes) + " bytes";
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

std::string Point(const aiVector3D& p) {
    std::ostringstream o;
    o << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return o.str();
}

// ---- what a file's header claims ----

// A whole number of at most 19 digits; false for anything else.
bool ParseCount(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + uint64_t(c - '0');
    }
    return true;
}

// The bytes of a PLY binary scalar type; 0 for a name PLY does not know.
int PlyTypeSize(const std::string& t) {
    if (t == "char" || t == "uchar" || t == "int8" || t == "uint8") return 1;
    if (t == "short" || t == "ushort" || t == "int16" || t == "uint16") return 2;
    if (t == "int" || t == "uint" || t == "float" || t == "int32" || t == "uint32" || t == "float32")
        return 4;
    if (t == "double" || t == "float64") return 8;
    return 0;
}

struct Claim {
    uint64_t vertices = 0, faces = 0;
    uint64_t minBytes = 0;   // the least body the claimed elements take
    uint64_t bodyBytes = 0;  // what the file holds after its header
};

// The counts of an OFF header ("[ST][C][N][4][n]OFF", then vertices, faces, edges); false when
// the head is not one.
bool OffClaim(const std::string& head, uint64_t fileSize, Claim& claim) {
    std::vector<std::string> tokens;
    size_t i = 0;
    size_t end = 0;
    while (tokens.size() < 3 && i < head.size()) {
        if (head[i] == '#') {
            while (i < head.size() && head[i] != '\n') ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(head[i]))) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < head.size() && !std::isspace(static_cast<unsigned char>(head[i])) && head[i] != '#') ++i;
        tokens.push_back(head.substr(start, i - start));
        end = i;
    }
    if (tokens.size() < 3 || tokens[0].size() > 9 || !tokens[0].ends_with("OFF")) return false;
    if (!ParseCount(tokens[1], claim.vertices) || !ParseCount(tokens[2], claim.faces)) return false;
    // A vertex line holds three numbers ("0 0 0\n"), a face its size and an index ("1 0\n").
    claim.minBytes = claim.vertices * 6 + claim.faces * 4;
    claim.bodyBytes = fileSize - std::min<uint64_t>(fileSize, end);
    return true;
}

// The elements of a PLY header. False when the head is not a PLY header; `incomplete` when it
// is one that does not reach its end_header line.
bool PlyClaim(const std::string& head, uint64_t fileSize, Claim& claim, bool& incomplete) {
    if (!head.starts_with("ply\n") && !head.starts_with("ply\r\n")) return false;
    std::istringstream in(head);
    std::string line;
    bool ascii = true;
    uint64_t count = 0, elementBytes = 0;
    auto closeElement = [&] {
        // A value of an ASCII file takes at least a digit and a separator.
        claim.minBytes += count * std::max<uint64_t>(elementBytes, 1);
        count = 0;
        elementBytes = 0;
    };
    size_t consumed = 0;
    while (std::getline(in, line)) {
        consumed += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            std::string kind;
            words >> kind;
            ascii = kind == "ascii";
        } else if (word == "element") {
            closeElement();
            std::string name, n;
            words >> name >> n;
            if (!ParseCount(n, count)) count = 0;
            if (name == "vertex") claim.vertices += count;
            if (name == "face") claim.faces += count;
        } else if (word == "property") {
            std::string type;
            words >> type;
            if (ascii) {
                elementBytes += 2;
            } else if (type == "list") {
                std::string countType;
                words >> countType;
                elementBytes += uint64_t(PlyTypeSize(countType));
            } else {
                elementBytes += uint64_t(PlyTypeSize(type));
            }
        } else if (word == "end_header") {
            closeElement();
            claim.bodyBytes = fileSize - std::min<uint64_t>(fileSize, consumed);
            return true;
        }
    }
    incomplete = true;
    return true;
}

// Why the file's header claims more than the file or the memory budget can hold; empty when
// it does not (or the format states no counts up front).
std::string ClaimProblem(const std::string& path, const ModelReadLimits& limits) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::string head(size_t(std::min<uint64_t>(size, 64 * 1024)), '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    Claim claim;
    bool incomplete = false;
    if (PlyClaim(head, size, claim, incomplete)) {
        if (incomplete) return "the PLY header is cut short (no end_header line)";
    } else if (!OffClaim(head, size, claim)) {
        return {};
    }
    const std::string counts =
        std::to_string(claim.vertices) + " vertices and " + std::to_string(claim.faces) + " faces";
    if (claim.minBytes > claim.bodyBytes)
        return "the header claims " + counts + ", more than the file's " + std::to_string(size) +
               " bytes can hold";
    // The importer keeps about this much per element (position, normal, face, its indices).
    constexpr uint64_t kBytesPerElement = 64;
    if ((claim.vertices + claim.faces) * kBytesPerElement > limits.memoryBytes)
        return "the header claims " + counts + ", more than the memory budget of " +
               Megabytes(limits.memoryBytes);
    return {};
}

// ---- the import itself, run in a child process ----

// Reads the triangles with Assimp. Empty on success, else the reason (without the file name).
std::string ImportTriangles(const std::string& path, std::vector<Triangle>& triangles) {
    Assimp::Importer importer;
    // Points and lines are dropped: only faces can touch a cube's volume in a meaningful way.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Read first, then process: a file no importer takes fails the read, while a model the
    // steps find nothing in (no faces) fails only the processing.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (!scene) {
        const std::string why = importer.GetErrorString();
        if (why.find("bad_alloc") != std::string::npos) throw std::bad_alloc();
        return "not a model file any importer reads (" + why + ")";
    }
    // Checked before any step works on them: a NaN would reach the lattice as an integer.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const aiVector3D& p = mesh->mVertices[v];
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) continue;
            return (scene->mNumMeshes > 1 ? "mesh " + std::to_string(m) + " " : std::string()) + "vertex " +
                   std::to_string(v) + " " + Point(p) + " is not a finite point";
        }
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                         aiProcess_SortByPType);
    if (!scene) return "the model has no triangles (" + std::string(importer.GetErrorString()) + ")";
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
    if (triangles.empty()) return "the model has no triangles";
    return {};
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The child's side: the answer is a status byte, then the reason's text or the triangle count
// and the corners.
[[noreturn]] void RunImportChild(const std::string& path, const ModelReadLimits& limits, int fd,
                                 pid_t parent) {
    // A parent killed while it waits takes the import with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(3);
    // The budget is on top of what the process already maps. AddressSanitizer's allocator
    // cannot live under an address-space cap (it hangs reporting), so its builds rely on the
    // header checks alone.
    rlimit rl{};
    if (!kAddressSanitizer && getrlimit(RLIMIT_AS, &rl) == 0) {
        uint64_t mapped = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmSize:")) mapped = std::stoull(line.substr(7)) * 1024;
        const uint64_t cap = mapped + limits.memoryBytes;
        if (rl.rlim_max == RLIM_INFINITY || cap < rl.rlim_max) {
            rl.rlim_cur = rlim_t(cap);
            setrlimit(RLIMIT_AS, &rl);
        }
    }
    std::vector<Triangle> triangles;
    std::string reason;
    try {
        reason = ImportTriangles(path, triangles);
    } catch (const std::bad_alloc&) {
        triangles.clear();
        triangles.shrink_to_fit();
        reason = "reading it needs more than the memory budget of " + Megabytes(limits.memoryBytes);
    } catch (const std::exception& e) {
        reason = std::string("the importer failed (") + e.what() + ")";
    }
    bool ok;
    if (!reason.empty()) {
        const char status = 1;
        ok = WriteAll(fd, &status, 1) && WriteAll(fd, reason.data(), reason.size());
    } else {
        const char status = 0;
        const uint64_t n = triangles.size();
        std::vector<float> corners;
        corners.reserve(triangles.size() * 9);
        for (const Triangle& t : triangles)
            for (const glm::vec3& p : {t.a, t.b, t.c}) corners.insert(corners.end(), {p.x, p.y, p.z});
        ok = WriteAll(fd, &status, 1) && WriteAll(fd, &n, sizeof n) &&
             WriteAll(fd, corners.data(), corners.size() * sizeof(float));
    }
    // No exit handlers: they belong to the parent.
    _exit(ok ? 0 : 4);
}

// Runs the import in a child process the parent can stop: an importer caught in a loop or a
// claim too large for memory ends the child, never the caller. Empty on success.
std::string ImportInChild(const std::string& path, const ModelReadLimits& limits,
                          std::vector<Triangle>& triangles) {
    int fds[2];
    if (pipe(fds) != 0) return "cannot start the import (" + std::string(std::strerror(errno)) + ")";
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return "cannot start the import (" + std::string(std::strerror(errno)) + ")";
    }
    if (child == 0) {
        close(fds[0]);
        RunImportChild(path, limits, fds[1], parent);
    }
    close(fds[1]);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits.seconds));
    std::string answer;
    bool timedOut = false;
    char buf[1 << 16];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buf, size_t(n));
    }
    close(fds[0]);
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        std::ostringstream o;
        o << "the import took longer than its limit of " << limits.seconds
          << " s (a damaged or cut-short file?)";
        return o.str();
    }
    if (answer.empty()) {
        if (WIFSIGNALED(status))
            return "the importer stopped on signal " + std::to_string(WTERMSIG(status)) +
                   " (out of its memory budget of " + Megabytes(limits.memoryBytes) + "?)";
        return "the importer ended without an answer (exit " + std::to_string(WEXITSTATUS(status)) +
               "; out of its memory budget of " + Megabytes(limits.memoryBytes) + "?)";
    }
    if (answer[0] == 1) return answer.substr(1);
    uint64_t n = 0;
    if (answer.size() < 1 + sizeof n) return "the importer's answer is cut short";
    std::memcpy(&n, answer.data() + 1, sizeof n);
    if (answer.size() != 1 + sizeof n + n * 9 * sizeof(float)) return "the importer's answer is cut short";
    std::vector<float> corners(size_t(n) * 9);
    std::memcpy(corners.data(), answer.data() + 1 + sizeof n, corners.size() * sizeof(float));
    triangles.resize(size_t(n));
    for (size_t i = 0; i < triangles.size(); ++i) {
        const float* f = &corners[i * 9];
        triangles[i] = {glm::vec3(f[0], f[1], f[2]), glm::vec3(f[3], f[4], f[5]),
                        glm::vec3(f[6], f[7], f[8])};
    }
    return {};
}

}  // namespace

bool ReadModelTriangles(const std::string& path, std::vector<Triangle>& triangles, std::string& error,
                        const ModelReadLimits& limits) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a model file";
        return false;
    }
    // A pipe or a device would hold the reader up before any limit could apply.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": is not a regular file";
        return false;
    }
    if (!std::ifstream(path, std::ios::binary)) {
        error = path + ": cannot be read";
        return false;
    }
    if (const std::string problem = ClaimProblem(path, limits); !problem.empty()) {
        error = path + ": " + problem;
        return false;
    }
    triangles.clear();
    if (const std::string problem = ImportInChild(path, limits, triangles); !problem.empty()) {
        triangles.clear();
        error = path + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace quillow
