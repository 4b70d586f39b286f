#include "app/app.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "app/app_options.h"
#include "app/desktop_services.h"
#include "app/frame_log.h"
#include "app/input_script.h"
#include "app/start_request.h"
#include "app/window_icon.h"
#include "app/window_memory.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/backends/audio_mixer.h"
#include "platform/backends/notifications_desktop.h"
#include "platform/backends/remote_config_http.h"
#include "platform/engine/crash_log.h"
#include "platform/engine/input.h"
#include "platform/engine/input_sdl.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/driver_preload.h"
#include "platform/render/font.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/view_digest.h"
#include "platform/render/window.h"
#include "platform/render/x11_link.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "progress/player_settings.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"
#include "screens/popup_review.h"
#include "screens/puzzle_art.h"
#include "services/house_ads.h"
#include "services/services_config.h"
#include "services/sound_manager.h"
#include "skins/skin_catalogue.h"

namespace quillow {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Without --frames the screenshot shows frame 30: the scene has been built, laid out and drawn.
constexpr int kScreenshotFrame = 30;
constexpr double kFixedFrame = 1.0 / 60.0;
constexpr double kStillWakeSeconds = 0.25;
// A still game without a window system to wait on naps this long between looks for events.
constexpr Uint32 kNapMilliseconds = 20;

// The program that runs, set once by RunApp before anything is reported.
AppProgram program;

OptionsProgram CommandLine() {
    return {program.name, program.importModel != nullptr};
}

// One line naming what was wrong; the options are a --help away.
int UsageError(const std::string& what) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program.name, what.c_str(), program.name);
    return kExitUsage;
}

void NoDisplay(const std::string& detail) {
    std::fprintf(stderr,
                 "%s: no display could be opened (%s).\n"
                 "  For a run without a display set SDL_VIDEODRIVER=offscreen, e.g.\n"
                 "    SDL_VIDEODRIVER=offscreen quillow --frames 30 --screenshot shot.png\n"
                 "  or start the game under a virtual display with xvfb-run, e.g.\n"
                 "    xvfb-run -s \"-screen 0 1280x1024x24\" quillow\n",
                 program.name, detail.c_str());
}

// Space saves a numbered picture of the frame for the designers and testers:
// <data folder>/screenshots/screenshot-001.png, -002, ..., never overwriting an earlier one.
std::string NextNumberedScreenshot(const std::filesystem::path& dataDir) {
    const std::filesystem::path folder = dataDir / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%03d.png", n);
        if (!std::filesystem::exists(folder / name, ec)) return (folder / name).string();
    }
}

bool SaveScreenshot(FrameRenderer& renderer, const std::string& file) {
    PixelImage image;
    std::string error;
    if (!renderer.ReadPixels(image)) {
        LogError("Screenshot: the frame could not be read back for " + file);
        return false;
    }
    if (!WritePng(file, image, &error)) {
        LogError("Screenshot: " + error);
        return false;
    }
    Log("Screenshot written: " + file + " (" + std::to_string(image.width) + "x" +
        std::to_string(image.height) + ")");
    return true;
}

void ToggleFullscreen(Window& window) {
    if (!window.ToggleFullscreen())
        LogWarning(std::string("Full screen could not be toggled: ") + SDL_GetError());
    Screen::SetSize(window.pixelWidth(), window.pixelHeight());
    Screen::SetDensity(window.pixelScaleX());
}

std::vector<DisplayBounds> Displays() {
    std::vector<DisplayBounds> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// The usable area (the display less its panels) of the display the pointer or the first window
// would open on: the first display's.
DisplayBounds UsableArea() {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return {0, 0, 0, 0};
    return {r.x, r.y, r.w, r.h};
}

void RememberWindow(const Window& window, const std::filesystem::path& stateDir) {
    WindowPlacement p;
    window.WindowedPlacement(p.x, p.y, p.width, p.height);
    p.fullscreen = window.fullscreen();
    if (!SaveWindowPlacement(stateDir, p)) LogWarning("The window's size could not be kept for the next run");
}

// Forwards one SDL event to the engine; returns false when it asks the program to quit.
bool HandleEvent(const SDL_Event& e, Window& window, World& world, bool& minimised) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::SetFocused(true);
                    world.BroadcastApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::SetFocused(false);
                    world.BroadcastApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimised) world.BroadcastApplicationPause(true);
                    minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    if (minimised) world.BroadcastApplicationPause(false);
                    minimised = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Screen::SetSize(window.pixelWidth(), window.pixelHeight());
                    Screen::SetDensity(window.pixelScaleX());  // it may have moved to another display
                    break;
                default:
                    break;
            }
            return true;
        case SDL_APP_DIDENTERBACKGROUND:
            if (!minimised) world.BroadcastApplicationPause(true);
            minimised = true;
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
            if (minimised) world.BroadcastApplicationPause(false);
            minimised = false;
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (auto ev = InputEventFromSdl(e, window.pixelWidth(), window.pixelHeight()))
                Input::Enqueue(*ev);
            return true;
        default: {
            // Mouse positions come in window units; the engine works in drawable pixels.
            if (auto ev = InputEventFromSdl(e, window.eventWidth(), window.eventHeight())) {
                ev->position.x *= window.eventScaleX();
                ev->position.y *= window.eventScaleY();
                Input::Enqueue(*ev);
            }
            return true;
        }
    }
}

// Closing the terminal sends SIGHUP, which would end the game on the spot. A hang-up only
// raises this flag, and the main loop then ends the run as a closed window does, caching the board.
volatile std::sig_atomic_t hangUpReceived = 0;

extern "C" void OnHangUp(int) {
    hangUpReceived = 1;
}

// SIGTERM and SIGINT only raise this flag from the program's first moment: the game honours
// them between frames, after a long load as much as during play, ending the run as a closed
// window does (board cached, exit 0); before the window opens the run ends with nothing written.
// SDL leaves a handler that is not the default in place.
volatile std::sig_atomic_t quitSignalReceived = 0;

extern "C" void OnQuitSignal(int signal) {
    quitSignalReceived = signal;
}

struct QuitSignalGuard {
    QuitSignalGuard() {
        quitSignalReceived = 0;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        for (int k = 0; k < 2; ++k) {
            sigaction(kSignals[k], nullptr, &previous[k]);
            // A signal the starting shell ignores (a background job's SIGINT) stays ignored.
            if (previous[k].sa_handler == SIG_DFL)
                installed[k] = sigaction(kSignals[k], &action, nullptr) == 0;
        }
    }
    ~QuitSignalGuard() {
        for (int k = 0; k < 2; ++k)
            if (installed[k]) sigaction(kSignals[k], &previous[k], nullptr);
    }
    static constexpr int kSignals[2] = {SIGTERM, SIGINT};
    struct sigaction previous[2]{};
    bool installed[2] = {false, false};
};

struct HangUpGuard {
    HangUpGuard() {
        struct sigaction action {};
        action.sa_handler = OnHangUp;
        sigemptyset(&action.sa_mask);
        sigaction(SIGHUP, &action, &previous);
        // A game started under nohup asked to outlive its terminal: keep ignoring the signal.
        if (previous.sa_handler == SIG_IGN) sigaction(SIGHUP, &previous, nullptr);
    }
    ~HangUpGuard() { sigaction(SIGHUP, &previous, nullptr); }
    struct sigaction previous {};
};

// Ends what RunApp started, whichever way it returns.
struct LogFolderGuard {
    explicit LogFolderGuard(const std::filesystem::path& dir) { Logger::SetLogFolder(dir); }
    ~LogFolderGuard() { Logger::SetLogFolder({}); }
};
struct PrefsGuard {
    explicit PrefsGuard(const std::filesystem::path& dir) { PlayerPrefs::Open(dir); }
    ~PrefsGuard() { PlayerPrefs::Close(); }
};
struct SdlGuard {
    ~SdlGuard() { SDL_Quit(); }
};
struct ServiceGuard {
    ServiceGuard(IRemoteConfig& remote, INotifications& reminders) {
        IRemoteConfig::SetDefault(&remote);
        INotifications::SetDefault(&reminders);
    }
    ~ServiceGuard() {
        IRemoteConfig::SetDefault(nullptr);
        INotifications::SetDefault(nullptr);
    }
};

// What the checks found before anything opens: the options, the script, the designer values,
// the data folder and the state folder (the log, window.txt).
struct AppStart {
    AppOptions opts;
    std::optional<InputScript> script;
    SceneConfig scene;
    std::filesystem::path dataDir;
    std::filesystem::path stateDir;
};

// Files of the state folder that versions before it kept in the data folder.
const std::vector<std::string> kStateFiles = {"quillow.log", "quillow.log.1", "quillow.log.2",
                                              "quillow.log.3", "window.txt"};

// Standard error carries warnings and errors; --verbose or QUILLOW_LOG_LEVEL=info adds the rest.
std::optional<int> SetLogLevel(const AppOptions& opts) {
    LogLevel level = LogLevel::Warning;
    if (const char* env = std::getenv("QUILLOW_LOG_LEVEL"); env && *env) {
        const std::string name = env;
        if (name == "info")
            level = LogLevel::Info;
        else if (name == "error")
            level = LogLevel::Error;
        else if (name != "warning")
            return UsageError("QUILLOW_LOG_LEVEL needs info, warning or error, not \"" + name + "\"");
    }
    if (opts.verbose) level = LogLevel::Info;
    Logger::SetStderrLevel(level);
    return std::nullopt;
}

// The options and what they name (the script, the assets folder) are checked first, so a wrong
// argument ends the run with its message before anything opens. Set: the run ends with that code.
std::optional<int> CheckOptions(int argc, char** argv, AppStart& start) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<AppOptions> parsed = ParseAppOptions(args, &error, CommandLine());
    if (!parsed) return UsageError(error);
    start.opts = *parsed;
    const AppOptions& opts = start.opts;
    if (opts.help) {
        std::fputs(AppUsage(CommandLine()).c_str(), stdout);
        return kExitOk;
    }
    if (opts.version) {
        std::fputs(AppVersion(CommandLine()).c_str(), stdout);
        return kExitOk;
    }
    if (std::optional<int> end = SetLogLevel(opts)) return end;
    if (!opts.script.empty()) {
        start.script = InputScript::Load(opts.script, &error);
        if (!start.script) return UsageError("--script: " + error);
    }
    if (!opts.assetsDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(opts.assetsDir, ec))
            return UsageError("--assets: \"" + opts.assetsDir + "\" is not a folder");
        Resources::SetAssetsDir(opts.assetsDir);
    }
    return std::nullopt;
}

// The designer values are checked before anything opens: a broken scene.json, a level file it
// names or an editor model ends the run with the message naming it, and nothing is written.
std::optional<int> CheckAssets(AppStart& start) {
    const AppOptions& opts = start.opts;
    std::string error;
    std::optional<SceneConfig> sceneConfig = LoadSceneConfig(Resources::AssetsDir() / "scene.json", &error);
    if (!sceneConfig) {
        std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
        return kExitFailure;
    }
    // So are the level files it names: without them there is nothing to play.
    const auto& levelFiles = sceneConfig->levelController.levelsFile;
    for (size_t i = 0; i < levelFiles.size(); ++i) {
        const std::string problem =
            LevelController::LevelsFileProblem(levelFiles[i], sceneConfig->levelController.maxLevel);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: scene.json: \"levelController.levelsFile[%zu]\": level file %s\n",
                         program.name, i, problem.c_str());
            return kExitFailure;
        }
    }
    if (opts.edit) {
        SceneConfig::EditorValues& ev = sceneConfig->editor;
        ev.editing = true;
        ev.withColor = opts.editColor;
        ev.shapeFile = std::filesystem::absolute(opts.shapeFile).string();
        // A model is turned into its shape before any window opens: a bad file ends the run
        // with its reason, and nothing is written.
        if (!opts.model.empty()) {
            // Only quillow-editor's options let --model through, and it gives the importer.
            const ModelShape shape = program.importModel(opts.model, opts.cells);
            if (!shape.ok) {
                std::fprintf(stderr, "%s: %s\n", program.name, shape.error.c_str());
                return kExitFailure;
            }
            ev.startShape = shape.line;
            Log("Model " + opts.model + ": " + std::to_string(shape.triangles) + " triangles, " +
                std::to_string(shape.touched) + " cubes touched, " + std::to_string(shape.filled) +
                " filled");
        }
    }
    // Asked to stop while the model was read: nothing is open or written yet.
    if (quitSignalReceived) {
        std::fprintf(stderr, "%s: ended by a signal before the game opened\n", program.name);
        return kExitOk;
    }
    start.scene = std::move(*sceneConfig);
    try {
        start.dataDir = ResolveDataDir(opts.dataDir);
    } catch (const std::exception& ex) {
        return UsageError(std::string(opts.dataDir.empty() ? "data folder: " : "--data-dir: ") + ex.what());
    }
    try {
        start.stateDir = ResolveStateDir(opts.dataDir, start.dataDir);
    } catch (const std::exception& ex) {
        return UsageError(ex.what());  // "state folder ... cannot be created: ..."
    }
    return std::nullopt;
}

// The window and its renderer, with SDL and the hang-up handler under them; the members go in
// reverse order (renderer, window, hang-up handler, SDL) however the run ends.
struct AppWindow {
    std::optional<SdlGuard> sdl;
    std::optional<HangUpGuard> hangUp;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

// Where and how large the window opens: as it was, unless asked for a size or the display it
// was on is gone; a first window fits the display's usable area. `fullscreen`: it was closed in
// full screen, which comes back once it is open (not with --size, which asks for a window).
WindowOptions PlaceWindow(const AppOptions& opts, const std::filesystem::path& stateDir, bool& fullscreen) {
    WindowOptions wo;
    wo.width = opts.width;
    wo.height = opts.height;
    wo.unitScale = opts.scale;
    fullscreen = false;
    if (!opts.sizeGiven) {
        if (std::optional<WindowPlacement> p = LoadWindowPlacement(stateDir)) {
            WindowPlacement scaled = *p;
            scaled.width *= opts.scale;
            scaled.height *= opts.scale;
            if (PlacementFits(scaled, Displays())) {
                wo.width = p->width;
                wo.height = p->height;
                wo.placed = true;
                wo.x = p->x;
                wo.y = p->y;
                fullscreen = p->fullscreen;
                return wo;
            }
            Log("The remembered window " + std::to_string(p->width) + "x" + std::to_string(p->height) +
                " fits no display; the default size is used");
        }
    }
    // The offscreen driver's display is a made-up one nobody looks at: headless runs and their
    // pictures keep the size asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) return wo;
    const DisplayBounds usable = UsableArea();
    if (usable.width > 0 && usable.height > 0) {
        const WindowPlacement first =
            FirstPlacement(wo.width, wo.height, opts.scale, usable, !opts.sizeGiven);
        wo.width = first.width;
        wo.height = first.height;
        wo.placed = true;
        wo.x = first.x;
        wo.y = first.y;
    }
    return wo;
}

// A display that answers, a window on it and the GLES 3 renderer, or the reason the game cannot
// be shown (a run without a display ends here with advice). Set: the run ends with that code.
std::optional<int> OpenWindow(const AppOptions& opts, const std::filesystem::path& stateDir, AppWindow& out,
                              FrameLog* frameLog) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    X11Link::InstallErrorHandler();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        NoDisplay(SDL_GetError());
        return kExitFailure;
    }
    out.sdl.emplace();
    hangUpReceived = 0;
    out.hangUp.emplace();
    // SDL falls back to its offscreen driver by itself when no display answers; a player who
    // did not ask for it would see nothing, so that counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0 &&
        !(wanted && std::strcmp(wanted, "offscreen") == 0)) {
        NoDisplay("no X11 or Wayland display answered");
        return kExitFailure;
    }
    std::string error;
    bool fullscreen = false;
    out.window = Window::Open(PlaceWindow(opts, stateDir, fullscreen), &error);
    if (!out.window) {
        NoDisplay(error);
        return kExitFailure;
    }
    SetWindowIcon(*out.window);
    if (fullscreen) ToggleFullscreen(*out.window);
    if (frameLog) frameLog->Step("window");
    out.renderer = GlRenderer::Create(*out.window, &error);
    if (!out.renderer) {
        std::fprintf(stderr, "%s: the OpenGL ES 3 renderer could not start: %s\n", program.name,
                     error.c_str());
        return kExitFailure;
    }
    if (frameLog) frameLog->Step("renderer");
    return std::nullopt;
}

// The desktop's stand-ins for the outside services, made defaults for the run: the remote
// configuration source, the reminders, the house adverts and the rating popup. Made before the
// World and gone after it, since its screens call them back.
class AppServices {
public:
    // --remote-config wins over services.json; with neither, every fetch fails and the stored
    // values stay. The studio's account values come from services.json, checked at start; a
    // service whose value is wrong stays off (no adverts, no leaderboard id).
    AppServices(const AppOptions& opts, SceneConfig& scene)
        : remoteConfig_(opts.remoteConfig.empty() ? ServicesConfig::Active().remoteConfigUrl
                                                  : opts.remoteConfig),
          reminders_{{PlayerSettings::ReminderSchedule, PlayerSettings::SetReminderSchedule}},
          remoteAndReminders_(remoteConfig_, reminders_) {
        const ServicesConfig& accounts = ServicesConfig::Active();
        if (accounts.advertsOn) {
            scene.plugin.sdkKey = accounts.adSdkKey;
            scene.plugin.bannerAdUnitId = accounts.bannerAdUnitId;
            scene.plugin.adUnitId = accounts.interstitialAdUnitId;
            scene.plugin.adUnitIdReward = accounts.rewardedAdUnitId;
        }
        scene.leaderboard.android_leaderboardId = accounts.leaderboardOn ? accounts.leaderboardId : "";
        // No store on a desktop: the game's own adverts and rating popup stand in.
        reviews_.projectUrl = opts.projectPageUrl.empty() ? accounts.projectPageUrl : opts.projectPageUrl;
        if (!opts.noAds && accounts.advertsOn) IAdMediation::SetDefault(&houseAds_);
        ReviewService::SetDefault(&reviews_);
    }
    ~AppServices() {
        IAdMediation::SetDefault(nullptr);
        ReviewService::SetDefault(nullptr);
    }
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

private:
    HttpRemoteConfig remoteConfig_;
    DesktopNotifications reminders_;
    ServiceGuard remoteAndReminders_;
    HouseAdMediation houseAds_;
    PopupReviewService reviews_;
};

// The main loop of one run: events, the script, a frame of the World, the picture and the wait
// for the next frame, until the player, the script or --frames ends it. Runs on the main thread
// after the scene is built; Run returns the exit code.
class MainLoop {
public:
    MainLoop(AppStart& start, AppWindow& display, World& world, FrameLog* frameLog)
        : opts_(start.opts),
          script_(start.script),
          dataDir_(start.dataDir),
          stateDir_(start.stateDir),
          window_(*display.window),
          renderer_(*display.renderer),
          world_(world),
          frameLog_(frameLog),
          fixed_(opts_.fixedClock()),
          napping_(window_.driver() == "offscreen" || window_.driver() == "dummy") {}

    int Run();

private:
    // Forwards the waiting window events; false once one asks the program to quit.
    void PollEvents();
    // Feeds the script's actions due by the end of this frame: input, focus, pause, pictures.
    void TakeScriptActions(double frameEnd, std::vector<std::string>& shots, bool& quitAfter);
    // The stored progress is loaded in the first frame; only then can --start tell a locked
    // level from an open one. False when it may not be carried out.
    bool ApplyStart();
    // A script's press: clicks the top-most shown button of that object name.
    void PressButton(const ScriptAction& a);
    // Draws the frame when it must be drawn and saves the pictures asked for; true when drawn.
    bool Draw(const std::vector<std::string>& shots);
    // A still live game sleeps until an event or its next timed routine; a live window keeps to
    // 60 frames a second; repeatable runs go as fast as they can.
    void Wait(bool drew);
    // Waits up to `ms` for one event; true with `e` set when one came.
    bool WaitForEvent(SDL_Event& e, int ms);
    // Closing the window is the desktop's way of sending the game away: it gets the same focus
    // loss and pause as a phone sending it to the background, so the board is cached.
    void Finish();

    using Clock = std::chrono::steady_clock;
    const AppOptions& opts_;
    std::optional<InputScript>& script_;  // taken as it is played
    const std::filesystem::path& dataDir_;
    const std::filesystem::path& stateDir_;
    Window& window_;
    GlRenderer& renderer_;
    World& world_;
    FrameLog* frameLog_;
    bool fixed_;  // cleared when a script hands the run over to the live clock
    // SDL waits on the window system's connection (X11, Wayland); without one (offscreen,
    // dummy) it would look every millisecond, so the loop naps between looks instead.
    const bool napping_;

    int exitCode_ = kExitOk;
    bool running_ = true;
    bool refused_ = false;  // a --start that may not be carried out: nothing was played
    bool minimised_ = false;
    int frame_ = 0;
    double clock_ = 0.0;       // script time: frames of 1/60 s (scripts always run on the fixed clock)
    double scriptEnd_ = -1.0;  // a script without its own quit ends one second after its last event
    std::vector<ScriptAction> due_;
    Clock::time_point nextFrameAt_;
    RedrawGate redraw_;
    bool eventArrived_ = false;  // input, a resize, an expose: the next frame is drawn
    bool presented_ = false;     // a first frame has been shown
    // SDL keeps the screensaver away from the window's start; it is let back whenever no board
    // is being played in the shown, focused window.
    std::optional<bool> screenSaverAllowed_;
    void FollowPlayForScreenSaver();
};

void MainLoop::FollowPlayForScreenSaver() {
    const GameController* gc = GameController::Instance;
    const bool allow = !(gc && gc->BoardInPlay() && Application::isFocused() && !minimised_);
    if (screenSaverAllowed_ == allow) return;
    screenSaverAllowed_ = allow;
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

int MainLoop::Run() {
    if (script_ && !script_->hasQuit() && opts_.frames == 0) scriptEnd_ = script_->lastTime() + 1.0;
    nextFrameAt_ = Clock::now();
    // Work posted from another thread wakes a loop that sleeps for its next event.
    MainThreadQueue::SetWaker([] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    });
    while (running_) {
        PollEvents();
        if (!running_) break;
        // The layout follows the drawable after every resize and full-screen toggle, also
        // where the size arrives without an event of its own.
        if (window_.pixelWidth() != Screen::width() || window_.pixelHeight() != Screen::height()) {
            Screen::SetSize(window_.pixelWidth(), window_.pixelHeight());
            Screen::SetDensity(window_.pixelScaleX());
        }
        ++frame_;
        const double frameEnd = clock_ + kFixedFrame;
        std::vector<std::string> shots;
        bool quitAfter = false;
        if (script_) TakeScriptActions(frameEnd, shots, quitAfter);
        world_.Step();
        if (frame_ == 1 && frameLog_) frameLog_->Step("update");
        FollowPlayForScreenSaver();
        if (frame_ == 1 && opts_.start.mode != StartRequest::Mode::None && !ApplyStart()) break;
        // Changes a locked save held back go in as soon as it is free; this never waits.
        PlayerPrefs::RetryPendingWrites();
        clock_ = frameEnd;
        const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
        if (Input::GetKeyDown(KeyCode::F11) || (alt && Input::GetKeyDown(KeyCode::Return)))
            ToggleFullscreen(window_);
        // Space taps the selected cube while the cube cursor is shown, is part of a name being
        // typed, and saves a picture otherwise.
        const bool cursorTookSpace = GameController::Instance && GameController::Instance->UsedSpaceKey();
        if (Input::GetKeyDown(KeyCode::Space) && !cursorTookSpace && !Input::textInput())
            shots.push_back(NextNumberedScreenshot(dataDir_));

        const bool lastFrame = opts_.frames > 0 && frame_ >= opts_.frames;
        if (!opts_.screenshot.empty() && (opts_.frames > 0 ? lastFrame : frame_ == kScreenshotFrame))
            shots.push_back(opts_.screenshot);
        const bool drew = Draw(shots);
        if (quitAfter || lastFrame || Application::quitRequested()) running_ = false;
        if (scriptEnd_ >= 0.0 && clock_ >= scriptEnd_) {
            Log("Script finished: " + opts_.script);
            running_ = false;
        }
        Wait(drew);
    }
    MainThreadQueue::SetWaker(nullptr);
    Finish();
    return exitCode_;
}

void MainLoop::PollEvents() {
    // The window's text input follows the game's wish (a name being typed); off, letters are
    // only keys, and a phone keeps its keyboard hidden.
    if (Input::textInput() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::textInput())
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        eventArrived_ = true;
        if (!HandleEvent(e, window_, world_, minimised_)) running_ = false;
    }
    if (hangUpReceived) {
        Log("Hang-up signal: the game closes as if its window were closed");
        running_ = false;
    }
    if (quitSignalReceived) {
        Log(std::string(quitSignalReceived == SIGINT ? "Interrupt" : "Termination") +
            " signal: the game closes as if its window were closed");
        running_ = false;
    }
    if (window_.lost()) {
        Log("The window was destroyed by another program: the game closes as if it were closed");
        running_ = false;
    }
}

void MainLoop::TakeScriptActions(double frameEnd, std::vector<std::string>& shots, bool& quitAfter) {
    due_.clear();
    script_->TakeDue(frameEnd, due_);
    for (const ScriptAction& a : due_) {
        if (a.IsInput()) {
            Input::Enqueue(a.ToInputEvent(Screen::width(), Screen::height()));
        } else if (a.kind == ScriptAction::Kind::Focus) {
            Application::SetFocused(a.flag);
            world_.BroadcastApplicationFocus(a.flag);
        } else if (a.kind == ScriptAction::Kind::Pause) {
            world_.BroadcastApplicationPause(a.flag);
        } else if (a.kind == ScriptAction::Kind::Screenshot) {
            shots.push_back(a.file);
        } else if (a.kind == ScriptAction::Kind::Quit) {
            quitAfter = true;
        } else if (a.kind == ScriptAction::Kind::Press) {
            PressButton(a);
        } else if (a.kind == ScriptAction::Kind::Live) {
            // From here the game runs as a player's would: real time, drawing only what changes,
            // until it is closed (a still screen measured after the script has reached it).
            Log("Script line " + std::to_string(a.line) + ": the live clock takes over");
            fixed_ = false;
            world_.SetFixedClock(0.f);
            scriptEnd_ = -1.0;
            nextFrameAt_ = Clock::now();
            redraw_.Invalidate();
        }
    }
}

void MainLoop::PressButton(const ScriptAction& a) {
    // By name, so a script reaches a screen however the layout places its buttons.
    std::vector<UiSystem::ButtonBox> boxes;
    UiSystem::Buttons(world_, boxes);
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (it->button->gameObject()->name != a.file) continue;
        it->button->Click();
        return;
    }
    const std::string what = opts_.script + " line " + std::to_string(a.line) +
                             ": press: no shown button named \"" + a.file + "\"";
    std::fprintf(stderr, "%s: %s\n", program.name, what.c_str());
    LogError(what);
    exitCode_ = kExitFailure;
}

bool MainLoop::ApplyStart() {
    const std::string refusal = ApplyStartRequest(opts_.start);
    if (refusal.empty()) return true;
    LogError("--start refused: " + refusal);  // on standard error too, as every error
    exitCode_ = kExitUsage;
    refused_ = true;
    return false;
}

bool MainLoop::Draw(const std::vector<std::string>& shots) {
    // A repeatable run draws every frame; a live one only when the picture changed.
    if (eventArrived_) redraw_.Invalidate();
    eventArrived_ = false;
    const bool draw =
        !shots.empty() || (!minimised_ && (fixed_ || redraw_.NeedsDraw(world_, renderer_.overlay)));
    if (!draw) return false;
    renderer_.Render(world_);
    for (const std::string& file : shots)
        if (!SaveScreenshot(renderer_, file)) exitCode_ = kExitFailure;
    window_.Present();
    if (frameLog_) {
        frameLog_->Presented(frame_);
        if (!presented_) frameLog_->Step("presented");
    }
    presented_ = true;
    return true;
}

void MainLoop::Wait(bool drew) {
    // The wait is capped below the longest frame the clock counts in full, so game time keeps
    // up with real time for code that polls it.
    const PendingWork pending = world_.Pending();
    if (!fixed_ && running_ && !drew && !pending.everyFrame) {
        const double wait = std::min(pending.secondsToNext, kStillWakeSeconds);
        SDL_Event e;
        if (WaitForEvent(e, std::max(1, int(wait * 1000.0)))) {
            eventArrived_ = true;
            if (!HandleEvent(e, window_, world_, minimised_)) running_ = false;
        }
        nextFrameAt_ = Clock::now();
    } else if (!fixed_ && (!window_.vsyncActive() || minimised_ || !drew)) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, Application::targetFrameRate())));
        nextFrameAt_ += period;
        const auto now = Clock::now();
        if (nextFrameAt_ > now)
            std::this_thread::sleep_until(nextFrameAt_);
        else if (now - nextFrameAt_ > period * 4)
            nextFrameAt_ = now;  // far behind (a stall): do not race to catch up
    }
}

bool MainLoop::WaitForEvent(SDL_Event& e, int ms) {
    if (!napping_) return SDL_WaitEventTimeout(&e, ms) == 1;
    const Uint64 end = SDL_GetTicks64() + Uint64(ms);
    for (;;) {
        if (SDL_PollEvent(&e)) return true;
        // A quit signal is honoured after one nap at most, as a window event would be.
        if (quitSignalReceived || hangUpReceived) return false;
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) return false;
        SDL_Delay(Uint32(std::min<Uint64>(end - now, kNapMilliseconds)));
    }
}

void MainLoop::Finish() {
    if (!minimised_ && !refused_) {
        Application::SetFocused(false);
        world_.BroadcastApplicationFocus(false);
        world_.BroadcastApplicationPause(true);
    }
    world_.BroadcastApplicationQuit();
    if (!refused_) RememberWindow(window_, stateDir_);
    Log("Quillow ends after " + std::to_string(frame_) + " frames");
}

}  // namespace

int RunApp(int argc, char** argv, const AppProgram& which) {
    program = which;
    const QuitSignalGuard quitSignals;
    const std::unique_ptr<FrameLog> frameLog = FrameLog::FromEnvironment();
    AppStart start;
    if (std::optional<int> end = CheckOptions(argc, argv, start)) return *end;
    // The GL driver loads on a worker from here (released once the renderer is up): the window
    // then finds Mesa and its LLVM loaded.
    DriverPreload driver;
    if (std::optional<int> end = CheckAssets(start)) return *end;
    if (frameLog) frameLog->Step("checked");
    const AppOptions& opts = start.opts;
    // Torn down in reverse order on every way out: renderer, window, SDL, the save, the log.
    // Before the log opens, so an older version's log joins the one it goes on in.
    const StateFilesMove moved = MoveStateFiles(start.dataDir, start.stateDir, kStateFiles);
    LogFolderGuard logFolder(start.stateDir);
    CrashLog::Install();
    for (const std::string& problem : moved.problems) LogWarning("Moving to the state folder: " + problem);
    if (!moved.moved.empty()) {
        std::string names;
        for (const std::string& name : moved.moved) names += (names.empty() ? "" : ", ") + name;
        Log("Moved from the data folder to the state folder " + start.stateDir.string() + ": " + names);
    }
    // Built on workers while the font, the save and the window open: the scene takes the skins'
    // tables and the puzzle icons, and the first sound finds the mixer loaded and the music made.
    MixerAudio::PreloadLibrary();
    SoundManager::PrepareClips();
    skins::PrepareSkinTables(start.scene.skins.colorCollections);
    const std::future<void> icons = std::async(std::launch::async, [] { PuzzleFragmentIconSprite(0); });
    // A game without text cannot be played: no face, no window. Held for the run so every
    // text shares the one atlas.
    std::string fontError;
    const std::shared_ptr<Font> font = Font::Default(&fontError);
    if (!font) {
        std::fprintf(stderr, "%s: no font could be loaded: %s; install fonts-quicksand\n", program.name,
                     fontError.c_str());
        return kExitFailure;
    }
    if (frameLog) frameLog->Step("font");
    PrefsGuard prefs(start.dataDir);
    if (frameLog) frameLog->Step("save");
    // --server, else QUILLOW_SERVER_URL (./play.sh --server sets it), names the studio's server.
    const char* serverEnv = std::getenv("QUILLOW_SERVER_URL");
    DesktopServices services(start.dataDir, !opts.server.empty() ? opts.server : serverEnv ? serverEnv : "");
    if (frameLog) frameLog->Step("services");

    AppWindow display;
    if (std::optional<int> end = OpenWindow(opts, start.stateDir, display, frameLog.get())) return *end;
    driver.Release();
    Window& window = *display.window;
    GlRenderer& renderer = *display.renderer;

    AppServices standIns(opts, start.scene);
    World world;
    if (opts.fixedClock()) world.SetFixedClock(float(kFixedFrame));
    Screen::SetSize(window.pixelWidth(), window.pixelHeight());
    Screen::SetDensity(window.pixelScaleX());
    Application::SetTargetFrameRate(60);
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    Log("Quillow started: " + std::to_string(window.pixelWidth()) + "x" +
        std::to_string(window.pixelHeight()) + " on " + window.driver() + ", " + renderer.glRenderer() +
        "; data folder " + start.dataDir.string() + "; state folder " + start.stateDir.string() +
        "; assets " + Resources::AssetsDir().string());

    // Every draw of the run (the puzzle cell and fragment, the popup's texts) follows this
    // seed; the log keeps it so that any run can be repeated with --seed.
    const uint32_t seed = opts.seed ? *opts.seed : Random::SystemSeed();
    Random::Engine().InitState(seed);
    Log("Random seed " + std::to_string(seed) + (opts.seed ? " (from --seed)" : " (from the system)"));

    renderer.overlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };
    BuildGameScene(start.scene, &renderer.settings);
    if (frameLog) frameLog->Step("scene");
    return MainLoop(start, display, world, frameLog.get()).Run();
}

}  // namespace quillow
