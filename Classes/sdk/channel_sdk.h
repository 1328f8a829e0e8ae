// ChannelSdk: the thin wrapper over the store channel's SDK (its platform
// side is engine::StoreSdk here), and the SDK's entry points back into the
// system.
//
// Each operation calls one SDK method. The operations that start an SDK
// action store the handler of its result, one per kind (a plain function,
// null until set). The SDK may report on any thread: every entry point only
// logs its name and code and queues the result for the engine thread, where
// it is handed to the stored handler at the start of the next frame. So
// handlers always run on the engine thread and may touch engine objects.
// A result whose kind has no stored handler is dropped.
//
// Engine thread only, except where the SDK calls in.
#pragma once

#include <string>

class ChannelSdk {
public:
    using Callback = void (*)(int code, const char* message);

    static void setLogLevel(int level);
    static void setOrientation(int orientation);
    // Only stores the logout handler.
    static void setLogoutCallback(Callback callback);
    static void initSDK(bool debugMode, int logLevel, int developerId, int gameId, int serverId,
                        const char* serverName, bool enablePayHistory, bool enableLogout,
                        Callback callback);
    // Opens the SDK's login UI.
    static void login(Callback callback);
    // The session id of the current channel login; "" before one.
    static std::string getSid();
    static void createFloatButton(Callback callback);
    static void showFloatButton(float x, float y, bool visible);
    static void destroyFloatButton();
    static void submitExtendData(const char* kind, const char* json);
    // Opens the SDK's exit dialog.
    static void exitSDK(Callback callback);
};
