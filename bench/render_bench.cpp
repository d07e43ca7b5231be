// render_bench.cpp - the cost of drawing a busy game frame with the
// software renderer, next to an empty frame (SDL clear and present only).
//
// Scene: 300 sprites (ball and box images of two sizes, some turned, some
// translucent, some nine-slice) and 30 text labels in a 720 x 1280 headless
// window. Each benchmark iteration is one Director::stepFrame().
// After the runs it prints the busy frame's cost as a multiple of the empty
// frame's.
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 720, kH = 1280;

std::map<std::string, double>& results()
{
    static std::map<std::string, double> r;
    return r;
}

// A round ball: opaque inside, soft transparent edge.
Ref<Texture> ballTexture(int size, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px;
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x - c, y - c) / c;
            uint8_t a = d < 0.9f ? 255 : d < 1 ? static_cast<uint8_t>((1 - d) * 2550) : 0;
            px.insert(px.end(), {r, g, b, a});
        }
    return Texture::fromPixels(size, size, px.data());
}

Director* makeDirector()
{
    DirectorConfig cfg;
    cfg.headless = true;
    cfg.width = kW;
    cfg.height = kH;
    return Director::create(cfg);
}

// Runs the timed frames and keeps the mean frame time in milliseconds.
void runFrames(benchmark::State& state, Director* d, const char* name)
{
    d->setDrawEveryFrame(true);  // headless frames are otherwise drawn only when captured
    d->stepFrame(1.0f / 60);     // the first frame makes the renderer copies
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) d->stepFrame(1.0f / 60);
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0) results()[name] = spent.count() / state.iterations();
}

void BM_EmptyFrame(benchmark::State& state)
{
    Director* d = makeDirector();
    if (!d) {
        state.SkipWithError("no headless director");
        return;
    }
    d->runWithScene(Scene::create());
    runFrames(state, d, "empty");
    Director::destroy();
}

void BM_GameFrame(benchmark::State& state)
{
    Director* d = makeDirector();
    if (!d) {
        state.SkipWithError("no headless director");
        return;
    }
    Files::addSearchPath(
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "res").string());
    Ref<Scene> scene = Scene::create();
    const Ref<Texture> textures[] = {ballTexture(128, 230, 80, 60), ballTexture(128, 60, 120, 230),
                                     ballTexture(64, 90, 200, 90), ballTexture(64, 240, 220, 60)};
    for (int i = 0; i < 300; ++i) {
        Ref<Sprite> s = Sprite::createWithTexture(textures[i % 4]);
        if (i % 10 == 0) {
            s->setNineSlice(true);
            s->setContentSize({200, 90});
        }
        s->setPosition({static_cast<float>((i * 53) % kW), static_cast<float>((i * 97) % kH)});
        s->setScale(0.4f + (i % 7) * 0.15f);
        if (i % 3 == 0) s->setRotation(static_cast<float>(i * 7 % 360));
        if (i % 5 == 0) s->setOpacity(150);
        scene->addChild(s, i % 4);
    }
    int labels = 0;
    for (int i = 0; i < 30; ++i) {
        Ref<Label> l = Label::createWithTTF(
            std::to_string(i) + " + " + std::to_string(9 - i % 10) + " = ?", "ttf/0.ttf", 40);
        if (!l) continue;
        ++labels;
        l->setPosition({static_cast<float>(60 + (i % 5) * 140), static_cast<float>(100 + i * 38)});
        l->setColor({20, 20, 20});
        scene->addChild(l, 10);
    }
    if (labels < 30) {
        state.SkipWithError("labels missing (no res/ttf/0.ttf?)");
        Director::destroy();
        return;
    }
    d->runWithScene(scene);
    runFrames(state, d, "game");
    scene.reset();
    Director::destroy();
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& r = results();
    if (r.count("empty") && r.count("game") && r["empty"] > 0)
        std::printf(
            "720x1280, 300 sprites + 30 labels: %.3f ms per frame; empty frame "
            "(clear + present): %.3f ms; ratio %.1f\n",
            r["game"], r["empty"], r["game"] / r["empty"]);
    return 0;
}
