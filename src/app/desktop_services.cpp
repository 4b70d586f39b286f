/*
 * Picks the service backends of a run from the configuration and installs them as process-wide
 * defaults until the object is destroyed. The constructor works in a fixed order: certificate
 * authority, configuration, leaderboard server, event outbox, then the outbox's sender. Analytics
 * and attribution share that one outbox. Its sender starts either at once or from the server's
 * registration callback, so the server object has to exist before that choice is made.
 */
#include "app/desktop_services.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/event_outbox.h"
#include "platform/backends/games_service.h"
#include "platform/backends/http_deadline.h"
#include "platform/backends/server_games_service.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "progress/player_settings.h"
#include "services/analytics_controller.h"
#include "services/services_config.h"

namespace quillow {

DesktopServices::DesktopServices(const std::filesystem::path& dataDir, const std::string& serverUrl) {
    // A studio server with a private certificate: its authority, a PEM file, is then the one
    // trusted. A file that cannot be read is named and not used; verification stays on.
    if (const char* ca = std::getenv("QUILLOW_SERVER_CA"); ca && *ca) {
        if (std::ifstream(ca).good()) {
            SetTrustedCaFile(ca);
            Log(std::string("HTTPS: trusting the certificates in ") + ca + " (QUILLOW_SERVER_CA)");
        } else {
            LogError(std::string("QUILLOW_SERVER_CA \"") + ca +
                     "\" cannot be read; the system's certificate authorities are used");
        }
    }
    ServicesConfig services = ServicesConfig::Load(Resources::AssetsDir() / "services.json");
    for (const std::string& e : services.errors) LogError("services.json: " + e);
    if (serverUrl.rfind("http://", 0) == 0 || serverUrl.rfind("https://", 0) == 0)
        services.UseServer(serverUrl);
    else if (!serverUrl.empty())
        LogError("QUILLOW_SERVER_URL \"" + serverUrl +
                 "\" is not an http:// or https:// address; it is not used");
    // Published after UseServer has changed the local copy, so readers of the active configuration
    // see the overriding address.
    ServicesConfig::SetActive(services);

    if (!services.serverUrl.empty()) {
        const PlayerSettings::ServerAccount account = PlayerSettings::LoadServerAccount();
        ServerGamesOptions options;
        options.url = services.serverUrl;
        options.outboxFile = dataDir / "score_outbox.db";
        options.registerAtStart = AnalyticsController::ShareUsageData();
        // The stored account is split in two, identity and current run, each with its own callback
        // that writes it back. The callbacks capture nothing, so they do not depend on this
        // constructor's locals.
        server_ = std::make_unique<ServerGamesService>(
            options, LocalGamesService::Shared(),
            ServerIdentity{account.install, account.token, account.name},
            ServerRun{account.game, account.started},
            [](const ServerIdentity& id) {
                PlayerSettings::SaveServerIdentity(id.install, id.token, id.name);
            },
            [](const ServerRun& run) { PlayerSettings::SaveServerRun(run.game, run.started); });
        ServerGamesService::SetActive(server_.get());
        IGamesService::SetDefault(server_.get());
        Log("Leaderboard: the studio's server " + services.serverUrl + " keeps the endless boards");
    }

    OutboxOptions options;
    options.file = dataDir / EventOutbox::kFileName;
    options.endpoint = services.analyticsEndpoint;
    std::string error;
    outbox_ = EventOutbox::Open(options, &error);
    // Returning here leaves the analytics and attribution defaults untouched, while a leaderboard
    // server installed above stays in use.
    if (!outbox_) {
        LogError("Analytics outbox unusable, events are only logged: " + error);
        return;
    }
    // The player's choice is applied before the outbox becomes active and before a sender can
    // start.
    outbox_->SetEnabled(AnalyticsController::ShareUsageData());
    EventOutbox::SetActive(outbox_.get());
    analytics_ = std::make_unique<OutboxAnalytics>(*outbox_);
    attribution_ = std::make_unique<OutboxAttribution>(*outbox_);
    IAnalytics::SetDefault(analytics_.get());
    IAttribution::SetDefault(attribution_.get());
    // The sender idles while sharing is off, so switching it on later needs no restart. The
    // studio's server takes batches only from a registered install: its sender waits for that.
    bool sending = false;
    if (server_ && services.analyticsFromServer) {
        EventOutbox* outbox = outbox_.get();
        // The install and token go into the batch fields before sending starts, so the first batch
        // already has them. The raw pointer stays valid because server_ is declared after outbox_
        // and is therefore destroyed first.
        server_->OnRegistered([outbox](const ServerIdentity& id) {
            outbox->SetBatchField("install", id.install);
            outbox->SetBatchField("token", id.token);
            outbox->StartSending();
        });
        // True means that sending is arranged; the sender itself still waits for the registration.
        sending = true;
    } else {
        sending = outbox_->StartSending();
    }
    // Tested before `sending`, because a sender may be started while sharing is off.
    if (!outbox_->enabled())
        Log(std::string("Sharing anonymous usage data is off") +
            (AnalyticsController::ShareUsageDataAsked() ? "" : " until the player says yes") +
            ": no analytics or attribution event is kept or sent");
    else if (sending)
        Log("Analytics and attribution events are kept in " + options.file.string() + " and sent to " +
            options.endpoint);
    else
        Log("Analytics and attribution events are kept in " + options.file.string() +
            "; services.json names no endpoint, so they are sent nowhere");
}

// The body runs before the members are destroyed, so the defaults are cleared while the backends
// still exist.
DesktopServices::~DesktopServices() {
    if (server_) {
        IGamesService::SetDefault(nullptr);
        ServerGamesService::SetActive(nullptr);
    }
    IAnalytics::SetDefault(nullptr);
    IAttribution::SetDefault(nullptr);
    EventOutbox::SetActive(nullptr);
}

}  // namespace quillow
