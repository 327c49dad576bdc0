/*
 * Deactivates the whole object it sits on, itself included.
 */
#include "services/ErrorNetwork.h"

#include "platform/GameObject.h"

namespace tp {

void ErrorNetwork::Deactive() { gameObject().SetActive(false); }

}  // namespace tp
