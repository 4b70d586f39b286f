/*
 * Plays a headless world and writes down a script as it goes: taps, keys and focus changes are
 * appended as timed text and then carried out on the world, while other commands are only written.
 * The times come from a frame counter, so the counter must advance by exactly the frames the world
 * has been stepped. PlayBoardToTheEnd drives such a recorder through one board, choosing each tap
 * from the state of the scene. Separately, the run functions start the binary through a shell
 * command, and the save getters share one query helper that opens and closes the database on each
 * call.
 */
#include "e2e/recorded_play.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iomanip>
#include <sstream>

#include "app/input_script.h"
#include "core/level_controller.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "progress/packed_int_array.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "screens/popup_puzzle_fragment.h"
#include "support/files.h"
#include "support/input.h"
#include "support/play.h"
#include "support/process.h"

namespace quillow::test {

namespace {

// `args` is pasted into the shell command as it stands, so callers quote their own paths. The
// window must match the recorder's, because taps are stored in pixels.
int Run(const std::string& args, std::string& output, GameWindow window, const std::string& env) {
    const ProcessResult r =
        RunProcess(env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
                   "' --assets '" + ShippedAssetsDir().string() + "' --size " + std::to_string(window.width) +
                   "x" + std::to_string(window.height) + " --no-ads " + args);
    output = r.output;
    return r.exit;
}

}  // namespace

int RunGame(const std::string& args, std::string& output, GameWindow window, const std::string& env) {
    return Run("--seed " + std::to_string(kE2eSeed) + " " + args, output, window, env);
}

int RunGameUnseeded(const std::string& args, std::string& output, GameWindow window) {
    return Run(args, output, window, "");
}

// ---------------------------------------------------------------------------------------------
// Recording

void ScriptRecorder::Step() {
    world_.Step();
    ++frames_;
}

std::string ScriptRecorder::TimeOfNextFrame() const {
    // Half a frame early: due in the next frame, whatever the rounding of the clock.
    std::ostringstream t;
    // With 120 frames done this gives 120.5 / 60 = 2.0083, between the end of frame 120 (2.0000)
    // and that of frame 121 (2.0167). Four decimals round far more finely than that half-frame
    // margin.
    t << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0;
    return t.str();
}

void ScriptRecorder::Tap(Vector2 at) {
    std::ostringstream line;
    // Script y runs down from the top: in a window 960 high, y = 200 is written as 760.00.
    line << TimeOfNextFrame() << " tap " << std::fixed << std::setprecision(2) << at.x << " "
         << (float(window_.height) - at.y);
    text_ += line.str() + "\n";
    std::string error;
    // The line is read back so that the world is tapped at the parsed, rounded point and not at
    // `at`; otherwise a tap near an edge could hit here and miss in the run.
    auto parsed = InputScript::Parse(line.str(), "recorded", &error);
    ASSERT_TRUE(parsed) << error;
    std::vector<InputEvent> events;
    for (const ScriptAction& a : parsed->actions())
        if (a.IsInput()) events.push_back(a.ToInputEvent(window_.width, window_.height));
    // The app queues the move, the press and the release together and the engine keeps the
    // release for the next frame: the same two frames as a tap here.
    ASSERT_EQ(events.size(), 3u);
    ASSERT_EQ(events[0].type, InputEvent::Type::PointerMove);
    ASSERT_EQ(events[1].type, InputEvent::Type::PointerDown);
    ASSERT_EQ(events[2].type, InputEvent::Type::PointerUp);
    // Only one position is played below, so the three events have to agree on it.
    ASSERT_TRUE(events[0].position == events[1].position && events[1].position == events[2].position);
    test::Tap(world_, events[1].position);
    // The tap's two frames do not pass through Step(), so they are counted by hand; without this
    // every later line would be timed two frames early.
    frames_ += 2;
}

void ScriptRecorder::Key(const std::string& name) {
    const std::string line = TimeOfNextFrame() + " key " + name;
    text_ += line + "\n";
    std::string error;
    auto parsed = InputScript::Parse(line, "recorded", &error);
    ASSERT_TRUE(parsed) << error;
    // All events are queued before the single step, so press and release belong to the same frame.
    for (const ScriptAction& a : parsed->actions())
        if (a.IsInput()) Input::Enqueue(a.ToInputEvent(window_.width, window_.height));
    Step();
}

void ScriptRecorder::BackgroundAndBack() {
    // The app runs a frame's actions in file order before stepping it; so does this.
    const std::string t = TimeOfNextFrame();
    // The four lines share one time, so their order in the text alone decides the order they are
    // played in.
    text_ += t + " focus lost\n" + t + " pause\n" + t + " resume\n" + t + " focus gained\n";
    // The focus flag changes before each broadcast, so a handler that asks Application sees the
    // new state.
    Application::SetFocused(false);
    world_.BroadcastApplicationFocus(false);
    world_.BroadcastApplicationPause(true);
    world_.BroadcastApplicationPause(false);
    Application::SetFocused(true);
    world_.BroadcastApplicationFocus(true);
    Step();
}

void ScriptRecorder::Command(const std::string& command) {
    // No frame is stepped, so the next recorded action gets the same time and follows this one by
    // file order.
    text_ += TimeOfNextFrame() + " " + command + "\n";
}

void ScriptRecorder::Quit() {
    Command("quit");
}

void PlayBoardToTheEnd(ScriptRecorder& rec, GameScene& scene) {
    LevelController& lc = *scene.levelController;
    const int level = lc.currentLevel;
    ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "level " << level << " never started";
    while (lc.started && !lc.CheckEndGame()) {
        // A block that has just left may still stand in front of the next one.
        Vector2 at;
        int cell = -1;
        // The condition is tested before each step, so `cell` and `at` describe the frame the tap
        // is made in. It gives up after 180 frames.
        ASSERT_TRUE(
            rec.StepUntil([&] { return (cell = FindTappableFreeCell(lc, *scene.camera, &at)) >= 0; }, 3.f))
            << "level " << level << ": no free block can be tapped from the resting view";
        rec.Tap(at);
        // The tapped cell must be empty as soon as the tap's two frames are over.
        ASSERT_EQ(lc.blocks[size_t(cell)], 0) << "level " << level << ": the tap missed cell " << cell;
    }
    PopupPuzzleFragment* fragment = scene.popupPuzzleFragment;
    PopupComplete* popup = scene.popupComplete;
    auto shown = [](GameObject* button) { return button && button->activeInHierarchy(); };
    // Either popup may come first; when it is the fragment's, the level-complete one follows its
    // continue button.
    ASSERT_TRUE(rec.StepUntil([&] {
        return shown(fragment->btnContinue.get()) || shown(popup->continueBtn.get());
    })) << "level "
        << level << ": no continue button";
    if (shown(fragment->btnContinue.get())) {
        rec.Tap(ScreenCentre(fragment->btnContinue.get()));
        ASSERT_TRUE(rec.StepUntil([&] { return shown(popup->continueBtn.get()); }))
            << "level " << level << ": no level-complete popup after the fragment";
    }
    // A save that has not answered the consent card gets it over this popup: its switches are
    // left off and Done says no, as closing it would.
    rec.Step();
    rec.Step();
    if (PopupConsent* consent = scene.popupConsent; consent && consent->gameObject()->activeSelf()) {
        rec.Tap(ScreenCentre(consent->doneBtn.get()));
        ASSERT_TRUE(rec.StepUntil([&] { return !consent->gameObject()->activeSelf(); }))
            << "level " << level << ": the consent card stays";
    }
    rec.Tap(ScreenCentre(popup->continueBtn.get()));
    // Returning only once the popup is gone leaves the scene ready for the caller to wait for the
    // next board.
    ASSERT_TRUE(rec.StepUntil([&] { return !popup->gameObject()->activeSelf(); }));
}

// ---------------------------------------------------------------------------------------------
// Reading a save

namespace {

// Runs `sql` with `key` bound to ?1 on the file, read-only; `onRow` sees the first row.
template <class F>
bool QueryFirst(const std::filesystem::path& db, const char* sql, const std::string& key, F&& onRow) {
    // Both handles start null because closing or finalizing null does nothing in SQLite, so the
    // cleanup needs no branches. A failed open can still leave a handle that must be closed.
    sqlite3* h = nullptr;
    bool found = false;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
            if (!key.empty()) sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                found = true;
                // Column text lives only until the statement is finalized, so `onRow` must copy
                // what it keeps.
                onRow(st);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return found;
}

constexpr const char* kValueOf = "SELECT value FROM prefs WHERE key = ?1";

}  // namespace

std::string SaveFile::IntegrityCheck() const {
    // Stays the answer whenever no row comes back. If SQLite reports several problems, only the
    // first is returned.
    std::string result = "cannot be opened";
    QueryFirst(db_, "PRAGMA integrity_check", "", [&](sqlite3_stmt* st) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        result = text ? reinterpret_cast<const char*>(text) : "";
    });
    return result;
}

bool SaveFile::Has(const std::string& key) const {
    return QueryFirst(db_, kValueOf, key, [](sqlite3_stmt*) {});
}

int SaveFile::Int(const std::string& key, int defaultValue) const {
    int value = defaultValue;
    // The default applies only when there is no row: SQLite converts a stored NULL or non-numeric
    // text to 0.
    QueryFirst(db_, kValueOf, key, [&](sqlite3_stmt* st) { value = sqlite3_column_int(st, 0); });
    return value;
}

std::string SaveFile::Text(const std::string& key) const {
    std::string value;
    QueryFirst(db_, kValueOf, key, [&](sqlite3_stmt* st) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        // A stored NULL gives an empty string, the same as a missing key; Has() tells the two
        // apart.
        if (text) value = reinterpret_cast<const char*>(text);
    });
    return value;
}

std::vector<int> SaveFile::IntList(const std::string& key) const {
    std::vector<int> values;
    PackedIntArray::Decode(Text(key), values);
    return values;
}

}  // namespace quillow::test
