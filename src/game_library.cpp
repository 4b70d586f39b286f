// The game library always has at least this translation unit.
namespace quillow {
const char* GameLibraryVersion() {
    return "0.1";
}
}  // namespace quillow
