// game::bag::BagManager: the player's inventory.
//
// Tools (ToolCfg rows) are held as stacks in four lists by bag type: general
// debris (3), component debris (6), tank debris (8) and expendables (10);
// tank components (7) as single records with their own level, installed flag
// and extra properties. The server's bag message replaces the lists whole,
// its component message adds components; rewards, the tank and general
// actions, selling and combining change them in between. Every list stays
// stable-sorted by star (ToolCfg column 5), highest first, equal stars in
// arrival order.
//
// A reward credits by the tool's bag type: currencies go to the wallet,
// experience to the role manager, oil to the robbery energy, side badges to
// the PvP ladder, stackable tools into their list. Counts of 0 or
// below are refused by every operation that takes one; nothing changes.
//
// Records whose tool has no ToolCfg row are skipped everywhere. Entries
// belong to the manager; screens keep pointers only while they show them.
// "BagManager::BAG_UPDATE" is posted on the manager itself, without an
// object.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "net/protocol/schema.h"
#include "utils/config/general_tables.h"
#include "utils/singleton.h"

struct ToolConfig;

namespace net::protocol::game {
struct BagData;
struct StuffCompData;
}  // namespace net::protocol::game

namespace game::bag {

class BagManager : public engine::NotificationCenter,
                   public utils::Singleton::Of<BagManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<BagManager>;
    BagManager() = default;

public:
    static constexpr const char* BAG_UPDATE = "BagManager::BAG_UPDATE";
    // Slots per stack before the first bag message, and whenever the
    // configured "BagItemMax" is below 1.
    static constexpr int kDefaultStackSize = 99;

    // mixItem's answers.
    static constexpr int MIX_SENT = 0;
    static constexpr int MIX_COINS_SHORT = 1;
    static constexpr int MIX_TOO_FEW = -1;
    static constexpr int MIX_NO_STACK = -2;

    // A stack of one tool.
    struct BagItem {
        ToolConfig* config = nullptr;
        int count = 0;
        bool isNew = false;
    };
    // One tank component; its tank component row is config->link.component.
    struct BagItemComp {
        ToolConfig* config = nullptr;
        int id = 0;  // the server's record id
        int level = 0;
        bool installed = false;  // sits in a tank slot
        bool isNew = false;
        std::vector<GeneralHelp> extras;  // as a tank slot holds them
    };
    using ItemList = std::vector<std::unique_ptr<BagItem>>;
    using CompList = std::vector<std::unique_ptr<BagItemComp>>;

    ~BagManager() override = default;

    // ---- server messages ----
    // The engine's per-frame update stays reachable beside them.
    using engine::NotificationCenter::update;
    // The whole bag: every list replaced, each stack in the list of its
    // message field; posts BAG_UPDATE; the new count stays.
    void update(const net::protocol::game::BagData& data);
    // Components gained: appended, new unless one of the tool is held
    // uninstalled, reported to the statistics and the missions; posts
    // BAG_UPDATE.
    void updateComponent(
        const net::protocol::RecordList<net::protocol::game::StuffCompData>& components);

    // ---- changes ----
    // Credits a reward tool by its bag type; a new stack posts BAG_UPDATE.
    void addItem(int toolId, int count);
    // Removes count of a tool (bag type 7: that many uninstalled components);
    // false, with nothing removed, when fewer are held. No event.
    bool deleteItem(int bagType, int toolId, int count);
    // Removes the stack of a tool from the list of bag type 3, 6, 8 or 10.
    void deleteItem(int bagType, int toolId);
    // Removes a component, installed or not.
    void deleteCompItem(int recordId);
    // Sells count of a tool (bag type 7: the component of record id `id`,
    // one at a time, never installed). The coins gained, 0 when refused or
    // when the tool sells for nothing (then it is removed and nothing sent).
    int sellItem(int bagType, int id, int count);
    // Pays the mix cost and sends the combination: MIX_SENT,
    // MIX_COINS_SHORT, MIX_TOO_FEW, MIX_NO_STACK. The stack stays, also at 0.
    int mixItem(int bagType, int toolId);

    // ---- reading ----
    // Bag type 7: uninstalled components of the tool; 3, 6, 8, 10: the
    // stack's count; otherwise 0.
    int getNum(int bagType, int toolId) const;
    bool haveItem(int, int) const { return false; }
    BagItem* getBagItem(int toolId, int bagType) const;
    BagItemComp* getBagCompItem(int recordId) const;
    // The stacks of bag type 3, 6, 8 or 10; an empty list for other types.
    const ItemList& getBagItemList(int bagType) const;
    const CompList& getBagCompItemList() const { return components_; }
    // Slots a bag tab uses: 0 all, 1 general debris, 2 tank debris, 3
    // uninstalled components and component debris, 4 expendables.
    int getItemNumByBagType(int tab) const;
    void sortItem(int bagType);
    int getStackSize() const { return stackSize_; }

    // Entries the player has not looked at.
    int getNewNum() const { return newNum_; }
    // One entry looked at: the count drops by 1 (not below 0); posts
    // BAG_UPDATE.
    void setNewNumber();

    // The tool's description: its text with each "_" as the mix count, and
    // for debris and components what they stand for.
    std::string getToolDescribe(const ToolConfig* tool) const;

private:
    ItemList* stacksOf(int bagType);
    const ItemList* stacksOf(int bagType) const;
    std::unique_ptr<BagItemComp> makeComponent(
        const net::protocol::game::StuffCompData& record) const;
    int slotsOf(const ItemList& stacks) const;
    int uninstalledComponents() const;

    CompList components_;
    ItemList compDebris_;
    ItemList generalDebris_;
    ItemList tankDebris_;
    ItemList expendables_;
    int newNum_ = 0;
    int stackSize_ = kDefaultStackSize;
};

}  // namespace game::bag
