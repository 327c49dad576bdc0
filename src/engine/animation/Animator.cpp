/*
 * Gives game code control of a playing controller: parameters, jumps between states and queries
 * about the current state. The playback object exists only while the animator is enabled and its
 * controller could be loaded, so the methods check for it first. Restart is the one place that
 * creates it, reached from OnEnable and from a change of controller, and it keeps the
 * AnimatorSystem's list in step. Wrong names are reported once per name and otherwise ignored.
 */
#include <algorithm>

#include "engine/animation/AnimatorPlayback.h"
#include "engine/animation/AnimatorSystem.h"
#include "platform/Animation.h"
#include "platform/Log.h"

namespace tp {

Animator::Animator() = default;
Animator::~Animator() = default;

// While disabled only the name is stored, and OnEnable loads it later. While enabled, even setting
// the same name again starts playback afresh.
void Animator::SetController(std::string name) {
  controllerName_ = std::move(name);
  if (enabledNow_) Restart();
}

bool Animator::isPlaying() const { return playback_ && enabledNow_; }

// Drops the old playback first, so an empty name or a failed load leaves the animator stopped and
// out of the system. Parameter values live in the playback and do not survive this.
void Animator::Restart() {
  playback_.reset();
  AnimatorSystem& system = gameObject().world().System<AnimatorSystem>();
  std::shared_ptr<const AnimatorController> controller;
  if (!controllerName_.empty()) controller = system.LoadController(controllerName_);
  if (!controller) {
    system.Remove(*this);
    return;
  }
  // The member is set before Start, so calls made back into this animator meanwhile reach the new
  // playback. The local pointer keeps that playback alive through Start even if such a call resets
  // the member.
  auto playback = std::make_shared<AnimatorPlayback>(std::move(controller));
  playback_ = playback;
  playback->Start(*this);
  system.Add(*this);
}

void Animator::OnEnable() {
  enabledNow_ = true;
  Restart();
}

void Animator::OnDisable() {
  enabledNow_ = false;
  playback_.reset();
  // FindSystem rather than System, so that disabling an animator does not create the system just
  // to be removed from it.
  if (auto* system = gameObject().world().FindSystem<AnimatorSystem>()) system->Remove(*this);
}

// Keys carry a prefix for the kind of problem, so a state and a parameter of the same name are
// each reported.
void Animator::WarnOnce(const std::string& key, const std::string& message) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log().warn("{}", message);
}

std::string Animator::Who() const { return "Animator on \"" + gameObject().name + "\" (" + controllerName_ + ")"; }

// Needs a playback; callers check first. `trigger` is the kind the caller expects, and a parameter
// of the other kind gives -1 just as an unknown one does.
int Animator::ParameterIndex(std::string_view name, bool trigger) {
  const AnimatorController& c = playback_->controller();
  const int p = c.FindParameter(name);
  const std::string n(name);
  if (p < 0) {
    WarnOnce("param:" + n, Who() + ": the controller has no parameter \"" + n + "\"");
    return -1;
  }
  if ((c.parameters[static_cast<size_t>(p)].type == ParameterType::Trigger) != trigger) {
    WarnOnce("kind:" + n, Who() + ": \"" + n + "\" is a " + (trigger ? "bool, not a trigger" : "trigger, not a bool"));
    return -1;
  }
  return p;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (!playback_) {
    Log().debug("Animator on \"{}\": SetBool(\"{}\") while not playing", gameObject().name, name);
    return;
  }
  const int p = ParameterIndex(name, false);
  if (p >= 0) playback_->SetValue(p, value);
}

// Unlike the setters this neither warns nor checks the kind: an unknown name reads as false, and a
// trigger's name gives its present value.
bool Animator::GetBool(std::string_view name) const {
  if (!playback_) return false;
  const int p = playback_->controller().FindParameter(name);
  return p >= 0 && playback_->Value(p);
}

void Animator::SetTrigger(std::string_view name) {
  if (!playback_) {
    Log().debug("Animator on \"{}\": SetTrigger(\"{}\") while not playing", gameObject().name, name);
    return;
  }
  const int p = ParameterIndex(name, true);
  if (p >= 0) playback_->SetValue(p, true);
}

void Animator::ResetTrigger(std::string_view name) {
  if (!playback_) return;
  const int p = ParameterIndex(name, true);
  if (p >= 0) playback_->SetValue(p, false);
}

void Animator::Play(std::string_view stateName) {
  if (!playback_) {
    Log().debug("Animator on \"{}\": Play(\"{}\") while not playing", gameObject().name, stateName);
    return;
  }
  const int s = playback_->controller().FindState(stateName);
  if (s < 0) {
    WarnOnce("state:" + std::string(stateName),
             Who() + ": Play: the controller has no state \"" + std::string(stateName) + "\"");
    return;
  }
  // An advance in progress (this is an event) notices the jump and stops.
  playback_->Play(s, *this);
}

// Only layer 0 exists here; another index, or no playback, gives a default-constructed info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  if (layerIndex != 0 || !playback_) return {};
  return playback_->Info();
}

bool Animator::IsInTransition(int layerIndex) const {
  return layerIndex == 0 && playback_ && playback_->inTransition();
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
  // Goes through the setter so that writing the property on an enabled animator also restarts it.
  t.Property("controller", &Animator::controllerName, &Animator::SetController);
  t.Field("speed", &Animator::speed);
  t.Method("SetTrigger", &Animator::SetTriggerNamed);
  t.Method("ResetTrigger", &Animator::ResetTriggerNamed);
  t.Method("Play", &Animator::PlayNamed);
}

}  // namespace tp
