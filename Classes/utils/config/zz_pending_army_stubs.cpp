// Stand-ins for the army-table lookups until the army tables replace this file.
#include "utils/config/config_manager.h"

namespace utils {

GeneralConfig* ConfigManager::getGeneralCfg(int) const { return nullptr; }
TankConfig* ConfigManager::getTankCfg(int) const { return nullptr; }
TankComponentConfig* ConfigManager::getComponentCfg(int) const { return nullptr; }
bool ConfigManager::resolveGeneralSet(GeneralSet&) const { return false; }

}  // namespace utils
