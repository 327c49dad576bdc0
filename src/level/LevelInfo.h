// Label on a level template: its world and its catalogue member. Nothing
// reads it at run time; tools and the validator do.
#pragma once

#include "level/GameEnum.h"
#include "platform/Component.h"

namespace tp {

class LevelInfo : public Component {
 public:
  WorldEnum World = WorldEnum::Level1;
  PrefabEnum Hello = PrefabEnum::Level1;

  static void Reflect(TypeBuilder<LevelInfo>& t) {
    t.Field("World", &LevelInfo::World);
    t.Field("Hello", &LevelInfo::Hello);
  }
};

}  // namespace tp
