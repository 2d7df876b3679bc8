/*
 * Puts two gates on opposite sides by one random draw and keeps a model sliding between them,
 * dimming whichever side it has reached. Start sorts the positive and negative parts into right
 * and left slots, and the animation works from those slots alone, so they must be filled before it
 * begins. Each cycle is a sequence whose completion builds the next one, until StopGateAnimation
 * kills it.
 */
#include "road/Gate_Set.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "road/Gates.h"

using namespace platform;

namespace Zundral {
namespace {

Material* MaterialOf(const Ref<SceneObject>& gate) {
  if (!gate) return nullptr;
  Renderer* r = gate->GetComponentInParent<Renderer>();
  return r ? &r->material() : nullptr;
}

// Callbacks run while the sequence updates, where a new tween would first move next frame:
// write the alphas directly so that they change in the frame the slide arrives.
void SetAlpha(const Ref<InterfaceGroup>& img, const Ref<Material>& mat, const Ref<Material>& pane,
              float alpha, float paneOpacity) {
  if (img) img->alpha = alpha;
  if (mat) mat->color.w = alpha;
  // The pane keeps its share of the gate's alpha: at alpha 0.3 and paneOpacity 0.5 it gets 0.15.
  if (pane) pane->color.w = alpha * paneOpacity;
}

// Appends 0-second fades that play together; a missing one is left out.
void AppendFades(Sequence& s, const Ref<InterfaceGroup>& img, const Ref<Material>& mat,
                 const Ref<Material>& pane, float alpha, float paneOpacity) {
  bool placed = false;
  auto add = [&](Tween fade) {
    // The first fade present has to be appended, so that it waits for the slide; joined, it would
    // play during the slide.
    if (placed)
      s.Join(fade);
    else
      s.Append(fade);
    placed = true;
  };
  if (img) add(DoFade(*img, alpha, 0));
  if (mat) add(DoFade(*mat, alpha, 0));
  if (pane) add(DoFade(*pane, alpha * paneOpacity, 0));
}

}  // namespace

void Gate_Set::Start() {
  const bool positiveLeft = Random::Range(0, 2) == 1;
  // With the default 3.8, a draw of 1 puts the positive gate at x -3.8 and the negative one at
  // 3.8.
  const float side = positiveLeft ? -gateXValue : gateXValue;
  if (_positiveGate) _positiveGate->SetLocalPosition(Vec3(side, 0, 0));
  if (_negativeGate) _negativeGate->SetLocalPosition(Vec3(-side, 0, 0));

  // A missing positive gate counts as being on the left, so the right slots then take the negative
  // gate's parts.
  const bool positiveRight = _positiveGate && _positiveGate->LocalPosition().x > 0;
  _rightImg = positiveRight ? _positiveGateBg : _negativeGateBg;
  _leftImg = positiveRight ? _negativeGateBg : _positiveGateBg;
  _rightMat = MaterialOf(positiveRight ? _positiveGate : _negativeGate);
  _leftMat = MaterialOf(positiveRight ? _negativeGate : _positiveGate);
  _rightPane = positiveRight ? _positivePane : _negativePane;
  _leftPane = positiveRight ? _negativePane : _positivePane;

  if (_model) {
    _model->SetLocalPosition(Vec3(0));
    _startXpos = _model->LocalPosition().x;
  }
  if (_leftImg) DoFade(*_leftImg, 0, 0);
  // The cycle opens with a slide to the right, so the model has to start from the left end.
  if (_model) TweenEngine::Of(GetEngine()).LocalMoveX(_model.Get(), _startXpos - gateMoveValue, 0);
  PlayGateAnimation();
  if (!_objectSet.empty()) SetGate();
}

void Gate_Set::OnReuse() {
  _startXpos = 0;
  _rightImg = _leftImg = {};
  _rightMat = _leftMat = {};
  _rightPane = _leftPane = {};
  seq = {};
}

// Needs a non-empty _objectSet, which Start checks; the upper bound of the draw is excluded, so it
// is always a valid index.
void Gate_Set::SetGate() {
  const ObjectSet& chosen =
      _objectSet[static_cast<size_t>(Random::Range(0, static_cast<int>(_objectSet.size())))];
  if (chosen.gainObj) chosen.gainObj->SetActive(true);
  if (chosen.loseObj) chosen.loseObj->SetActive(true);
  if (_questionText) _questionText->SetText(chosen.objectSetQuestion);
}

void Gate_Set::PlayGateAnimation() {
  if (!_model) return;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  SceneObject* model = _model.Get();
  // The sequence belongs to the pair: it ends with it, so its callbacks may use `this`.
  seq = tweens.NewSequence(this);
  seq.Append(tweens.LocalMoveX(model, _startXpos + gateMoveValue, 0.5f)
                 .SetEase(Ease::Linear)
                 .SetDelay(2)
                 .OnComplete([this] { SetAlpha(_leftImg, _leftMat, _leftPane, 1, paneOpacity); }));
  // Runs once the model has arrived on the right, just after the left side was lit again.
  AppendFades(seq, _rightImg, _rightMat, _rightPane, 0.3f, paneOpacity);
  seq.Append(
      tweens.LocalMoveX(model, _startXpos - gateMoveValue, 0.5f)
          .SetEase(Ease::Linear)
          .SetDelay(2)
          .OnComplete([this] { SetAlpha(_rightImg, _rightMat, _rightPane, 1, paneOpacity); }));
  AppendFades(seq, _leftImg, _leftMat, _leftPane, 0.3f, paneOpacity);
  seq.OnComplete([this] {
    seq.Kill();
    PlayGateAnimation();
  });
}

void Gate_Set::StopGateAnimation() {
  seq.Kill();
  if (!_model) return;
  // The sign of x picks the end, whichever way the model was sliding: at x -1 it settles on the
  // left even if it was heading right.
  const float end =
      _model->LocalPosition().x > 0 ? _startXpos + gateMoveValue : _startXpos - gateMoveValue;
  TweenEngine::Of(GetEngine()).LocalMoveX(_model.Get(), end, 0.2f).SetEase(Ease::Linear);
}

// A missing gate, or one without a Gates, is skipped and the other still counts.
void Gate_Set::SetGatesValue() {
  // Each routine is started on the pair, so it ends with the pair as well as with its gate.
  for (const Ref<SceneObject>* g : {&_positiveGate, &_negativeGate})
    if (*g)
      if (Gates* gates = (*g)->GetComponent<Gates>()) StartCoroutine(gates->SetGatesValue());
}

}  // namespace Zundral
