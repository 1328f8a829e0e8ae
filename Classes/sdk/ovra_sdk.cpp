/*
 * Stores the process-wide channel settings and session fields, whose definitions carry no values
 * because restoreDefaults assigns them all, at load and on each later call.
 */
#include "sdk/ovra_sdk.h"

#include "settings/build_settings.h"

int OvraSdk::s_cpid;
int OvraSdk::s_gameid;
int OvraSdk::s_loglevel;
int OvraSdk::s_orientation;
bool OvraSdk::s_enablePayHistory;
int OvraSdk::s_serverid;
std::string OvraSdk::s_servername;
bool OvraSdk::s_debugMode;
bool OvraSdk::s_enableLogout;

bool OvraSdk::s_inited;
int OvraSdk::s_initRetryTimes;
bool OvraSdk::s_logined;
std::string OvraSdk::s_sid;
std::string OvraSdk::s_accountId;
std::string OvraSdk::s_accountName;

// Settings and session go back together, so a call during a login also forgets its id and account;
// a field added to the struct needs its line here.
void OvraSdk::restoreDefaults() {
    s_cpid = settings::sdk_developer_id;
    s_gameid = settings::sdk_game_id;
    s_loglevel = 2;
    s_orientation = 1;
    s_enablePayHistory = true;
    s_serverid = 0;
    s_servername = settings::sdk_server_name;
    s_debugMode = false;
    s_enableLogout = false;
    s_inited = false;
    s_initRetryTimes = 0;
    s_logined = false;
    s_sid.clear();
    s_accountId.clear();
    s_accountName.clear();
}

namespace {
// The values at load: set after the definitions above, in this unit.
[[maybe_unused]] const bool g_loaded = (OvraSdk::restoreDefaults(), true);
}  // namespace
