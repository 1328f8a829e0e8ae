// Window ids: the one list of the 88 windows the window manager knows, each
// named after its window class. A window class's WINDOW_ID is its entry here;
// code that opens, closes or tests a window names it by this enum (the
// window manager takes it, or its int from toInt, where the int is the tag).
#pragma once

namespace ui {

// clang-format off
enum class WindowId : int {
    Notification      = 0,   // ui::window::Notification
    Loading           = 1,   // ui::window::Loading
    BattleLoading     = 2,   // ui::window::BattleLoading
    DengLuSDK         = 3,   // ui::window::DengLuSDK
    TanKeJieSuo       = 4,   // ui::window::TanKeJieSuo
    TanKeJieSuoQueRen = 5,   // ui::window::TanKeJieSuoQueRen
    TanKeShengJi      = 6,   // ui::window::TanKeShengJi
    ShengJiQueRen     = 7,   // ui::window::ShengJiQueRen
    ChouJiang         = 8,   // ui::window::jiangjun::ChouJiang
    LieBiao           = 9,   // ui::window::jiangjun::LieBiao
    FenJieQueRen      = 10,  // ui::window::jiangjun::FenJieQueRen
    XinXi             = 11,  // ui::window::jiangjun::XinXi
    ShiBingShengJi    = 12,  // ui::window::jiangjun::ShiBingShengJi
    MainPanel         = 13,  // ui::window::MainPanel
    ZhanQian          = 14,  // ui::window::prewar::ZhanQian
    ZhanYi            = 15,  // ui::window::ZhanYi
    ZhanDou           = 16,  // ui::window::ZhanDou
    JiangJunBuShu     = 17,  // ui::window::prewar::JiangJunBuShu
    Alert             = 18,  // ui::window::Alert
    DuiHua            = 19,  // ui::window::DuiHua
    JieSuan           = 20,  // ui::window::JieSuan
    JiangLi           = 21,  // ui::window::JiangLi
    NiCheng           = 22,  // ui::window::NiCheng
    LingJiang         = 23,  // ui::window::LingJiang
    WenJuan           = 24,  // ui::window::WenJuan
    PVP               = 25,  // ui::window::pvp::PVP
    PVPJieSuan        = 26,  // ui::window::pvp::PVPJieSuan
    JiNengPeiZhi      = 27,  // ui::window::JiNengPeiZhi
    XinShouDuiHua     = 28,  // ui::window::XinShouDuiHua
    JunTuanRenWu      = 29,  // ui::window::JunTuanRenWu
    RiChangRenWu      = 30,  // ui::window::RiChangRenWu
    PaiHang           = 31,  // ui::window::pvp::PaiHang
    XinShouYinDao     = 32,  // ui::window::XinShouYinDao
    GuoChangDongHua   = 33,  // ui::window::GuoChangDongHua
    FatalError        = 34,  // ui::window::FatalError
    RenWuWanCheng     = 35,  // ui::window::RenWuWanCheng
    PVPStart          = 36,  // ui::window::pvp::PVPStart
    MiShu             = 37,  // ui::window::MiShu
    YaoQianShu        = 38,  // ui::window::YaoQianShu
    LiaoTian          = 39,  // ui::window::chat::LiaoTian
    YouXiang          = 40,  // ui::window::YouXiang
    JiangJunShengJi   = 41,  // ui::window::jiangjun::JiangJunShengJi
    ZhanYiLieBiao     = 42,  // ui::window::ZhanYiLieBiao
    XinXiJieShao      = 43,  // ui::window::XinXiJieShao
    DuiHuanJiangLi    = 44,  // ui::window::DuiHuanJiangLi
    JunXianJiangLi    = 45,  // ui::window::pvp::JunXianJiangLi
    PVPLingJiang      = 46,  // ui::window::pvp::PVPLingJiang
    ZhenYing          = 47,  // ui::window::ZhenYing
    JieSuoChengGong   = 48,  // ui::window::JieSuoChengGong
    GuoJiaShengJi     = 49,  // ui::window::GuoJiaShengJi
    GuoJiaJieSuo      = 50,  // ui::window::GuoJiaJieSuo
    Shop              = 51,  // ui::window::Shop
    ZhangJieLingJiang = 52,  // ui::window::ZhangJieLingJiang
    JiaZai            = 53,  // ui::window::JiaZai
    QianDao           = 54,  // ui::window::QianDao
    ShuaXinJiNeng     = 55,  // ui::window::ShuaXinJiNeng
    XinShouQianDao    = 56,  // ui::window::XinShouQianDao
    PeiJianXinXi      = 57,  // ui::window::PeiJianXinXi
    AnZhuangPeiJian   = 58,  // ui::window::AnZhuangPeiJian
    BeiBao            = 59,  // ui::window::BeiBao
    JunHuoChuShou     = 60,  // ui::window::JunHuoChuShou
    HuoDongLieBiao    = 61,  // ui::window::HuoDongLieBiao
    JieShao           = 62,  // ui::window::JieShao
    JunHuoHeCheng     = 63,  // ui::window::JunHuoHeCheng
    SucceedAlert      = 64,  // ui::window::SucceedAlert
    SaoDang           = 65,  // ui::window::SaoDang
    GeRenXinXi        = 66,  // ui::window::GeRenXinXi
    ShouChongLi       = 67,  // ui::window::ShouChongLi
    JiangJunJinJi     = 68,  // ui::window::JiangJunJinJi
    JiNengShengJi     = 69,  // ui::window::JiNengShengJi
    ChengJiu          = 70,  // ui::window::ChengJiu
    JieMianJieShao    = 71,  // ui::window::JieMianJieShao
    LunPan            = 72,  // ui::window::LunPan
    LueDuoZhan        = 73,  // ui::window::LueDuoZhan
    YuanZhengJieSuan  = 74,  // ui::window::YuanZhengJieSuan
    VIP               = 75,  // ui::window::VIP
    DianJinShou       = 76,  // ui::window::DianJinShou
    AlertBuy          = 77,  // ui::window::AlertBuy
    LueDuoJieSuan     = 78,  // ui::window::LueDuoJieSuan
    FuBen             = 79,  // ui::window::FuBen
    HeChengChengGong  = 80,  // ui::window::HeChengChengGong
    JieSuoGongNeng    = 81,  // ui::window::JieSuoGongNeng
    XiTongTiShi       = 82,  // ui::window::XiTongTiShi
    ZhenXingXuanZe    = 83,  // ui::window::prewar::ZhenXingXuanZe
    HuoDongGongGao    = 84,  // ui::window::HuoDongGongGao
    ZhenXingBuff      = 85,  // ui::window::prewar::ZhenXingBuff
    PVPShangCheng     = 86,  // ui::window::pvp::PVPShangCheng
    ShanJiZhan        = 87,  // ui::window::ShanJiZhan
};
// clang-format on

inline constexpr int kWindowCount = 88;

constexpr int toInt(WindowId id) { return static_cast<int>(id); }

}  // namespace ui
