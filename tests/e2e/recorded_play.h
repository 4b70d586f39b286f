// What the end-to-end tests share: running the game binary offscreen, recording a --script by
// playing the same scene headless (same code, window size and fixed clock, so the taps hit
// real blocks), and reading a save file straight from SQLite, as the next start would find it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {
class World;
struct GameScene;
}  // namespace quillow

namespace quillow::test {

// The recorder's window and the one the binary is run with.
struct GameWindow {
    int width = 540, height = 960;
};

// The seed every recorded run is given (--seed), and the one the recorder's scene draws from:
// the engine's own default, so a recorder needs no seeding of its own.
inline constexpr uint32_t kE2eSeed = 0x5EED1234u;

// Runs the game binary with arguments after `env` (VAR=value ...), `--seed kE2eSeed` and
// `--no-ads` (the recordings are made without adverts); returns
// its exit code (-1 when a signal ended it, 128 + signal when the shell reports it) and its
// output in `output`.
int RunGame(const std::string& args, std::string& output, GameWindow window = {},
            const std::string& env = "");
// The same without a --seed of its own: the run seeds itself from the system unless `args`
// give one.
int RunGameUnseeded(const std::string& args, std::string& output, GameWindow window = {});

// Plays the headless scene frame by frame, the way the app's main loop plays a script: each
// frame first takes the actions due by its end, then steps the world once.
class ScriptRecorder {
public:
    ScriptRecorder(World& world, GameWindow window) : world_(world), window_(window) {}

    void Step();
    // Steps until `done` holds; false after `seconds` without it.
    template <class F>
    bool StepUntil(F done, float seconds = 10.f) {
        for (int i = 0; i < int(seconds * 60.f); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // A tap at a screen point (pixels from the bottom-left), written in script form (pixels from
    // the top-left) and played on this scene at the point the app will read back.
    void Tap(Vector2 at);
    // The window loses focus and the game goes to the background (the board is cached), and
    // comes back, as `focus` / `pause` / `resume` lines do in the app.
    void BackgroundAndBack();
    // A key pressed and released ("key NAME"), as the app plays it: both in the next frame.
    void Key(const std::string& name);
    // Any other script command (e.g. "screenshot FILE") at the next frame.
    void Command(const std::string& command);
    void Quit();
    const std::string& text() const { return text_; }

private:
    std::string TimeOfNextFrame() const;

    World& world_;
    GameWindow window_;
    int frames_ = 0;
    std::string text_;
};

// Taps free blocks until the board in play is cleared, then presses continue on the fragment
// popup (when one shows), Done on the consent card (when it shows: the answer is no) and
// continue on the level-complete popup. Fails the test when it cannot.
void PlayBoardToTheEnd(ScriptRecorder& rec, GameScene& scene);

// A save file read with SQLite alone, read-only.
class SaveFile {
public:
    explicit SaveFile(const std::filesystem::path& db) : db_(db) {}
    // "ok", or what SQLite reports.
    std::string IntegrityCheck() const;
    bool Has(const std::string& key) const;
    int Int(const std::string& key, int defaultValue = 0) const;
    std::string Text(const std::string& key) const;
    // A packed int list; empty when absent or unreadable.
    std::vector<int> IntList(const std::string& key) const;

private:
    std::filesystem::path db_;
};

}  // namespace quillow::test
