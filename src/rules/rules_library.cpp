// The rules library always has at least this translation unit.
namespace quillow {
const char* RulesLibraryName() {
    return "quillow_rules";
}
}  // namespace quillow
