/*
 * These tests check that a window id leads to the right class, layout file and argument list, and
 * that opening a window keeps the manager's state and event log consistent. A hand-written table
 * is indexed by id and compared with the registry's rows and with the windows the fixture builds.
 * Other tests register their own window class for an id before the fixture's open(), which is when
 * start-up happens, and then read the log and the recorded events. A small window bound to its own
 * layout covers widgets that are missing, of another class, misplaced or optional. Each test makes
 * its own fixture, so little carries over except class-level statics.
 */
#include "ui/window/window_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/handlers.h"
#include "engine/base/values.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/plan/plan.h"
#include "screens/screen_fixture.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/pending_window.h"
#include "ui/window/upgrade_type_code.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"

namespace battlefield {
// The class is used here only through a pointer in template argument lists, so a forward
// declaration is enough.
class _BattleMap;
}

namespace {

using engine::EngineObject;
using ui::WindowId;
using ui::window::Private::BaseWindow;
using Events = std::vector<std::string>;

// Whether the window's declared list starts with exactly A...
template <class... A>
bool declares(BaseWindow* window) {
    // The cast looks at the object's runtime type, so it succeeds only when the built window
    // really derives from the base for this argument list. A null window also gives false.
    return dynamic_cast<typename ui::window::Private::TypedBase<A...>::type*>(window) != nullptr;
}
using Check = std::function<bool(BaseWindow*)>;

// A row has no id field: its position in the table is the id. The differently instantiated
// declares functions share one signature, which lets them sit in a single std::function column.
struct Expected {
    const char* className;
    const char* fileName;
    Check declared;
};

using Map = battlefield::_BattleMap*;
using Plan = game::plan::Plan*;
using Item = game::bag::BagManager::BagItem*;
using Id = game::RecordId;
using Obj = EngineObject*;
using engine::BoolHandler;
using engine::Color3;
using engine::IdListHandler;
using engine::IntHandler;
using engine::ObjectHandler;
using engine::VoidHandler;
using ui::window::UpgradeTypeCode;

// The windows as the game knows them, by id: class, layout file, declared list.
// clang-format off
const std::vector<Expected>& expectedWindows() {
    // Built once, on the first call. Rows must stay in id order, because an inserted or moved row
    // shifts the ids after it: WenJuan is row 24, FatalError row 34 and AlertBuy row 77, and later
    // tests expect those numbers in their logs and events. File names are not unique, since rows 2
    // and 53 both name ui/JiaZai.json.
    static const std::vector<Expected> rows = {
        {"ui::window::Notification", "ui/Notification.json", declares<const char*, bool, float, Color3>},
        {"ui::window::Loading", "ui/Loading.json", declares<Obj, VoidHandler>},
        {"ui::window::BattleLoading", "ui/JiaZai.json", declares<Map, int, int, Plan>},
        {"ui::window::DengLuSDK", "ui/DengLuSDK.json", declares<int>},
        {"ui::window::TanKeJieSuo", "ui/TanKeJieSuo.json", declares<int>},
        {"ui::window::TanKeJieSuoQueRen", "ui/TanKeJieSuoQueRen.json", declares<int, Obj, ObjectHandler>},
        {"ui::window::TanKeShengJi", "ui/TanKeShengJi.json", declares<int>},
        {"ui::window::ShengJiQueRen", "ui/ShengJiQueRen.json", declares<UpgradeTypeCode, int, Obj, VoidHandler>},
        {"ui::window::jiangjun::ChouJiang", "ui/JiangJunChouJiang.json", declares<>},
        {"ui::window::jiangjun::LieBiao", "ui/JiangJunLieBiao.json", declares<>},
        {"ui::window::jiangjun::FenJieQueRen", "ui/JiangJunFenJieQueRen.json", declares<Id>},
        {"ui::window::jiangjun::XinXi", "ui/JiangJunXinXi.json", declares<Id>},
        {"ui::window::jiangjun::ShiBingShengJi", "ui/JiangJunShiBingShengJi.json", declares<>},
        {"ui::window::MainPanel", "ui/MainPanel.json", declares<>},
        {"ui::window::prewar::ZhanQian", "ui/ZhanQian.json", declares<void*>},
        {"ui::window::ZhanYi", "ui/ZhanYi.json", declares<int, bool, int>},
        {"ui::window::ZhanDou", "ui/ZhanDou.json", declares<Map>},
        {"ui::window::prewar::JiangJunBuShu", "ui/JiangJunBuShu.json", declares<int, Obj, IdListHandler>},
        {"ui::window::Alert", "ui/Alert.json", declares<const char*, int, Obj, BoolHandler>},
        {"ui::window::DuiHua", "ui/DuiHua.json", declares<int, int, Obj, VoidHandler>},
        {"ui::window::JieSuan", "ui/JieSuan.json", declares<Map, PveOverData, int, bool>},
        {"ui::window::JiangLi", "ui/JiangLi.json", declares<int>},
        {"ui::window::NiCheng", "ui/NiCheng.json", declares<>},
        {"ui::window::LingJiang", "ui/LingJiang.json", declares<int, const char*, std::vector<IdValueNum>>},
        {"ui::window::WenJuan", "ui/WenJuan.json", declares<int>},
        {"ui::window::pvp::PVP", "ui/PVP.json", declares<>},
        {"ui::window::pvp::PVPJieSuan", "ui/PVPJieSuan.json", declares<Map, bool>},
        {"ui::window::JiNengPeiZhi", "ui/JiNengPeiZhi.json", declares<>},
        {"ui::window::XinShouDuiHua", "ui/XinShouDuiHua.json", declares<int, Obj, VoidHandler>},
        {"ui::window::JunTuanRenWu", "ui/JunTuanRenWu.json", declares<bool>},
        {"ui::window::RiChangRenWu", "ui/RiChangRenWu.json", declares<bool>},
        {"ui::window::pvp::PaiHang", "ui/PaiHang.json", declares<>},
        {"ui::window::XinShouYinDao", "ui/XinShouYinDao.json", declares<int, Obj, VoidHandler>},
        {"ui::window::GuoChangDongHua", "ui/GuoChangDongHua.json", declares<>},
        {"ui::window::FatalError", "ui/FatalError.json", declares<const char*>},
        {"ui::window::RenWuWanCheng", "ui/RenWuWanCheng.json", declares<int, int, int>},
        {"ui::window::pvp::PVPStart", "ui/PVPStart.json", declares<Obj, VoidHandler>},
        {"ui::window::MiShu", "ui/MiShu.json", declares<>},
        {"ui::window::YaoQianShu", "ui/YaoQianShu.json", declares<>},
        {"ui::window::chat::LiaoTian", "ui/LiaoTian.json", declares<>},
        {"ui::window::YouXiang", "ui/YouXiang.json", declares<int>},
        {"ui::window::jiangjun::JiangJunShengJi", "ui/JiangJunShengJi.json", declares<Id, Obj, IntHandler>},
        {"ui::window::ZhanYiLieBiao", "ui/ZhanYiLieBiao.json", declares<int>},
        {"ui::window::XinXiJieShao", "ui/XinXiJieShao.json", declares<>},
        {"ui::window::DuiHuanJiangLi", "ui/DuiHuanJiangLi.json", declares<int, Obj, ObjectHandler>},
        {"ui::window::pvp::JunXianJiangLi", "ui/JunXianJiangLi.json", declares<>},
        {"ui::window::pvp::PVPLingJiang", "ui/PVPLingJiang.json", declares<int>},
        {"ui::window::ZhenYing", "ui/ZhenYing.json", declares<>},
        {"ui::window::JieSuoChengGong", "ui/JieSuoChengGong.json", declares<int>},
        {"ui::window::GuoJiaShengJi", "ui/GuoJiaShengJi.json", declares<int, Obj, IntHandler>},
        {"ui::window::GuoJiaJieSuo", "ui/GuoJiaJieSuo.json", declares<int, Obj, IntHandler>},
        {"ui::window::Shop", "ui/Shop.json", declares<>},
        {"ui::window::ZhangJieLingJiang", "ui/ZhangJieLingJiang.json", declares<int, int>},
        {"ui::window::JiaZai", "ui/JiaZai.json", declares<bool>},
        {"ui::window::QianDao", "ui/QianDao.json", declares<>},
        {"ui::window::ShuaXinJiNeng", "ui/ShuaXinJiNeng.json", declares<int, Obj>},
        {"ui::window::XinShouQianDao", "ui/XinShouQianDao.json", declares<>},
        {"ui::window::PeiJianXinXi", "ui/PeiJianXinXi.json", declares<int, int, Obj, IntHandler>},
        {"ui::window::AnZhuangPeiJian", "ui/AnZhuangPeiJian.json", declares<int, int, Obj, IntHandler>},
        {"ui::window::BeiBao", "ui/JunTuanBeiBao.json", declares<>},
        {"ui::window::JunHuoChuShou", "ui/JunHuoChuShou.json", declares<int, int, int, Obj, IntHandler>},
        {"ui::window::HuoDongLieBiao", "ui/HuoDongLieBiao.json", declares<>},
        {"ui::window::JieShao", "ui/JieShao.json", declares<int>},
        {"ui::window::JunHuoHeCheng", "ui/JunHuoHeCheng.json", declares<Item, Obj, IntHandler>},
        {"ui::window::SucceedAlert", "ui/SucceedAlert.json", declares<const char*, float, Color3>},
        {"ui::window::SaoDang", "ui/SaoDang.json", declares<>},
        {"ui::window::GeRenXinXi", "ui/GeRenXinXi.json", declares<>},
        {"ui::window::ShouChongLi", "ui/ShouChongLi.json", declares<>},
        {"ui::window::JiangJunJinJi", "ui/JiangJunJinJi.json", declares<Id, Obj, IntHandler>},
        {"ui::window::JiNengShengJi", "ui/JiangJunJiNengShengJi.json", declares<Id, Obj, IntHandler>},
        {"ui::window::ChengJiu", "ui/ChengJiu.json", declares<>},
        {"ui::window::JieMianJieShao", "ui/JieMianJieShao.json", declares<const char*, Obj, VoidHandler>},
        {"ui::window::LunPan", "ui/LunPan.json", declares<>},
        {"ui::window::LueDuoZhan", "ui/LueDuoZhan.json", declares<PveOverData>},
        {"ui::window::YuanZhengJieSuan", "ui/YuanZhengJieSuan.json", declares<Map, PveOverData>},
        {"ui::window::VIP", "ui/VIP.json", declares<>},
        {"ui::window::DianJinShou", "ui/DianJinShou.json", declares<>},
        {"ui::window::AlertBuy", "ui/AlertBuy.json", declares<int, int, bool, Obj, BoolHandler>},
        {"ui::window::LueDuoJieSuan", "ui/LueDuoJieSuan.json", declares<Map, PveOverData>},
        {"ui::window::FuBen", "ui/FuBen.json", declares<>},
        {"ui::window::HeChengChengGong", "ui/HeChengChengGong.json", declares<int, Id>},
        {"ui::window::JieSuoGongNeng", "ui/JieSuoGongNeng.json", declares<std::string>},
        {"ui::window::XiTongTiShi", "ui/XiTongTiShi.json", declares<const char*, int>},
        {"ui::window::prewar::ZhenXingXuanZe", "ui/ZhenXingXuanZe.json", declares<void*, void*>},
        {"ui::window::HuoDongGongGao", "ui/HuoDongGongGao.json", declares<>},
        {"ui::window::prewar::ZhenXingBuff", "ui/ZhenXingBuff.json", declares<void*, void*>},
        {"ui::window::pvp::PVPShangCheng", "ui/PVPShangCheng.json", declares<>},
        {"ui::window::ShanJiZhan", "ui/ShanJiZhan.json", declares<>},
    };
    return rows;
}
// clang-format on

TEST(WindowRegistryTest, EveryIdBuildsItsClassWithItsTagFileAndDeclaredList) {
    // The first-recharge page needs its gift box to be built.
    test_support::ScreenOptions options;
    options.data = {{"tables/MaterialCfg.txt", "c0\tc1\n-\t-\n41\t0_100\n"}};
    // The number must match the first column of the table row above: 41 in both places.
    options.ini = "MaterialCfg=tables/MaterialCfg.txt\nFirstChargeReward=41\n";
    test_support::ScreenFixture s(options);
    s.open();
    // The table has to be loaded before the loop, because the loop builds the windows and one of
    // them depends on it.
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadMaterialCfg());
    const std::vector<Expected>& expected = expectedWindows();
    // Both size checks are fatal because the loop indexes the table by id; with a shorter table,
    // expected[id] would read past its end.
    ASSERT_EQ(expected.size(), static_cast<size_t>(ui::kWindowCount));
    ASSERT_EQ(ui::window::windowRows().size(), expected.size());
    for (int id = 0; id < ui::kWindowCount; ++id) {
        // Adds the class name to a failure message, since the checks below are shared by all ids.
        SCOPED_TRACE(expected[id].className);
        const ui::window::WindowRow* row = ui::window::findWindowRow(id);
        // Fatal because the next lines dereference the row. It ends the whole test, so later ids
        // go unchecked, while a failed EXPECT lets the loop carry on.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ui::toInt(row->id), id);
        // Compares the characters; a plain equality check would compare the two pointers.
        EXPECT_STREQ(row->className, expected[id].className);
        EXPECT_STREQ(row->fileName, expected[id].fileName);
        BaseWindow* window = s.windows->getWindow(id);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getTag(), id);
        // The id is carried twice, by the window object and by the root of its widget tree, and
        // the two must agree.
        EXPECT_EQ(window->getRoot()->getTag(), id);
        EXPECT_TRUE(expected[id].declared(window));
    }
    // Valid ids run from 0 to kWindowCount - 1, so these are the nearest values outside the range
    // on either side. The lookup must answer null, not the closest row.
    EXPECT_EQ(ui::window::findWindowRow(-1), nullptr);
    EXPECT_EQ(ui::window::findWindowRow(ui::kWindowCount), nullptr);
    EXPECT_EQ(s.windows->getWindow(ui::kWindowCount), nullptr);
}

TEST(WindowRegistryTest, BattleLoadingAndTheSpinnerAreTwoWindowsOfOneLayoutFile) {
    test_support::ScreenFixture s;
    s.open();
    BaseWindow* loading = s.window(WindowId::BattleLoading);
    BaseWindow* spinner = s.window(WindowId::JiaZai);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(spinner, nullptr);
    // Sharing a layout file must not mean sharing a tree: each window has its own root.
    EXPECT_NE(loading->getRoot(), spinner->getRoot());
    EXPECT_TRUE(s.windows->open(WindowId::JiaZai, true));
    // Opening one of the pair must not mark the other as open, which would happen if windows were
    // told apart by file name.
    EXPECT_FALSE(s.windows->isOpen(WindowId::BattleLoading));
    using Loading = ui::window::PendingWindow<WindowId::BattleLoading, Map, int, int, Plan>;
    // The alias is not registered in this test; it gives the typed open an id and an argument
    // list. Two of the four declared arguments are passed, which is accepted as a leading part.
    EXPECT_TRUE(ui::window::open<Loading>(nullptr, 101));
    EXPECT_TRUE(s.windows->isOpen(WindowId::JiaZai));
}

// Adds 1 for a yes and 100 for a no, so one total shows both how many answers came and which: 2 is
// two yeses, 101 is one of each.
struct Caller : EngineObject {
    int calls = 0;
    void answer(bool yes) { calls += yes ? 1 : 100; }
};

TEST(WindowRegistryTest, APendingWindowKeepsItsLastArgumentsAndLogsEachOpen) {
    test_support::ScreenFixture s;
    using Purchase =
        ui::window::PendingWindow<WindowId::AlertBuy, int, int, bool, EngineObject*, BoolHandler>;
    // The purchase popup is built; its pending stand-in still serves as the
    // example, registered before start-up.
    ui::WindowManager::registerWindow<Purchase>();
    s.open();
    Caller caller;
    // Drops what start-up logged, so the count below covers just the three opens.
    s.h.log().clear();
    ASSERT_TRUE(ui::window::open<Purchase>(1, 10, false, nullptr, nullptr));
    ASSERT_TRUE(ui::window::open<Purchase>(2, 20, true, &caller, engine::handler(&Caller::answer)));
    // A leading part of the list shows the window and keeps the last full post.
    ASSERT_TRUE(ui::window::open<Purchase>(3));
    // The open with a partial list is logged as well, hence three lines and not two.
    EXPECT_EQ(s.h.log().count("pending window 77 (ui::window::AlertBuy) opened"), 3u);

    // The cast succeeds only if the class registered before start-up was the one built for this
    // id.
    auto* window = dynamic_cast<Purchase*>(s.window(WindowId::AlertBuy));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->lastArguments().has_value());
    // The names refer to the values stored in the window, not to copies, so they are usable only
    // while it keeps them. The has_value check must come first.
    const auto& [kind, count, flag, target, callback] = *window->lastArguments();
    // A 1 here would mean the second open did not replace the first; a 3 would mean the partial
    // open overwrote the full set.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(count, 20);
    EXPECT_TRUE(flag);
    // Fatal because the next line calls through this pointer. Calling the stored pair shows that
    // object and member function were kept together: one yes makes the total 1.
    ASSERT_EQ(target, &caller);
    (target->*callback)(true);
    EXPECT_EQ(caller.calls, 1);
    // Opening a window that is already open closes it first, so a CLOSE stands between the opens.
    // There is none at the end because the window is still showing.
    EXPECT_EQ(s.takeEvents(), (Events{"OPEN:77", "CLOSE:77", "OPEN:77", "CLOSE:77", "OPEN:77"}));
}

using FatalStandIn = test_support::RecordingWindow<WindowId::FatalError, const char*>;
using LoginStandIn = test_support::RecordingWindow<WindowId::DengLuSDK, int>;

TEST(WindowRegistryTest, AnIdRegisteredBeforeStartUpKeepsItsEntry) {
    test_support::ScreenFixture s;
    // The creation count is static and outlives a fixture, so it is cleared before the check for
    // exactly one instance.
    FatalStandIn::reset();
    ui::WindowManager::registerWindow<FatalStandIn>();
    s.open();
    ASSERT_TRUE(s.windows->open<const char*>(WindowId::FatalError, "lost"));
    // The order matters: the arguments are posted before the window enters, and the open event
    // comes last.
    EXPECT_EQ(s.takeEvents(), (Events{"34:post(\"lost\")", "34:enter", "OPEN:34"}));
    EXPECT_EQ(FatalStandIn::created, 1);
    // Every other id still comes from the registry.
    EXPECT_NE(s.window(WindowId::DengLuSDK), nullptr);
}

// A window built from its layout file, as every screen is.
class Probe : public ui::window::Private::BaseWindow_1<int> {
public:
    // Borrows id 24, whose declared list is also a single int, so registering this class takes the
    // place of the registry's entry for that id.
    static constexpr WindowId WINDOW_ID = WindowId::WenJuan;
    static constexpr const char* FILE_NAME = "ui/Probe.json";
    static inline Probe* instance = nullptr;
    static Probe* create() { return ui::window::Private::createWindow<Probe>(); }

    bool init(engine::Layout* layout) override {
        // The base must accept the layout before any widget is looked up. A root of the wrong
        // class is refused here, and no binding is tried.
        if (!BaseWindow::init(layout)) return false;
        ui::window::Private::WidgetBinder bind(getRoot(), FILE_NAME);
        // A failed lookup does not return at once; the result is collected in ok(). After the
        // first failure no further line is expected: the layout with a Text named img_background
        // also lacks txt_content, yet one line is logged.
        background = bind.need<engine::ImageView>("img_background");
        // Searched under the background, which must therefore be bound first. A txt_content placed
        // beside the image counts as missing.
        content = bind.need<engine::Text>("txt_content", background);
        // If absent, the pointer stays null and ok() is unaffected, so code using the badge has to
        // check it.
        badge = bind.optional<engine::ImageView>("img_badge");
        return bind.ok();
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    // Clears the shared pointer, so that a refused or closed window cannot be reached through it.
    void free() override { instance = nullptr; }
    bool post(int) override { return true; }

    engine::ImageView* background = nullptr;
    engine::Text* content = nullptr;
    engine::ImageView* badge = nullptr;
};

// The smallest layout that binds: the text nested in the image, and no img_badge, which exercises
// the optional lookup.
constexpr const char* kProbeLayout = R"({"format": "layout/1", "root": {"class": "Layout",
  "children": [{"class": "ImageView", "name": "img_background",
    "children": [{"class": "Text", "name": "txt_content"}]}]}})";

struct BrokenLayout {
    const char* what;
    // Null stands for a layout file that does not exist.
    const char* json;
    const char* line;  // the one line of the refusal; "" when the reader reports it
};

TEST(WindowRegistryTest, ABadLayoutRefusesTheOpenWithOneLineAndChangesNothingElse) {
    const BrokenLayout cases[] = {
        {"a root that is not a Layout",
         R"({"format": "layout/1", "root": {"class": "ImageView", "name": "img_background"}})",
         "window 24: layout \"ui/Probe.json\" has no Layout at its root"},
        {"a widget missing",
         R"({"format": "layout/1", "root": {"class": "Layout",
           "children": [{"class": "ImageView", "name": "img_background"}]}})",
         "layout \"ui/Probe.json\": widget \"txt_content\" is missing"},
        {"a widget of another class",
         R"({"format": "layout/1", "root": {"class": "Layout",
           "children": [{"class": "Text", "name": "img_background"}]}})",
         "layout \"ui/Probe.json\": widget \"img_background\" is of another class"},
        {"a widget under another parent",
         R"({"format": "layout/1", "root": {"class": "Layout", "children": [
           {"class": "ImageView", "name": "img_background"}, {"class": "Text", "name": "txt_content"}]}})",
         "layout \"ui/Probe.json\": widget \"txt_content\" is missing"},
        {"no file at all", nullptr, "engine: layout ui/Probe.json: file not found"},
    };
    for (const BrokenLayout& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so the log, events and object count of one refusal do not
        // leak into the next.
        test_support::ScreenFixture s;
        ui::WindowManager::registerWindow<Probe>();
        s.open();
        s.writeLayout("ui/Probe.json", c.json ? c.json : kProbeLayout);
        // The null case writes the good layout and then deletes it, leaving the absent file as the
        // sole reason for the refusal.
        if (!c.json) std::filesystem::remove(s.h.assets().resolve("ui/Probe.json"));
        s.h.log().clear();
        EXPECT_FALSE(s.windows->open(WindowId::WenJuan, 1));
        // Compares the whole log, so an extra line fails the test as much as a wrong one.
        EXPECT_EQ(s.h.log().lines(), (Events{c.line}));
        // A second open builds and drops the tree again, and keeps nothing.
        s.h.drainPool();
        // The baseline is taken after a first refused open and a drained pool. Objects awaiting
        // release are then gone, and anything created once on first use is already counted, so a
        // later difference comes from the second open.
        const size_t live = s.h.liveObjects();
        EXPECT_FALSE(ui::window::open<Probe>(1));
        // The log was not cleared in between, so the total is one line for each of the two
        // refusals.
        EXPECT_EQ(s.h.log().count(c.line), 2u);
        EXPECT_EQ(Probe::instance, nullptr);
        EXPECT_TRUE(s.takeEvents().empty());
        // The refused window's tree must not stay attached to the UI layer.
        EXPECT_EQ(s.windows->getUILayer()->getRoot()->getChildrenCount(), 0u);
        // Without this drain, objects merely waiting in the pool would look like a leak in the
        // comparison below.
        s.h.drainPool();
        EXPECT_EQ(s.h.liveObjects(), live);
    }
}

TEST(WindowRegistryTest, AGoodLayoutBindsItsWidgetsAndSkipsAnOptionalOne) {
    test_support::ScreenFixture s;
    ui::WindowManager::registerWindow<Probe>();
    s.open();
    s.writeLayout("ui/Probe.json", kProbeLayout);
    s.h.log().clear();
    ASSERT_TRUE(ui::window::open<Probe>(1));
    auto* probe = Probe::instance;
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->content->getParent(), probe->background);
    EXPECT_EQ(probe->badge, nullptr);
    // A missing optional widget is not reported, so a good open logs nothing at all.
    EXPECT_TRUE(s.h.log().lines().empty());
    EXPECT_TRUE(s.h.isShown(probe->content));
}

}  // namespace
