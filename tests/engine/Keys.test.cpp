// Keys.test.cpp - desktop keys: a key that stands for a button holds it like
// a finger, other keys reach the layers, full screen, and the language the
// desktop's environment names.
#include "RenderFixture.h"

#include "engine/Button.h"

#include <cstdlib>
#include <map>

using namespace engine;
using namespace enginetest;

namespace {

// Puts one button on a listening layer and ties digit 3 to it. Tests inject keys, step a frame and
// compare two records: events for what the button received, keys for what reached the layer. A key
// the button takes must not show up in keys.
class KeysTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        layer = TestLayer::create();
        scene->addChild(layer);
        // The first callback records presses as false, the second releases as true, matching the
        // flag in keys.
        layer->setKeyListener({[this](int k) {
                                   keys.push_back({k, false});
                               },
                               [this](int k) {
                                   keys.push_back({k, true});
                               }});
        button = Button::create("");
        button->setContentSize({40, 40});
        button->setPosition({100, 80});
        button->setCallback(
            [this](Button*, TouchEvent e) { events.push_back(static_cast<int>(e)); });
        layer->addChild(button);
        // Digit 3 alone yields the button. Other codes get a null Ref, which leaves the key to the
        // layers.
        director->buttonForKey = [this](int k) {
            return k == digitKey(3) ? button : Ref<Button>();
        };
    }
    void TearDown() override
    {
        // This callback captures the fixture, so it is taken off the director before the members
        // it uses are released.
        director->buttonForKey = nullptr;
        button.reset();
        layer.reset();
        RenderTest::TearDown();
    }
    void press(int k)
    {
        director->injectKeyPressed(k);
        director->stepFrame(1.0f / 60);
    }
    void release(int k)
    {
        director->injectKeyReleased(k);
        director->stepFrame(1.0f / 60);
    }
    Ref<TestLayer> layer;
    Ref<Button> button;
    // TouchEvent values as numbers: the tests expect 0 when the key goes down, 2 when it comes up
    // and 3 when the hold is cancelled.
    std::vector<int> events;
    std::vector<std::pair<int, bool>> keys;  // code, released
};

}  // namespace

TEST_F(KeysTest, AHeldKeyHoldsItsButtonAndItsReleaseIsATap)
{
    press(digitKey(3));
    EXPECT_EQ(events, (std::vector<int>{0}));
    EXPECT_TRUE(button->isHighlighted());
    press(digitKey(3));  // a second press while held (no repeat) changes nothing
    release(digitKey(3));
    // A single 0 before the 2 shows that the second press did not start another touch.
    EXPECT_EQ(events, (std::vector<int>{0, 2}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(keys.empty());  // the button took the key
}

TEST_F(KeysTest, AHiddenOrDisabledButtonIsNeverPressedByItsKey)
{
    // Three reasons to refuse the key, each tried alone: the button hidden, its parent hidden, the
    // button disabled. Each state is undone before the next, so one can't mask another.
    button->setVisible(false);
    press(digitKey(3));
    release(digitKey(3));
    button->setVisible(true);
    layer->setVisible(false);  // hidden with its parent
    press(digitKey(3));
    release(digitKey(3));
    layer->setVisible(true);
    button->setEnabled(false);
    press(digitKey(3));
    release(digitKey(3));
    EXPECT_TRUE(events.empty());
    // A key tied to a button that refuses it is not handed on to the layer either.
    EXPECT_TRUE(keys.empty());
}

TEST_F(KeysTest, AButtonHiddenWhileItsKeyIsHeldIsCancelled)
{
    press(digitKey(3));
    button->setVisible(false);
    release(digitKey(3));
    // The hold ends with 3 and not 2, so a button that vanished under its key doesn't count as
    // tapped.
    EXPECT_EQ(events, (std::vector<int>{0, 3}));
}

TEST_F(KeysTest, KeysWithoutAButtonGoToTheLayers)
{
    press(digitKey(4));
    release(digitKey(4));
    // A release without a press before it still reaches the layer.
    release(kKeyBack);
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{
                        {digitKey(4), false}, {digitKey(4), true}, {kKeyBack, true}}));
}

TEST_F(KeysTest, FullScreenTakesTheDisplaySizeAndGivesTheWindowBack)
{
    std::vector<std::pair<int, int>> sizes;
    director->onResize = [&](int w, int h) { sizes.push_back({w, h}); };
    press(kKeyFullscreen);
    release(kKeyFullscreen);
    director->stepFrame(1.0f / 60);
    EXPECT_TRUE(director->isFullscreen());
    // One size only: letting go of the key must not switch the mode a second time.
    ASSERT_EQ(sizes.size(), 1u);
    // The display's size depends on the machine, so the test asks only that it differs from the
    // window's and that the director reports the same one.
    EXPECT_NE(sizes[0], (std::pair<int, int>{kW, kH}));
    EXPECT_EQ(director->windowSizeInPixels(),
              (Size{float(sizes[0].first), float(sizes[0].second)}));
    EXPECT_TRUE(keys.empty());  // the director's own key

    press(kKeyFullscreen);
    director->stepFrame(1.0f / 60);
    EXPECT_FALSE(director->isFullscreen());
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1], (std::pair<int, int>{kW, kH}));
    EXPECT_EQ(director->windowSizeInPixels(), (Size{kW, kH}));
}

namespace {

// Sets the locale variables of one case and puts them back afterwards.
class LocaleEnv {
public:
    explicit LocaleEnv(const std::map<std::string, std::string>& vars)
    {
        // All four variables are cleared, not just those the case sets, so the locale of whoever
        // runs the tests can't decide a result. The old value is copied into m_saved before
        // unsetenv, which may invalidate the pointer from getenv.
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            if (old) m_saved[v] = old;
            unsetenv(v);
        }
        for (const auto& [k, v] : vars) setenv(k.c_str(), v.c_str(), 1);
    }
    ~LocaleEnv()
    {
        // Clearing first removes variables that the case added and that were unset before; those
        // have no entry in m_saved to restore.
        for (const char* v : kVars) unsetenv(v);
        for (const auto& [k, v] : m_saved) setenv(k.c_str(), v.c_str(), 1);
    }

private:
    // A case may only set names from this list, since others would be neither saved nor removed.
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> m_saved;
};

}  // namespace

TEST_F(KeysTest, TheLanguageFollowsTheDesktopsOrder)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* want;
    };
    // In the second case LANGUAGE beats LC_ALL and only the first entry of "fr:en" counts, giving
    // "fr". The third puts LC_MESSAGES before LANG, and the last passes over "C.UTF-8" to reach
    // LANG.
    const Case cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}}, "de"},
        {{{"LANGUAGE", "fr:en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, "fr"},
        {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "es_ES.UTF-8"}}, "it"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "nl_NL.UTF-8"}}, "nl"},  // C says nothing
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so the old environment is back before the next case. The
        // director stays the same throughout, so it has to read the variables anew on each call.
        LocaleEnv env(c.env);
        EXPECT_EQ(director->deviceLanguage(), c.want) << c.want;
    }
}
