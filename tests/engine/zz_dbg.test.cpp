/*
 * Draws a two-colour 40 by 40 sprite at four rotations and prints, for reading by eye, the colours
 * found ten units above, below, left and right of its position.
 */
#include "RenderFixture.h"
#include "engine/Sprite.h"
using namespace engine; using namespace enginetest;
TEST_F(RenderTest, Dbg) {
  auto tex = patternTexture(40, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
  for (float rot : {0.f, 90.f, 45.f, 180.f}) {
    scene->removeAllChildren();
    Ref<Sprite> s = Sprite::createWithTexture(tex);
    s->setPosition({100, 80}); s->setRotation(rot); scene->addChild(s);
    Image img = frame();
    printf("rot %g: up %s down %s left %s right %s\n", rot, str(at(img,100,90)).c_str(), str(at(img,100,70)).c_str(), str(at(img,90,80)).c_str(), str(at(img,110,80)).c_str());
  }
}
