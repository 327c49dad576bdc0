// The tile the forward cast touches lights up: an arrow tile with the arrow's
// lit picture, a jump tile with a lit picture of its own, so that a lit jump
// never reads as an arrow pointing ahead.
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "player/PlayerFixture.h"

namespace tp::playertest {
namespace {

class PlayerHighlight : public PlayerFixture {
 protected:
  // A character standing still with a tile of `layerName` under its cast start.
  GameObject& TileUnderStillCharacter(PlayerController& pc, std::string_view layerName) {
    Step();  // Start: it runs up
    pc.IsUp = pc.IsLeft = pc.IsRight = false;
    pc._rb->SetVelocity({});
    const Vector3 p = pc.startTransform->transform().position();
    return Tile("Tile", layerName, {p.x, p.y});
  }
};

struct LightCase {
  const char* layer;
  const char* litJump;  // the character's jump picture; "" for none set
  const char* shown;    // what the touched tile shows then
};

TEST_F(PlayerHighlight, TheTouchedTileShowsThePictureOfItsKind) {
  const std::vector<LightCase> cases = {
      {"Number", "TileJumpLit", "TileArrowLit"},
      {"Jump", "TileJumpLit", "TileJumpLit"},
      // Characters without a jump picture light a jump tile like an arrow.
      {"Jump", "", "TileArrowLit"},
      {"Number", "", "TileArrowLit"},
      // Plain track is never lit.
      {"Ground", "TileJumpLit", "TileArrow"},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " with LitJump '" + c.litJump + "'");
    world.Clear();
    PlayerController& pc = Character();
    pc.LitJump = {c.litJump};
    GameObject& tile = TileUnderStillCharacter(pc, c.layer);
    Step();
    ASSERT_EQ(pc.MoveMent.gameObject(), &tile);
    EXPECT_EQ(tile.GetComponent<SpriteRenderer>()->sprite.name, c.shown);
  }
}

// The cast lights every tile it reaches, one after the other, each with its
// own picture: a jump tile lit after an arrow does not keep the arrow's.
TEST_F(PlayerHighlight, AnArrowThenAJumpAheadEachLightWithTheirOwnPicture) {
  PlayerController& pc = Character();
  pc.LitJump = {"TileJumpLit"};
  GameObject& arrow = TileUnderStillCharacter(pc, "Number");
  Step();
  EXPECT_EQ(arrow.GetComponent<SpriteRenderer>()->sprite.name, "TileArrowLit");
  arrow.SetActive(false);
  const Vector3 p = pc.startTransform->transform().position();
  GameObject& jump = Tile("Jump", "Jump", {p.x, p.y});
  Step();
  ASSERT_EQ(pc.MoveMent.gameObject(), &jump);
  EXPECT_EQ(jump.GetComponent<SpriteRenderer>()->sprite.name, "TileJumpLit");
  // The cast has left the arrow: it shows its own picture again.
  EXPECT_EQ(arrow.GetComponent<SpriteRenderer>()->sprite.name, "TileArrow");
  // And the jump tile, once the cast is off it too.
  jump.SetActive(false);
  Step();
  EXPECT_EQ(jump.GetComponent<SpriteRenderer>()->sprite.name, "TileArrow");
}

// A tile the game gave another picture while it was lit (a tapped arrow is
// made see-through by colour, not by sprite) keeps what it was given.
TEST_F(PlayerHighlight, ALitTileKeepsAPictureSomethingElseGaveItWhileLit) {
  PlayerController& pc = Character();
  GameObject& arrow = TileUnderStillCharacter(pc, "Number");
  Step();
  arrow.GetComponent<SpriteRenderer>()->sprite = {"Elsewhere"};
  arrow.SetActive(false);
  Step();
  EXPECT_EQ(arrow.GetComponent<SpriteRenderer>()->sprite.name, "Elsewhere");
}

// Every character the game ships, the snail too, names both lit pictures,
// each an existing sprite, and they differ.
TEST_F(PlayerHighlight, EveryCharacterTemplateNamesTwoDifferentExistingLitPictures) {
  UseAssets(TP_BUILTIN_ASSETS);
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) paths.push_back("Prefabs/Character/" + std::to_string(i));
  paths.push_back("Prefabs/Character/OcSen");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    world.Clear();
    GameObject* o = Instantiate(TemplateRef{path}, Vector3(0, 0, 0));
    ASSERT_NE(o, nullptr);
    auto* pc = o->GetComponent<PlayerController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->GreenArrow.name, "TileArrowLit");
    EXPECT_EQ(pc->LitJump.name, "TileJumpLit");
    for (const SpriteRef* s : {&pc->GreenArrow, &pc->LitJump})
      EXPECT_TRUE(Assets::Locate("Sprites/" + s->name + ".svg")) << s->name;
  }
}

}  // namespace
}  // namespace tp::playertest
