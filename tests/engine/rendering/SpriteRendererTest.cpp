// The sprite renderer model as data files and game code set it.
#include <gtest/gtest.h>

#include <string>

#include "engine/DataReader.h"
#include "engine/EngineRegistration.h"
#include "engine/World.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace tp {
namespace {

// Builds a one-renderer template around the given fields. The separating comma is added only when
// there are fields, because a trailing comma would not be valid JSON.
std::string Template(const std::string& rendererFields) {
  return R"({"version": 1, "object": {"name": "Arrow", "components": [{"type": "SpriteRenderer")" +
         (rendererFields.empty() ? std::string() : ", " + rendererFields) + "}]}}";
}

TEST(SpriteRendererModel, FieldsReadFromDataAndDefaultToAnUntintedBlank) {
  RegisterEngineComponentKinds();
  World world;
  std::string error;
  auto plain = ReadTemplate(Template(""), "arrow.json", error);
  ASSERT_TRUE(plain) << error;
  auto set = ReadTemplate(Template(R"("sprite": "GreenArrow", "color": "#ff000080", "flipX": true, "flipY": true,
                                      "sortingOrder": -3)"),
                          "arrow.json", error);
  ASSERT_TRUE(set) << error;

  const auto* blank = world.Instantiate(*plain, std::nullopt, std::nullopt, nullptr)->GetComponent<SpriteRenderer>();
  EXPECT_FALSE(blank->sprite);
  EXPECT_EQ(blank->color, Color::white());
  EXPECT_FALSE(blank->flipX);
  EXPECT_EQ(blank->sortingOrder, 0);
  // An unset sprite is captured as JSON null, a value the field also accepts when read.
  EXPECT_TRUE(blank->type().FindField("sprite")->get(*blank).is_null());

  auto* r = world.Instantiate(*set, std::nullopt, std::nullopt, nullptr)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(r->sprite.name, "GreenArrow");
  // The last byte of "#ff000080" is alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(r->color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(r->color.g, 0);
  EXPECT_TRUE(r->flipX);
  EXPECT_TRUE(r->flipY);
  EXPECT_EQ(r->sortingOrder, -3);

  // Game code swaps sprites and tints directly; copies carry what it set.
  r->sprite = SpriteRef{"RedArrow"};
  r->color = Color(0, 1, 0, 1);
  // The copy is made from the live object, not from the template. It must therefore show the red
  // arrow and green tint set above, not the GreenArrow and red that the data gave.
  auto* copy = world.Instantiate(r->gameObject(), std::nullopt, std::nullopt, nullptr)->GetComponent<SpriteRenderer>();
  EXPECT_EQ(copy->sprite, SpriteRef{"RedArrow"});
  EXPECT_EQ(copy->color, Color(0, 1, 0, 1));
}

TEST(SpriteRendererModel, SpriteNamesStayInsideTheSpriteFolder) {
  RegisterEngineComponentKinds();
  const struct {
    const char* value;
    const char* message;  // "" when it reads
  } cases[] = {
      {R"("UI/Play")", ""},
      {R"("..x")", ""},
      {"null", ""},
      {R"("")", ""},
      {R"("../Secrets")", R"(the sprite name "../Secrets" leaves the sprite folder)"},
      {R"("UI/../../x")", R"(the sprite name "UI/../../x" leaves the sprite folder)"},
      {R"("/etc/x")", R"(the sprite name "/etc/x" leaves the sprite folder)"},
      {R"("UI\\x")", R"(the sprite name "UI\x" leaves the sprite folder)"},
      {"5", "expected a sprite name or null, found the number 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    // Only whether the template read matters here, so it is dropped and the error text is kept for
    // the checks below.
    const bool read = ReadTemplate(Template(std::string(R"("sprite": )") + c.value), "arrow.json", error).has_value();
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(read) << error;
    } else {
      EXPECT_FALSE(read);
      EXPECT_EQ(error, std::string("arrow.json: /object/components/0/sprite: ") + c.message);
    }
  }
}

TEST(SpriteRendererModel, UiImagesShareTheSpriteField) {
  RegisterEngineComponentKinds();
  std::string error;
  // The same rule and wording must apply when the sprite belongs to an Image, with only the file
  // name in the message differing.
  const auto def =
      ReadTemplate(R"({"version": 1, "object": {"name": "Icon", "components": [{"type": "Image", "sprite": "../x"}]}})",
                   "icon.json", error);
  EXPECT_FALSE(def);
  EXPECT_EQ(error, R"(icon.json: /object/components/0/sprite: the sprite name "../x" leaves the sprite folder)");
}

}  // namespace
}  // namespace tp
