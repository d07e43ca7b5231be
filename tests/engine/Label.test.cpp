// Labels: content size follows the text (and the box), rendering happens
// only on change, and drawing places one tinted quad where the alignment says.
#include "RenderFixture.h"

#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include "tests/engine/ShippedResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records what a node draws.
struct RecordingRenderer : Renderer {
    struct Call {
        const Texture* texture;
        std::vector<Vertex> vertices;
    };
    std::vector<Call> calls;
    void drawTriangles(const Texture* t, const std::vector<Vertex>& v) override
    {
        calls.push_back({t, v});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// Axis-aligned bounds of a call's vertices.
Rect bounds(const RecordingRenderer::Call& c)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : c.vertices) {
        x0 = std::min(x0, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x);
        y1 = std::max(y1, v.pos.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

class LabelTest : public enginetest::ShippedResources {};

}  // namespace

TEST_F(LabelTest, ContentSizeFollowsTheTextAndRendersOnlyOnChange)
{
    Ref<Label> l = Label::createWithSystemFont("1", "Arial", 100);
    ASSERT_TRUE(l);
    Size one = l->contentSize();
    EXPECT_GT(one.width, 20);
    EXPECT_GT(one.height, 80);
    EXPECT_LT(one.height, 150);
    int renders = l->renderCount();

    l->setString("11");
    Size two = l->contentSize();
    EXPECT_NEAR(two.width, 2 * one.width, one.width * 0.2f);
    EXPECT_EQ(two.height, one.height);
    EXPECT_EQ(l->renderCount(), renders + 1);

    // Same text, same size, colour and opacity: nothing is rendered again.
    l->setString("11");
    l->setFontSize(100);
    l->setColor({1, 2, 3});
    l->setOpacity(10);
    l->setHorizontalAlignment(HAlign::Center);
    EXPECT_EQ(l->renderCount(), renders + 1);
    EXPECT_EQ(l->contentSize(), two);

    l->setFontSize(50);
    EXPECT_NEAR(l->contentSize().height, one.height / 2, 2);
    l->setString("1\n1");
    EXPECT_GT(l->contentSize().height, one.height * 0.9f);

    l->setString("");
    EXPECT_EQ(l->contentSize(), (Size{0, 0}));
    RecordingRenderer r;
    l->visit(r, Affine::identity());
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(LabelTest, LabelsOfTheSameTextShareOneImageAndAChangeShowsAtOnce)
{
    // The texture a label draws with.
    auto drawn = [](const Ref<Label>& l) -> const Texture* {
        RecordingRenderer r;
        l->visit(r, Affine::identity());
        return r.calls.size() == 1 ? r.calls[0].texture : nullptr;
    };
    Ref<Label> a = Label::createWithSystemFont("Shared 42", "Arial", 60);
    Ref<Label> b = Label::createWithSystemFont("Shared 42", "Arial", 60, {}, HAlign::Center);
    ASSERT_TRUE(a && b);
    ASSERT_NE(drawn(a), nullptr);
    EXPECT_EQ(drawn(a), drawn(b));  // one line: the alignment changes nothing in it
    EXPECT_EQ(a->contentSize(), b->contentSize());

    // b changes: it shows its new text at once, a keeps the old one.
    const Size before = a->contentSize();
    b->setString("Shared 42 and more");
    EXPECT_NE(drawn(b), drawn(a));
    EXPECT_GT(b->contentSize().width, before.width * 1.5f);
    EXPECT_EQ(a->contentSize(), before);
    // Back to the first text: the first image again.
    b->setString("Shared 42");
    EXPECT_EQ(drawn(b), drawn(a));
    EXPECT_EQ(b->contentSize(), before);

    // Other size, other font: other images.
    Ref<Label> c = Label::createWithSystemFont("Shared 42", "Arial", 61);
    Ref<Label> d = Label::createWithSystemFont("Shared 42", "Arial Bold", 60);
    EXPECT_NE(drawn(c), drawn(a));
    EXPECT_NE(drawn(d), drawn(a));

    // Lines of unequal width are aligned inside the image: one image each.
    Ref<Label> left = Label::createWithSystemFont("wide line\nx", "Arial", 60);
    Ref<Label> centre = Label::createWithSystemFont("wide line\nx", "Arial", 60);
    centre->setHorizontalAlignment(HAlign::Center);
    EXPECT_NE(drawn(left), drawn(centre));
    left->setHorizontalAlignment(HAlign::Center);
    EXPECT_EQ(drawn(left), drawn(centre));
}

TEST_F(LabelTest, BoxSetsContentSizeAndAlignsTheTextInsideIt)
{
    struct Case {
        HAlign h;
        VAlign v;
        float fx, fy;  // where the text's bottom-left sits, as a share of the free space
    } cases[] = {
        {HAlign::Left, VAlign::Top, 0, 1},
        {HAlign::Center, VAlign::Center, 0.5f, 0.5f},
        {HAlign::Right, VAlign::Bottom, 1, 0},
    };
    const Size box{300, 200};
    for (const auto& c : cases) {
        Ref<Label> l = Label::createWithSystemFont("Hi", "Arial", 40, box, c.h, c.v);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->contentSize(), box);
        Size ts = l->textSize();
        l->setAnchorPoint({0, 0});
        RecordingRenderer r;
        l->visit(r, Affine::identity());
        ASSERT_EQ(r.calls.size(), 1u);
        Rect q = bounds(r.calls[0]);
        EXPECT_NEAR(q.origin.x, c.fx * (box.width - ts.width), 0.01);
        EXPECT_NEAR(q.origin.y, c.fy * (box.height - ts.height), 0.01);
        EXPECT_NEAR(q.size.width, ts.width, 0.01);
        EXPECT_NEAR(q.size.height, ts.height, 0.01);
    }

    // A zero height follows the text; no box at all follows it both ways.
    Ref<Label> l = Label::createWithSystemFont("Hi", "Arial", 40, {300, 0});
    EXPECT_EQ(l->contentSize().width, 300);
    EXPECT_EQ(l->contentSize().height, l->textSize().height);
    l->setDimensions({});
    EXPECT_EQ(l->contentSize(), l->textSize());
}

TEST_F(LabelTest, DrawsOneQuadTintedByColourAndOpacity)
{
    Ref<Label> l = Label::createWithSystemFont("A", "Arial", 30);
    l->setColor({10, 20, 30});
    l->setOpacity(128);
    l->setPosition(100, 50);  // anchor (0.5, 0.5): centred there
    RecordingRenderer r;
    l->visit(r, Affine::identity());
    ASSERT_EQ(r.calls.size(), 1u);
    const auto& call = r.calls[0];
    ASSERT_NE(call.texture, nullptr);
    ASSERT_EQ(call.vertices.size(), 6u);
    for (const Vertex& v : call.vertices) {
        EXPECT_EQ(v.color, (Color4B{10, 20, 30, 128}));
        // The image's top row (v = 0) is drawn at the top of the quad.
        EXPECT_EQ(v.uv.y == 0, v.pos.y > 50);
    }
    Rect q = bounds(call);
    EXPECT_NEAR(q.origin.x + q.size.width / 2, 100, 0.01);
    EXPECT_NEAR(q.origin.y + q.size.height / 2, 50, 0.01);
    EXPECT_EQ(call.texture->width(), static_cast<int>(l->textSize().width));

    l->setOpacity(0);
    r.calls.clear();
    l->visit(r, Affine::identity());
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(LabelTest, FontsByFileByPathAndUnknownNames)
{
    Ref<Label> byFile = Label::createWithTTF("5", "ttf/0.ttf", 100);
    if (Files::exists("ttf/0.ttf")) {
        ASSERT_TRUE(byFile);
        EXPECT_EQ(byFile->fontFile(), "ttf/0.ttf");
        // The same file given as a path (as the answer ghost is made).
        Ref<Label> byPath = Label::createWithSystemFont("5", Files::fullPath("ttf/0.ttf"), 100);
        ASSERT_TRUE(byPath);
        EXPECT_EQ(byPath->contentSize(), byFile->contentSize());
    }
    EXPECT_TRUE(m_log.empty());

    // A missing font file: null and one line, also when asked for again.
    EXPECT_FALSE(Label::createWithTTF("5", "ttf/none.ttf", 100));
    EXPECT_FALSE(Label::createWithTTF("5", "ttf/none.ttf", 100));
    EXPECT_EQ(m_log.size(), 1u);
    // An unknown system font name falls back to Arial, with one line.
    m_log.clear();
    Ref<Label> fallback = Label::createWithSystemFont("5", "Comic Sans MS", 100);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->contentSize(),
              Label::createWithSystemFont("5", "Arial", 100)->contentSize());
    EXPECT_TRUE(Label::createWithSystemFont("5", "Comic Sans MS", 100));
    EXPECT_EQ(m_log.size(), 1u);
}

namespace {

class LabelOnScreen : public enginetest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        Files::setResourceRoot(TALLYVOX_SOURCE_DIR);
        Files::clearSearchPaths();
        Files::addSearchPath("res");
    }
    void TearDown() override
    {
        Files::clearSearchPaths();
        Files::setResourceRoot("");
        RenderTest::TearDown();
    }
};

}  // namespace

TEST_F(LabelOnScreen, TextIsDrawnInTheNodeColourInsideItsBox)
{
    Ref<Label> l = Label::createWithSystemFont("HH", "Arial", 40);
    ASSERT_TRUE(l);
    l->setColor({255, 0, 0});
    l->setPosition(100, 80);
    scene->addChild(l);
    Image img = frame();
    Rect box = l->boundingBox();
    int inside = 0, outside = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color4B c = img.at(x, y);
            bool red = c.r > 200 && c.g < 60 && c.b < 60;
            Vec2 p{x + 0.5f, img.height - y - 0.5f};
            (box.contains(p) ? inside : outside) += red;
        }
    EXPECT_GT(inside, 200);  // two solid capitals
    EXPECT_EQ(outside, 0);
}
