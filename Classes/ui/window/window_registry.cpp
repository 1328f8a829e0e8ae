// The 88 windows, one row per id in id order. A screen that is built takes
// its row with real<Class>(...); until then the row is pending<Id, list...>
// with the class and layout file the screen will have.
#include "ui/window/window_registry.h"

#include <array>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "game/battles/pve_over_data.h"
#include "game/plan/plan.h"
#include "game/root/record_id.h"
#include "ui/window/alert.h"
#include "ui/window/alert_buy.h"
#include "ui/window/an_zhuang_pei_jian.h"
#include "ui/window/battle_loading.h"
#include "ui/window/bei_bao.h"
#include "ui/window/chat/liao_tian.h"
#include "ui/window/cheng_jiu.h"
#include "ui/window/deng_lu_sdk.h"
#include "ui/window/dian_jin_shou.h"
#include "ui/window/dui_hua.h"
#include "ui/window/dui_huan_jiang_li.h"
#include "ui/window/fatal_error.h"
#include "ui/window/fu_ben.h"
#include "ui/window/ge_ren_xin_xi.h"
#include "ui/window/guo_chang_dong_hua.h"
#include "ui/window/guo_jia_jie_suo.h"
#include "ui/window/guo_jia_sheng_ji.h"
#include "ui/window/he_cheng_cheng_gong.h"
#include "ui/window/huo_dong_gong_gao.h"
#include "ui/window/huo_dong_lie_biao.h"
#include "ui/window/ji_neng_pei_zhi.h"
#include "ui/window/ji_neng_sheng_ji.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jiang_jun_jin_ji.h"
#include "ui/window/jiangjun/chou_jiang.h"
#include "ui/window/jiangjun/fen_jie_que_ren.h"
#include "ui/window/jiangjun/jiang_jun_sheng_ji.h"
#include "ui/window/jiangjun/lie_biao.h"
#include "ui/window/jiangjun/shi_bing_sheng_ji.h"
#include "ui/window/jiangjun/xin_xi.h"
#include "ui/window/jie_mian_jie_shao.h"
#include "ui/window/jie_shao.h"
#include "ui/window/jie_suan.h"
#include "ui/window/jie_suo_cheng_gong.h"
#include "ui/window/jie_suo_gong_neng.h"
#include "ui/window/jun_huo_chu_shou.h"
#include "ui/window/jun_huo_he_cheng.h"
#include "ui/window/jun_tuan_ren_wu.h"
#include "ui/window/ling_jiang.h"
#include "ui/window/loading.h"
#include "ui/window/lue_duo_jie_suan.h"
#include "ui/window/lue_duo_zhan.h"
#include "ui/window/lun_pan.h"
#include "ui/window/main_panel.h"
#include "ui/window/mi_shu.h"
#include "ui/window/ni_cheng.h"
#include "ui/window/notification.h"
#include "ui/window/pei_jian_xin_xi.h"
#include "ui/window/pending_window.h"
#include "ui/window/prewar/jiang_jun_bu_shu.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/prewar/zhen_xing_buff.h"
#include "ui/window/prewar/zhen_xing_xuan_ze.h"
#include "ui/window/pvp/jun_xian_jiang_li.h"
#include "ui/window/pvp/pai_hang.h"
#include "ui/window/pvp/pvp.h"
#include "ui/window/pvp/pvp_jie_suan.h"
#include "ui/window/pvp/pvp_ling_jiang.h"
#include "ui/window/pvp/pvp_shang_cheng.h"
#include "ui/window/pvp/pvp_start.h"
#include "ui/window/qian_dao.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window/ri_chang_ren_wu.h"
#include "ui/window/sao_dang.h"
#include "ui/window/shan_ji_zhan.h"
#include "ui/window/sheng_ji_que_ren.h"
#include "ui/window/shop.h"
#include "ui/window/shou_chong_li.h"
#include "ui/window/shua_xin_ji_neng.h"
#include "ui/window/succeed_alert.h"
#include "ui/window/tan_ke_jie_suo.h"
#include "ui/window/tan_ke_jie_suo_que_ren.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/upgrade_type_code.h"
#include "ui/window/vip.h"
#include "ui/window/wen_juan.h"
#include "ui/window/xi_tong_ti_shi.h"
#include "ui/window/xin_shou_dui_hua.h"
#include "ui/window/xin_shou_qian_dao.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window/xin_xi_jie_shao.h"
#include "ui/window/yao_qian_shu.h"
#include "ui/window/you_xiang.h"
#include "ui/window/yuan_zheng_jie_suan.h"
#include "ui/window/zhan_dou.h"
#include "ui/window/zhan_yi.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window/zhang_jie_ling_jiang.h"
#include "ui/window/zhen_ying.h"
#include "utils/config/cells.h"

namespace battlefield {
// A declaration is enough here, because the Map alias below only names a pointer to it.
class _BattleMap;
}

namespace ui::window {
namespace {

using engine::Color3;
using engine::EngineObject;
using engine::IdListHandler;
using engine::IntHandler;
using engine::ObjectHandler;
using engine::VoidHandler;
using Map = battlefield::_BattleMap*;
using Plan = game::plan::Plan*;
using game::RecordId;
using Rewards = std::vector<IdValueNum>;
using W = WindowId;

// Gives every window class a creator of one common type. WenJuan::create, for one, returns
// WenJuan*, and a pointer to it cannot be stored as a pointer to a function returning BaseWindow*.
// Each class gets its own instantiation, whose address goes into its row.
template <class Window>
Private::BaseWindow* make() {
    // The conversion to the base pointer happens here and needs the full class definition, so a
    // window's header has to be included for its row to compile.
    return Window::create();
}

// The id and the argument types are template parameters because the row holds a plain function
// pointer, which cannot carry data of its own. Each combination therefore becomes a separate
// PendingWindow type with its own creator. The class name and the layout file are passed in as
// text, as there is no screen class to take them from.
template <WindowId Id, class... A>
constexpr WindowRow pending(const char* className, const char* fileName) {
    return {Id, className, fileName, &make<PendingWindow<Id, A...>>};
}

// Takes the id and the layout file from the class's own constants, so a row cannot disagree with
// its class on either. Only the class name is typed by hand, and no check here compares it with
// the template argument. For WenJuan the row holds WindowId::WenJuan, the given name,
// "ui/WenJuan.json" and the address of make<WenJuan>. Building the row creates no window.
template <class Window>
constexpr WindowRow real(const char* className) {
    // The values are matched to the row's fields by position. The name and the file are both C
    // strings, so swapping them would still compile. The class's constants must be usable at
    // compile time, because the table is constexpr.
    return {Window::WINDOW_ID, className, Window::FILE_NAME, &make<Window>};
}

// clang-format off
constexpr std::array kRows = {
    real<Notification>("ui::window::Notification"),
    real<Loading>("ui::window::Loading"),
    real<BattleLoading>("ui::window::BattleLoading"),
    real<DengLuSDK>("ui::window::DengLuSDK"),
    real<TanKeJieSuo>("ui::window::TanKeJieSuo"),
    real<TanKeJieSuoQueRen>("ui::window::TanKeJieSuoQueRen"),
    real<TanKeShengJi>("ui::window::TanKeShengJi"),
    real<ShengJiQueRen>("ui::window::ShengJiQueRen"),
    real<jiangjun::ChouJiang>("ui::window::jiangjun::ChouJiang"),
    real<jiangjun::LieBiao>("ui::window::jiangjun::LieBiao"),
    real<jiangjun::FenJieQueRen>("ui::window::jiangjun::FenJieQueRen"),
    real<jiangjun::XinXi>("ui::window::jiangjun::XinXi"),
    real<jiangjun::ShiBingShengJi>("ui::window::jiangjun::ShiBingShengJi"),
    real<MainPanel>("ui::window::MainPanel"),
    real<prewar::ZhanQian>("ui::window::prewar::ZhanQian"),
    real<ZhanYi>("ui::window::ZhanYi"),
    real<ZhanDou>("ui::window::ZhanDou"),
    real<prewar::JiangJunBuShu>("ui::window::prewar::JiangJunBuShu"),
    real<Alert>("ui::window::Alert"),
    real<DuiHua>("ui::window::DuiHua"),
    real<JieSuan>("ui::window::JieSuan"),
    real<JiangLi>("ui::window::JiangLi"),
    real<NiCheng>("ui::window::NiCheng"),
    real<LingJiang>("ui::window::LingJiang"),
    real<WenJuan>("ui::window::WenJuan"),
    real<pvp::PVP>("ui::window::pvp::PVP"),
    real<pvp::PVPJieSuan>("ui::window::pvp::PVPJieSuan"),
    real<JiNengPeiZhi>("ui::window::JiNengPeiZhi"),
    real<XinShouDuiHua>("ui::window::XinShouDuiHua"),
    real<JunTuanRenWu>("ui::window::JunTuanRenWu"),
    real<RiChangRenWu>("ui::window::RiChangRenWu"),
    real<pvp::PaiHang>("ui::window::pvp::PaiHang"),
    real<XinShouYinDao>("ui::window::XinShouYinDao"),
    real<GuoChangDongHua>("ui::window::GuoChangDongHua"),
    real<FatalError>("ui::window::FatalError"),
    real<RenWuWanCheng>("ui::window::RenWuWanCheng"),
    real<pvp::PVPStart>("ui::window::pvp::PVPStart"),
    real<MiShu>("ui::window::MiShu"),
    real<YaoQianShu>("ui::window::YaoQianShu"),
    real<chat::LiaoTian>("ui::window::chat::LiaoTian"),
    real<YouXiang>("ui::window::YouXiang"),
    real<jiangjun::JiangJunShengJi>("ui::window::jiangjun::JiangJunShengJi"),
    real<ZhanYiLieBiao>("ui::window::ZhanYiLieBiao"),
    real<XinXiJieShao>("ui::window::XinXiJieShao"),
    real<DuiHuanJiangLi>("ui::window::DuiHuanJiangLi"),
    real<pvp::JunXianJiangLi>("ui::window::pvp::JunXianJiangLi"),
    real<pvp::PVPLingJiang>("ui::window::pvp::PVPLingJiang"),
    real<ZhenYing>("ui::window::ZhenYing"),
    real<JieSuoChengGong>("ui::window::JieSuoChengGong"),
    real<GuoJiaShengJi>("ui::window::GuoJiaShengJi"),
    real<GuoJiaJieSuo>("ui::window::GuoJiaJieSuo"),
    real<Shop>("ui::window::Shop"),
    real<ZhangJieLingJiang>("ui::window::ZhangJieLingJiang"),
    real<JiaZai>("ui::window::JiaZai"),
    real<QianDao>("ui::window::QianDao"),
    real<ShuaXinJiNeng>("ui::window::ShuaXinJiNeng"),
    real<XinShouQianDao>("ui::window::XinShouQianDao"),
    real<PeiJianXinXi>("ui::window::PeiJianXinXi"),
    real<AnZhuangPeiJian>("ui::window::AnZhuangPeiJian"),
    real<BeiBao>("ui::window::BeiBao"),
    real<JunHuoChuShou>("ui::window::JunHuoChuShou"),
    real<HuoDongLieBiao>("ui::window::HuoDongLieBiao"),
    real<JieShao>("ui::window::JieShao"),
    real<JunHuoHeCheng>("ui::window::JunHuoHeCheng"),
    real<SucceedAlert>("ui::window::SucceedAlert"),
    real<SaoDang>("ui::window::SaoDang"),
    real<GeRenXinXi>("ui::window::GeRenXinXi"),
    real<ShouChongLi>("ui::window::ShouChongLi"),
    real<JiangJunJinJi>("ui::window::JiangJunJinJi"),
    real<JiNengShengJi>("ui::window::JiNengShengJi"),
    real<ChengJiu>("ui::window::ChengJiu"),
    real<JieMianJieShao>("ui::window::JieMianJieShao"),
    real<LunPan>("ui::window::LunPan"),
    real<LueDuoZhan>("ui::window::LueDuoZhan"),
    real<YuanZhengJieSuan>("ui::window::YuanZhengJieSuan"),
    real<VIP>("ui::window::VIP"),
    real<DianJinShou>("ui::window::DianJinShou"),
    real<AlertBuy>("ui::window::AlertBuy"),
    real<LueDuoJieSuan>("ui::window::LueDuoJieSuan"),
    real<FuBen>("ui::window::FuBen"),
    real<HeChengChengGong>("ui::window::HeChengChengGong"),
    real<JieSuoGongNeng>("ui::window::JieSuoGongNeng"),
    real<XiTongTiShi>("ui::window::XiTongTiShi"),
    real<prewar::ZhenXingXuanZe>("ui::window::prewar::ZhenXingXuanZe"),
    real<HuoDongGongGao>("ui::window::HuoDongGongGao"),
    real<prewar::ZhenXingBuff>("ui::window::prewar::ZhenXingBuff"),
    real<pvp::PVPShangCheng>("ui::window::pvp::PVPShangCheng"),
    real<ShanJiZhan>("ui::window::ShanJiZhan"),
};
// clang-format on

constexpr bool rowsAreInIdOrder() {
    // Each row's id must equal its index, which rules out duplicates and gaps as well as a wrong
    // order. If the rows of LingJiang (23) and WenJuan (24) changed places, the loop would stop at
    // k = 23, where it finds 24. An empty table would pass, so the size is checked separately.
    for (std::size_t k = 0; k < kRows.size(); ++k)
        if (toInt(kRows[k].id) != static_cast<int>(k)) return false;
    return true;
}
// The array's size is deduced from the rows, so this is what notices a row missing at the end: the
// remaining rows would still be in id order and pass the next check. A new window id needs its row
// and the count changed together.
static_assert(kRows.size() == kWindowCount, "one row per window id");
// findWindowRow depends on this, as it uses the id directly as an index. A misplaced row stops the
// build instead of opening the wrong window.
static_assert(rowsAreInIdOrder(), "the rows stand in id order");

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run and its
// rows are read-only.
std::span<const WindowRow> windowRows() { return kRows; }

// Looks the row up by index instead of searching, which the two assertions above make correct. The
// result points into the static table: callers may keep it and must not delete it.
const WindowRow* findWindowRow(int id) {
    // With 88 windows the ids 0 to 87 pass, while -1 and 88 give null. Negative ids have to be
    // turned away before the cast below, which would make a huge index of them.
    if (id < 0 || id >= kWindowCount) return nullptr;
    return &kRows[static_cast<std::size_t>(id)];
}

// Returns "?" for an id outside the table instead of null, so the result can be printed without a
// check. The names are string literals, so nothing has to be freed.
const char* windowClassName(int id) {
    const WindowRow* row = findWindowRow(id);
    return row ? row->className : "?";
}

// Hands each row's creator to the window manager under its id, without creating any window. An id
// that is already registered is skipped, so a creator registered earlier stays in place and a
// repeated call does not register a row again.
void registerWindows() {
    for (const WindowRow& row : kRows)
        if (!WindowManager::isRegistered(toInt(row.id)))
            WindowManager::registerWindow(toInt(row.id), row.create);
}

}  // namespace ui::window
