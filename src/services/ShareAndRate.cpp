/*
 * RateUs passes the configured Android address and its setting name to OpenStorePage, which logs
 * failures.
 */
#include "services/ShareAndRate.h"

#include "platform/Services.h"
#include "services/StorePage.h"

namespace tp {

void ShareAndRate::RateUs() { OpenStorePage(Services().settings.androidStorePage, "store.android"); }

void ShareAndRate::Reflect(TypeBuilder<ShareAndRate>& t) { t.Method("RateUs", &ShareAndRate::RateUs); }

}  // namespace tp
