// The platform library always has at least this translation unit.
namespace quillow {
const char* PlatformLibraryName() {
    return "quillow_platform";
}
}  // namespace quillow
