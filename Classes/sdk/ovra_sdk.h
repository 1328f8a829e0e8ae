// OvraSdk: the channel SDK's settings and the channel session, process-wide.
//
// The settings are passed to the SDK's initialisation; the developer id, the
// game id and the server name are build settings. The session fields are
// written on the engine thread only, by the handlers of the SDK's results:
// s_inited once the SDK reported a successful initialisation, s_logined
// (with s_sid, s_accountId and s_accountName) once a channel login passed the
// session check and until the SDK logs out. The session id is a secret of the
// session: it is never logged.
#pragma once

#include <string>

struct OvraSdk {
    static int s_cpid;
    static int s_gameid;
    static int s_loglevel;
    static int s_orientation;
    static bool s_enablePayHistory;
    static int s_serverid;
    static std::string s_servername;
    static bool s_debugMode;
    static bool s_enableLogout;

    static bool s_inited;
    static int s_initRetryTimes;
    static bool s_logined;
    static std::string s_sid;
    static std::string s_accountId;
    static std::string s_accountName;

    // Event name of the channel login's result, posted on the start-up
    // sequencer's notification centre with an engine integer (0 or -2).
    static constexpr const char* Ovra_ACCOUNT_LOGIN = "OvraSdk::Ovra_ACCOUNT_LOGIN";

    // Every field back to its value at load, as in a fresh process.
    static void restoreDefaults();
};
