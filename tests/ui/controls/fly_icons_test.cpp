// Reward flights on a window of the screen fixture: the icon count and the
// target of each kind, one credit after the last landing and then the
// callback, the widget gone; incomplete data finishes at once; a flight cut
// short (its window closed, reset, the widget destroyed) credits exactly
// once and calls nothing in the leaving window.
#include "ui/controls/fly_icons.h"

#include <gtest/gtest.h>

#include <string>

#include "controls_fixture.h"
#include "engine/base/values.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/energy/energy_manager.h"

namespace {

using controls_test::ControlsFixture;
using ui::controls::FlyIcons;
using ui::controls::FlyKind;

// The coin shop: the owner of a flight, called back once it lands.
class Owner : public test_support::RecordingWindow<ui::WindowId::DianJinShou> {
public:
    static inline Owner* instance = nullptr;
    static inline int calls = 0;
    static inline unsigned coinsAtCall = 0;

    static Owner* create() {
        return ui::window::Private::createWindow<Owner>([] { return engine::Layout::create(); });
    }
    void free() override { instance = nullptr; }
    void onFlyDone() {
        ++calls;
        coinsAtCall = game::Game::getInstance()->getCoin();
    }
};

// The source frame at (400, 300) with its icon at (20, 10) in it.
constexpr float kStartX = 420, kStartY = 310;

class FlyIconsTest : public ControlsFixture {
protected:
    void SetUp() override {
        Owner::reset();
        Owner::calls = 0;
        Owner::coinsAtCall = 0;
        ui::WindowManager::registerWindow<Owner>();
        ASSERT_NO_FATAL_FAILURE(open({}));
        for (const char* icon : {"ui/common/aa_0001.png", "ui/common/aa_0002.png",
                                 "ui/common/icon_food.png", "ui/common/icon_exp1.png"})
            h().assets().registerFrame(icon, 40, 40);
        ASSERT_TRUE(s.windows->open(ui::WindowId::DianJinShou));
        root = s.window(ui::WindowId::DianJinShou)->getRoot();
        frame = engine::ImageView::create();
        frame->setPosition(400, 300);
        icon = engine::ImageView::create();
        icon->setPosition(20, 10);
        frame->addChild(icon);
        root->addChild(frame);
    }

    // A flight added at z 200 on the owner's root, bound to the owner; held
    // by the test until it is destroyed.
    FlyIcons* fly(FlyKind kind, int amount, bool withData = true) {
        FlyIcons* f = FlyIcons::create();
        held = engine::Retained<FlyIcons>(f);
        root->addChild(f, 200);
        if (withData) f->setData(kind, amount, root, frame, icon);
        f->bind(Owner::instance, engine::handler(&Owner::onFlyDone));
        f->startFly();
        return f;
    }

    struct Wallet {
        unsigned coins, cash, energy;
        int experience;
        bool operator==(const Wallet&) const = default;
    };
    Wallet wallet() {
        return {game().getCoin(), game().getCash(), game().getEnergy(), game().getExperience()};
    }

    engine::Layout* root = nullptr;
    engine::ImageView* frame = nullptr;
    engine::ImageView* icon = nullptr;
    engine::Retained<FlyIcons> held;
};

TEST_F(FlyIconsTest, EachKindFliesItsCountToItsCounterAndCreditsOnceAfterTheLastLanding) {
    struct Case {
        FlyKind kind;
        int amount;
        size_t icons;
        const char* picture;
        engine::Point target;
        Wallet gain;
    };
    const Case cases[] = {
        {FlyKind::Coin, 5000, 6, "ui/common/aa_0001.png", {745, 705}, {5000, 0, 0, 0}},
        {FlyKind::Cash, 50, 6, "ui/common/aa_0002.png", {990, 705}, {0, 50, 0, 0}},
        {FlyKind::Energy, 1, 4, "ui/common/icon_food.png", {510, 705}, {0, 0, 1, 0}},
        {FlyKind::Energy, 90, 4, "ui/common/icon_food.png", {510, 705}, {0, 0, 90, 0}},
        {FlyKind::Experience, 150, 4, "ui/common/icon_exp1.png", {150, 705}, {0, 0, 0, 150}},
        {static_cast<FlyKind>(5), 100, 2, "ui/common/aa_0001.png", {745, 705}, {0, 0, 0, 0}},
        {FlyKind::Coin, 0, 2, "ui/common/aa_0001.png", {745, 705}, {0, 0, 0, 0}},
        {FlyKind::Cash, -30, 2, "ui/common/aa_0002.png", {990, 705}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " x " + std::to_string(c.amount));
        const Wallet before = wallet();
        const int callsBefore = Owner::calls;
        FlyIcons* f = fly(c.kind, c.amount);
        ASSERT_NE(f->getIcons(), nullptr);
        ASSERT_EQ(f->getIcons()->count(), c.icons);
        for (unsigned i = 0; i < c.icons; ++i) {
            auto* flying = dynamic_cast<engine::ImageView*>(f->getIcons()->objectAtIndex(i));
            ASSERT_NE(flying, nullptr);
            EXPECT_EQ(flying->getTextureName(), c.picture);
            EXPECT_EQ(flying->getTextureType(), engine::TextureType::Frame);
            EXPECT_FLOAT_EQ(flying->getScale(), 0.8f);
            EXPECT_EQ(flying->getZOrder(), FlyIcons::kIconZOrder);
            EXPECT_GE(flying->getPositionX(), kStartX);
            EXPECT_LT(flying->getPositionX(), kStartX + 50);
            EXPECT_GE(flying->getPositionY(), kStartY);
            EXPECT_LT(flying->getPositionY(), kStartY + 50);
        }
        // Every icon takes at least 1 s: nothing is credited before.
        h().advance(0.95);
        EXPECT_EQ(wallet(), before);
        EXPECT_EQ(Owner::calls, callsBefore);
        auto* first = dynamic_cast<engine::ImageView*>(f->getIcons()->objectAtIndex(0));
        engine::Retained<engine::ImageView> watched(first);
        // The longest flight is 1.4 s after a 0.198 s delay, the end 0.01 s later.
        h().advance(0.7);
        const Wallet after = wallet();
        EXPECT_EQ(after.coins - before.coins, c.gain.coins);
        EXPECT_EQ(after.cash - before.cash, c.gain.cash);
        EXPECT_EQ(after.energy - before.energy, c.gain.energy);
        EXPECT_EQ(after.experience - before.experience, c.gain.experience);
        EXPECT_EQ(Owner::calls, callsBefore + 1);
        EXPECT_EQ(Owner::coinsAtCall, after.coins);  // called after the credit
        EXPECT_EQ(f->getParent(), nullptr);
        EXPECT_EQ(f->getIcons(), nullptr);
        EXPECT_EQ(watched->getParent(), nullptr);
        EXPECT_TRUE(watched->getPosition().equals(c.target, 0.01f));
        EXPECT_EQ(watched->getOpacity(), 0);
        // Nothing more later.
        h().advance(2.0);
        EXPECT_EQ(wallet(), after);
        EXPECT_EQ(Owner::calls, callsBefore + 1);
    }
}

TEST_F(FlyIconsTest, IncompleteDataCreditsAtOnceAndCallsBack) {
    // No data at all: nothing to credit, the callback runs, the widget goes.
    FlyIcons* bare = fly(FlyKind::Coin, 300, false);
    EXPECT_EQ(Owner::calls, 1);
    EXPECT_EQ(bare->getParent(), nullptr);
    EXPECT_EQ(game().getCoin(), 0u);
    // A kind without a source icon: credited at once, no animation.
    FlyIcons* f = FlyIcons::create();
    held = engine::Retained<FlyIcons>(f);
    root->addChild(f, 200);
    f->setData(FlyKind::Coin, 300, root, frame, nullptr);
    f->bind(Owner::instance, engine::handler(&Owner::onFlyDone));
    f->startFly();
    EXPECT_EQ(game().getCoin(), 300u);
    EXPECT_EQ(Owner::calls, 2);
    EXPECT_EQ(Owner::coinsAtCall, 300u);
    EXPECT_EQ(f->getParent(), nullptr);
    EXPECT_EQ(f->getIcons(), nullptr);
}

TEST_F(FlyIconsTest, AFlightCutShortCreditsExactlyOnceAndCallsNothingInTheLeavingWindow) {
    enum class Cut { CloseWindow, Reset, RemoveWidget };
    const Cut cuts[] = {Cut::CloseWindow, Cut::Reset, Cut::RemoveWidget};
    unsigned coins = 0;
    for (Cut cut : cuts) {
        SCOPED_TRACE(static_cast<int>(cut));
        if (!s.windows->isOpen(ui::WindowId::DianJinShou)) {
            ASSERT_TRUE(s.windows->open(ui::WindowId::DianJinShou));
        }
        FlyIcons* f = fly(FlyKind::Coin, 2000);
        h().advance(0.5);  // mid-air
        switch (cut) {
            case Cut::CloseWindow: s.windows->close(ui::WindowId::DianJinShou); break;
            case Cut::Reset: f->reset(); break;
            case Cut::RemoveWidget: f->removeFromParentAndCleanup(true); break;
        }
        coins += 2000;
        EXPECT_EQ(game().getCoin(), coins);
        EXPECT_EQ(f->getParent(), nullptr);
        EXPECT_EQ(f->getIcons(), nullptr);
        held = engine::Retained<FlyIcons>();  // freed here: nothing more
        h().advance(2.0);
        EXPECT_EQ(game().getCoin(), coins);
        EXPECT_EQ(Owner::calls, 0);
    }
}

TEST_F(FlyIconsTest, AFlightDestroyedOffTheStageCreditsOnDestruction) {
    engine::Retained<engine::Layout> detached(engine::Layout::create());
    {
        engine::ScopedPool pool;
        FlyIcons* f = FlyIcons::create();
        detached->addChild(f);
        f->setData(FlyKind::Cash, 40, detached.get(), frame, icon);
        f->bind(Owner::instance, engine::handler(&Owner::onFlyDone));
        f->startFly();
        EXPECT_TRUE(f->isFlying());
    }
    EXPECT_EQ(game().getCash(), 0u);
    detached->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(game().getCash(), 40u);
    EXPECT_EQ(Owner::calls, 0);
}

}  // namespace
