/*
 * Holds the player's bag as one list of single components and four lists of stacks, each sorted by
 * falling quality. A full server message rebuilds the lists through update, while updateComponent
 * and addItem add to them between messages. Selling and mixing change the local lists and coins at
 * once and then tell the server, without waiting for an answer. stacksOf is the one place that
 * maps a bag type to its list, so the readers and changers of stacks go through it and treat null
 * as a type without stacks.
 */
#include "game/bag/bag_manager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "assert/lang_helper.h"
#include "game/battles/rob_manager.h"
#include "game/mission/mission_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/string_helpers.h"

namespace game::bag {
namespace {

namespace proto = net::protocol::game;
using Bag = proto::BagTypeCode;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }

int bagTypeOf(const ToolConfig& tool) { return tool.type.value(); }

// Sums and products that could leave the int range are taken in 64 bits and brought back here, so
// an excess sticks at the limit instead of wrapping.
int clampToInt(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX)); }

// A wallet amount: count x value, nothing when not above 0.
unsigned walletAmount(int count, int value) {
    // Three of a tool worth 200 give 600; 100000 of one worth 50000 give 5000000000, which is
    // capped at 4294967295.
    const int64_t n = int64_t{count} * value;
    return n > 0 ? static_cast<unsigned>(std::min<int64_t>(n, UINT32_MAX)) : 0u;
}

bool starGreater(const std::unique_ptr<BagManager::BagItem>& a,
                 const std::unique_ptr<BagManager::BagItem>& b) {
    // Highest quality first. It is used with stable_sort, so entries of equal quality keep their
    // earlier order.
    return a->config->quality > b->config->quality;
}

bool starGreaterComp(const std::unique_ptr<BagManager::BagItemComp>& a,
                     const std::unique_ptr<BagManager::BagItemComp>& b) {
    return a->config->quality > b->config->quality;
}

template <class List>
auto findTool(List& list, int toolId) {
    // Gives the first match, or end when there is none. The entry's config is read without a test,
    // so nothing may enter a list without a tool.
    return std::find_if(list.begin(), list.end(),
                        [&](const auto& entry) { return entry->config->id == toolId; });
}

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

}  // namespace

// ---- server messages ----

void BagManager::update(const proto::BagData& data) {
    // The message replaces the whole bag, so BagItem and BagItemComp pointers handed out earlier
    // are dead after this.
    components_.clear();
    for (ItemList* list : {&compDebris_, &generalDebris_, &tankDebris_, &expendables_})
        list->clear();
    const std::pair<const net::protocol::RecordList<proto::StuffData>*, ItemList*> fields[] = {
        {&data.compDebris, &compDebris_},
        {&data.generalDebris, &generalDebris_},
        {&data.tankDebris, &tankDebris_},
        {&data.expend, &expendables_}};
    for (const auto& [records, list] : fields) {
        for (const auto& record : *records) {
            if (!record) continue;
            ToolConfig* tool = config()->getToolCfg(record->id);
            // A record whose tool is not in the config tables is dropped, which keeps config
            // non-null in the lists.
            if (tool == nullptr) continue;
            list->push_back(std::make_unique<BagItem>(BagItem{tool, record->num, false}));
        }
    }
    for (const auto& record : data.components)
        if (record)
            if (auto component = makeComponent(*record))
                components_.push_back(std::move(component));
    std::stable_sort(components_.begin(), components_.end(), starGreaterComp);
    for (const auto& field : fields)
        std::stable_sort(field.second->begin(), field.second->end(), starGreater);
    post(BAG_UPDATE);
    // slotsOf divides by this number, so a configured value below 1 gives way to the default.
    const int configured = config()->getInteger("BagItemMax");
    stackSize_ = configured >= 1 ? configured : kDefaultStackSize;
}

// Gives null for a tool the config does not know. isNew is left to the caller, since only
// updateComponent marks components as new.
std::unique_ptr<BagManager::BagItemComp> BagManager::makeComponent(
    const proto::StuffCompData& record) const {
    ToolConfig* tool = config()->getToolCfg(record.toolId);
    if (tool == nullptr) return nullptr;
    auto component = std::make_unique<BagItemComp>();
    component->config = tool;
    component->id = record.id;
    component->level = record.level;
    component->installed = record.equipped != 0;
    component->extras = tank::TankManager::componentExtras(record.props);
    return component;
}

void BagManager::updateComponent(
    const net::protocol::RecordList<proto::StuffCompData>& components) {
    const ToolConfig* last = nullptr;
    for (const auto& record : components) {
        if (!record) continue;
        std::unique_ptr<BagItemComp> component = makeComponent(*record);
        if (!component) continue;
        ToolConfig* tool = component->config;
        // Counted before the component joins the list, or it would find itself. When one message
        // brings two uninstalled components of a tool not yet held, the first is new and the
        // second is not.
        component->isNew = getNum(bagTypeOf(*tool), tool->id) < 1;
        if (component->isNew) ++newNum_;
        components_.push_back(std::move(component));
        record::GameRecord::getInstance()->addComponent(tool->link.component);
        mission::MissionManager::getComponent(tool->link.component, 1);
        last = tool;
    }
    post(BAG_UPDATE);
    if (last != nullptr) sortItem(bagTypeOf(*last));
}

// ---- changes ----

void BagManager::addItem(int toolId, int count) {
    ToolConfig* tool = config()->getToolCfg(toolId);
    if (tool == nullptr || count <= 0) return;
    const int v = tool->value;
    Game* game = Game::getInstance();
    // Tools that stand for money, energy, experience and the like are credited to their owner and
    // return from here; they take no place in the bag.
    switch (Bag(bagTypeOf(*tool)).code()) {
        case Bag::CASH: game->addCash(walletAmount(count, v)); return;
        case Bag::COIN: game->addCoin(walletAmount(count, v)); return;
        case Bag::ENERGY: game->addEnergy(walletAmount(count, v)); return;
        case Bag::EXP:
            role::RoleManager::getInstance()->addExperience(clampToInt(int64_t{count} * v));
            return;
        case Bag::OIL: {
            battles::RobManager* rob = battles::RobManager::getInstance();
            // This sets a total rather than adding an amount: with 100 held, 3 tools worth 50 each
            // set 250.
            rob->setEnergyRobbery(
                clampToInt(int64_t{rob->getEnergyRobbery()} + int64_t{count} * v));
            return;
        }
        case Bag::INDUSTRY: game->addIndustry(walletAmount(count, v)); return;
        case Bag::PVP_MONEY: game->addPvpMoney(walletAmount(count, v)); return;
        // Only the tool's value is passed on; count plays no part.
        case Bag::PVP_BORDER: pvp::PvpManager::getInstance()->addPvpBorder(v); return;
        default: break;
    }
    // Components have no stack, so they end here; they enter through update or updateComponent,
    // where each brings its own record.
    ItemList* stacks = stacksOf(bagTypeOf(*tool));
    if (stacks == nullptr) return;
    if (auto it = findTool(*stacks, toolId); it != stacks->end()) {
        (*it)->count = clampToInt(int64_t{(*it)->count} + count);
    } else {
        stacks->push_back(std::make_unique<BagItem>(BagItem{tool, count, true}));
        ++newNum_;
        post(BAG_UPDATE);
    }
    sortItem(bagTypeOf(*tool));
}

bool BagManager::deleteItem(int bagType, int toolId, int count) {
    if (count <= 0) return false;
    if (Bag(bagType) == Bag::COMPONENT) {
        // getNum leaves out installed components just as the erasure below does, so passing this
        // test means that enough can be removed.
        if (getNum(bagType, toolId) < count) return false;
        int left = count;
        // left is captured by reference and counts down, so removal stops in time: asked for 2 of
        // 5, it takes the first two in list order and keeps three.
        std::erase_if(components_, [&](const std::unique_ptr<BagItemComp>& c) {
            if (left == 0 || c->installed || c->config->id != toolId) return false;
            --left;
            return true;
        });
        return true;
    }
    ItemList* stacks = stacksOf(bagType);
    if (stacks == nullptr) return false;
    auto it = findTool(*stacks, toolId);
    if (it == stacks->end() || (*it)->count < count) return false;
    (*it)->count -= count;
    // The two-argument overload drops the whole stack, after which the iterator is no longer
    // valid.
    if ((*it)->count <= 0) deleteItem(bagType, toolId);
    return true;
}

void BagManager::deleteItem(int bagType, int toolId) {
    ItemList* stacks = stacksOf(bagType);
    if (stacks == nullptr) return;
    if (auto it = findTool(*stacks, toolId); it != stacks->end()) stacks->erase(it);
}

// Goes by record id and takes an installed component too, unlike deleteItem and sellItem.
void BagManager::deleteCompItem(int recordId) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& c) { return c->id == recordId; });
    if (it != components_.end()) components_.erase(it);
}

// For a component, id is the record id and count must be 1; for other types it is the tool id.
// Refusals return 0 before anything is changed.
int BagManager::sellItem(int bagType, int id, int count) {
    if (count <= 0) return 0;
    int64_t gain = 0;
    if (Bag(bagType) == Bag::COMPONENT) {
        auto it = std::find_if(components_.begin(), components_.end(),
                               [&](const auto& c) { return c->id == id; });
        if (it == components_.end() || (*it)->installed || count != 1) return 0;
        // Read before the erase, which destroys the entry.
        gain = (*it)->config->sellPrice;
        components_.erase(it);
        mission::MissionManager::saleComponent(1);
    } else {
        ItemList* stacks = stacksOf(bagType);
        if (stacks == nullptr) return 0;
        auto it = findTool(*stacks, id);
        if (it == stacks->end() || (*it)->count < count) return 0;
        gain = int64_t{count} * (*it)->config->sellPrice;
        (*it)->count -= count;
        if ((*it)->count <= 0) stacks->erase(it);
    }
    // A tool that sells for nothing is still gone; the next bag message
    // brings back whatever the server kept.
    if (gain <= 0) return 0;
    const int coins = clampToInt(gain);
    Game::getInstance()->addCoin(static_cast<unsigned>(coins));
    record::GameRecord::getInstance()->addSellGain(coins);
    mission::MissionManager::sellGainMoney(coins);
    net::GameClient::getInstance()->sendSaleBag(bagType, id, count);
    return coins;
}

// The refusals come before the first change, so a failed mix costs neither coins nor pieces. With
// 25 held and a mixNum of 10, a successful one leaves 15. The product of the mix is not added
// here.
int BagManager::mixItem(int bagType, int toolId) {
    ItemList* stacks = stacksOf(bagType);
    if (stacks == nullptr) return MIX_NO_STACK;
    auto it = findTool(*stacks, toolId);
    if (it == stacks->end()) return MIX_NO_STACK;
    BagItem& stack = **it;
    if (stack.count < stack.config->mixNum) return MIX_TOO_FEW;
    const unsigned cost =
        stack.config->mixCost > 0 ? static_cast<unsigned>(stack.config->mixCost) : 0u;
    Game* game = Game::getInstance();
    if (!game->checkMoney(MoneyType::Coin, cost)) return MIX_COINS_SHORT;
    game->subCoin(cost);
    stack.count -= stack.config->mixNum;
    net::GameClient::getInstance()->sendMixBag(bagType, toolId);
    return MIX_SENT;
}

// ---- reading ----

BagManager::ItemList* BagManager::stacksOf(int bagType) {
    // The const is added only by as_const to share the switch below, so casting it off again
    // reaches a list that is really mutable.
    return const_cast<ItemList*>(std::as_const(*this).stacksOf(bagType));
}

const BagManager::ItemList* BagManager::stacksOf(int bagType) const {
    switch (Bag(bagType).code()) {
        case Bag::GENERAL_DEBRIS: return &generalDebris_;
        case Bag::COMP_DEBRIS: return &compDebris_;
        case Bag::TANK_DEBRIS: return &tankDebris_;
        case Bag::EXPEND: return &expendables_;
        default: return nullptr;
    }
}

// For components this is the number of free ones, since installed ones are left out; for stacks it
// is the stored count.
int BagManager::getNum(int bagType, int toolId) const {
    if (Bag(bagType) == Bag::COMPONENT)
        return static_cast<int>(
            std::count_if(components_.begin(), components_.end(),
                          [&](const auto& c) { return !c->installed && c->config->id == toolId; }));
    const ItemList* stacks = stacksOf(bagType);
    if (stacks == nullptr) return 0;
    auto it = findTool(*stacks, toolId);
    return it != stacks->end() ? (*it)->count : 0;
}

// The bag keeps ownership. Sorting moves only the unique_ptrs, so the pointer outlives a sort, but
// not the removal of its stack or the next update.
BagManager::BagItem* BagManager::getBagItem(int toolId, int bagType) const {
    const ItemList* stacks = stacksOf(bagType);
    if (stacks == nullptr) return nullptr;
    auto it = findTool(*stacks, toolId);
    return it != stacks->end() ? it->get() : nullptr;
}

BagManager::BagItemComp* BagManager::getBagCompItem(int recordId) const {
    for (const auto& c : components_)
        if (c->id == recordId) return c.get();
    return nullptr;
}

const BagManager::ItemList& BagManager::getBagItemList(int bagType) const {
    // A shared empty list, so that the returned reference is valid for a type without stacks too.
    static const ItemList kNone;
    const ItemList* stacks = stacksOf(bagType);
    return stacks != nullptr ? *stacks : kNone;
}

// Rounds each stack up to whole slots: with a stackSize_ of 99, 99 items take (99 + 98) / 99 = 1
// slot and 100 take 2. Stacks at 0, which mixItem can leave behind, take none.
int BagManager::slotsOf(const ItemList& stacks) const {
    int64_t slots = 0;
    for (const auto& s : stacks)
        if (s->count > 0) slots += (int64_t{s->count} + stackSize_ - 1) / stackSize_;
    return clampToInt(slots);
}

int BagManager::uninstalledComponents() const {
    return static_cast<int>(std::count_if(components_.begin(), components_.end(),
                                          [](const auto& c) { return !c->installed; }));
}

int BagManager::getItemNumByBagType(int tab) const {
    // Components do not stack, so each uninstalled one takes a slot: three of them and component
    // debris filling two slots make 5 on tab 3.
    switch (tab) {
        case 0:
            return clampToInt(int64_t{uninstalledComponents()} + slotsOf(compDebris_) +
                              slotsOf(tankDebris_) + slotsOf(generalDebris_) +
                              slotsOf(expendables_));
        case 1: return slotsOf(generalDebris_);
        case 2: return slotsOf(tankDebris_);
        case 3: return clampToInt(int64_t{uninstalledComponents()} + slotsOf(compDebris_));
        case 4: return slotsOf(expendables_);
        default: return 0;
    }
}

void BagManager::sortItem(int bagType) {
    if (Bag(bagType) == Bag::COMPONENT) {
        std::stable_sort(components_.begin(), components_.end(), starGreaterComp);
        return;
    }
    if (ItemList* stacks = stacksOf(bagType))
        std::stable_sort(stacks->begin(), stacks->end(), starGreater);
}

void BagManager::setNewNumber() {
    // Stops at 0, so extra calls cannot make the count negative.
    newNum_ = std::max(0, newNum_ - 1);
    post(BAG_UPDATE);
}

std::string BagManager::getToolDescribe(const ToolConfig* tool) const {
    if (tool == nullptr) return "";
    std::string described = text(tool->describe.c_str());
    // The underscore in the translated text marks where the number of pieces that mixItem consumes
    // belongs.
    StringReplace(described, "_", std::to_string(tool->mixNum));
    auto skillText = [&] {
        const GeneralConfig* general = tool->link.general;
        if (general == nullptr) return std::string();
        return config()->getSkillDescribe(config()->getSkillDescribe(general->skill, 1));
    };
    auto componentText = [&] {
        std::string out;
        const TankComponentConfig* component = tool->link.component;
        // Only the first entry of addProps is described, and front needs the test for an empty
        // list. Without an entry, the text is just the line break and the closing line.
        if (component != nullptr && !component->addProps.empty())
            out = tank::TankManager::getInstance()->getComponentProDes(component->addProps.front(),
                                                                       component->percentBonus);
        return out + "\n" + text("MixGetExtraPro");
    };
    // Debris shows its own text above the details of what it links to; whole generals and
    // components show the details alone.
    switch (Bag(bagTypeOf(*tool)).code()) {
        case Bag::GENERAL_DEBRIS: return described + "\n" + skillText();
        case Bag::GENERAL: return skillText();
        case Bag::COMP_DEBRIS: return described + "\n" + componentText();
        case Bag::COMPONENT: return componentText();
        default: return described;
    }
}

}  // namespace game::bag
