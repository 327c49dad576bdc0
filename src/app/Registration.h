// Registers every component kind by name so that data files can place them.
#pragma once

namespace tp {

void RegisterEngineComponents();
void RegisterGameComponents();
void RegisterAllComponents();

}  // namespace tp
