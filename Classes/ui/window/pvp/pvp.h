// ui::window::pvp::PVP (window 25): the ladder hub.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::PVP);
//
// It shows the player's standing (step icon and stars, coins, PvP money,
// power, rank, popularity), the attempts left and up to five candidate
// opponents, and asks the server for fresh candidates and the ranking each
// time it enters the stage. The search button pays (the free search, else
// the step's coins, taken at once) and runs the sweeping light until the
// candidates have come; a candidate row attacks (or, without attempts,
// offers to buy them); the other buttons lead to the ranking, the rank
// rewards, the shop, the defence plan and back to the main panel. While on
// the stage it hears the candidates, the attack's answer, the player's
// standing, the ranking and the VIP record.
//
// Buttons that start server work act only while the hub is ready: not
// during a search or while an attack waits for its answer.
#pragma once

#include <array>
#include <vector>

#include <boost/noncopyable.hpp>

#include "game/pvp/pvp_manager.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

struct LadderConfig;

namespace engine {
class AtlasText;
class BitmapText;
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class PVP : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PVP;
    static constexpr const char* FILE_NAME = "ui/PVP.json";
    static inline PVP* instance = nullptr;

    // Button tags; the candidate rows are 1001 to 1005.
    enum Tag : int {
        kFirstRow = 1001,
        kExit = 1006,
        kSearch = 1007,
        kRanking = 1008,
        kDefencePlan = 1009,
        kRankRewards = 1010,
        kShop = 1011,
    };
    static constexpr int kRows = 5;
    static constexpr int kPoints = 10;
    static constexpr int kSearchSound = 3;
    // The sweep: 3 degrees a tick; warnings below -200, one more every 40;
    // the end below -410.
    static constexpr int kSweepStep = 3;
    static constexpr int kWarningsFrom = -200;
    static constexpr int kWarningEvery = 40;
    static constexpr int kSweepEnd = -410;
    static constexpr float kTickSeconds = 0.01f;
    static constexpr const char* kHelpKey = "tiantisai";

    static PVP* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The step's icon on `image`; with stars, the player's stars placed for
    // the step's count, the first `stars` of them white. Nothing without an
    // image or a step.
    void updateTitleIcon(engine::ImageView* image, const LadderConfig* step, int stars,
                         bool withStars);

    bool isReady() const { return ready_; }
    bool isSearching() const { return searching_; }
    int getSweepAngle() const { return angle_; }
    const std::vector<game::pvp::PvpManager::PvpUserData>& getCandidates() const {
        return candidates_;
    }

private:
    void updateUserData();
    void setRankLabel();
    void update(bool bounce);
    void updatePoints();
    void updatePvpTimes();
    void shuffle(std::array<engine::ImageView*, kPoints>& images);

    void onButton(engine::EngineObject* sender, engine::TouchEventType type);
    void onHelp(engine::EngineObject* sender, engine::TouchEventType type);
    void onReset(engine::EngineObject* sender, engine::TouchEventType type);
    void onBought(bool bought);
    void onHelpClosed();
    void closeHelp();
    void buyAttempts();

    void search();
    bool checkSearchMoney();
    void beginSearch();
    void tickLight(float dt);
    void endSearch();
    void attack(int index);
    void disableRow(game::RecordId userId);

    void listen(bool on);
    void onPvpDatas(engine::EngineObject* message);
    void onPvpData(engine::EngineObject* message);
    void onPlayerPvpInfo(engine::EngineObject* message);
    void onRankingUpdate(engine::EngineObject*);
    void onVipUpdate(engine::EngineObject*);

    engine::ImageView* light_ = nullptr;
    engine::Widget* exit_ = nullptr;
    engine::Widget* help_ = nullptr;
    engine::Widget* search_ = nullptr;
    engine::BitmapText* searchCost_ = nullptr;
    engine::ImageView* searchLight_ = nullptr;
    std::array<engine::Widget*, 4> links_{};  // defence plan, ranking, rewards, shop
    engine::Widget* panel_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::AtlasText* coins_ = nullptr;
    engine::AtlasText* pvpMoney_ = nullptr;
    engine::ImageView* titleIcon_ = nullptr;
    std::vector<engine::ImageView*> stars_;  // those the layout has, at most five
    engine::BitmapText* attempts_ = nullptr;
    engine::Widget* reset_ = nullptr;
    engine::Text* power_ = nullptr;
    engine::Text* rank_ = nullptr;
    engine::Text* popularity_ = nullptr;
    struct Row {
        engine::Widget* row = nullptr;
        engine::Text* name = nullptr;
        engine::AtlasText* power = nullptr;
        engine::ImageView* done = nullptr;
        engine::ImageView* icon = nullptr;
    };
    std::array<Row, kRows> rows_{};
    std::array<engine::ImageView*, kPoints> points_{};
    std::array<engine::ImageView*, kPoints> warnings_{};

    std::vector<game::pvp::PvpManager::PvpUserData> candidates_;
    bool ready_ = false;
    bool searching_ = false;
    bool arrived_ = false;
    bool bounce_ = false;
    bool helpShown_ = false;
    int angle_ = 0;
};

}  // namespace ui::window::pvp
