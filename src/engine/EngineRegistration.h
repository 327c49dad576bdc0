#pragma once

namespace tp {

// Makes every engine component kind known to data files by name.
void RegisterEngineComponentKinds();

}  // namespace tp
