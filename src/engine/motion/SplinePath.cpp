#include "engine/motion/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/SceneObject.h"

namespace platform {
namespace {
// Table samples per segment: fine enough that lerping between them keeps speed even.
constexpr int kSamplesPerSegment = 24;
// Knot intervals below this (coincident points) are treated as this, to avoid dividing by 0.
constexpr float kMinKnot = 1e-4f;

float Knot(const Vec3& a, const Vec3& b) {
  // Centripetal parameterisation: the square root of the chord length.
  return std::max(std::sqrt(glm::length(b - a)), kMinKnot);
}
}  // namespace

void SplinePath::Rebuild() {
  _built = false;
  EnsureBuilt();
}

void SplinePath::EnsureBuilt() const {
  if (_built) return;
  _built = true;
  _hasLast = false;
  _segments.clear();
  _samples.clear();
  const size_t n = points.size();
  if (n == 0) return;
  const bool loop = closed && n >= 2;
  const size_t count = n < 2 ? 0 : (loop ? n : n - 1);
  const auto size = static_cast<long>(n);
  auto point = [&](long i) -> Vec3 {
    if (loop) return points[static_cast<size_t>((i % size + size) % size)];
    // Open ends continue straight, so the curve leaves its first point towards the second.
    if (i < 0) return 2.0f * points[0] - points[1];
    if (i >= size) return 2.0f * points[n - 1] - points[n - 2];
    return points[static_cast<size_t>(i)];
  };
  _segments.reserve(count);
  for (size_t s = 0; s < count; ++s) {
    const auto i = static_cast<long>(s);
    Vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    float t01 = Knot(p0, p1), t12 = Knot(p1, p2), t23 = Knot(p2, p3);
    // Tangents of the centripetal spline, scaled from knot time to s in [0, 1].
    Vec3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
    Vec3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
    if (glm::length(p2 - p1) < kMinKnot * kMinKnot) m1 = m2 = Vec3(0);
    _segments.push_back({p1, m1, 3.0f * (p2 - p1) - 2.0f * m1 - m2, 2.0f * (p1 - p2) + m1 + m2});
  }

  const Mat4 toWorld = Object().LocalToWorldMatrix();
  _samples.reserve(count * kSamplesPerSegment + 1);
  _samples.push_back({0, 0, points[0]});
  Vec3 previous(toWorld * Vec4(points[0], 1));
  float distance = 0;
  for (size_t s = 0; s < count; ++s) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      float u = static_cast<float>(s) + static_cast<float>(k) / kSamplesPerSegment;
      Vec3 local = LocalPoint(u);
      Vec3 world(toWorld * Vec4(local, 1));
      distance += glm::length(world - previous);
      previous = world;
      _samples.push_back({distance, u, local});
    }
  }
}

float SplinePath::Length() const {
  EnsureBuilt();
  return _samples.empty() ? 0.0f : _samples.back().distance;
}

float SplinePath::Wrap(float distance) const {
  const float length = Length();
  if (length <= 0) return 0;
  if (!closed || points.size() < 2) return std::clamp(distance, 0.0f, length);
  float d = std::fmod(distance, length);
  if (d < 0) d += length;
  if (d >= length) d = 0;  // a tiny negative can round up to exactly the length
  return d;
}

float SplinePath::ParameterAt(float distance, const Mat4& toWorld) const {
  // Compared as bytes: the same inputs give the same parameter, bit for bit.
  if (_hasLast && std::memcmp(&distance, &_lastDistance, sizeof distance) == 0 &&
      std::memcmp(&toWorld, &_lastToWorld, sizeof toWorld) == 0)
    return _lastU;
  _lastU = SearchParameter(distance, toWorld);
  _lastDistance = distance;
  _lastToWorld = toWorld;
  _hasLast = true;
  return _lastU;
}

float SplinePath::SearchParameter(float distance, const Mat4& toWorld) const {
  auto after = std::upper_bound(_samples.begin(), _samples.end(), distance,
                                [](float d, const Sample& s) { return d < s.distance; });
  if (after == _samples.begin()) return _samples.front().u;
  if (after == _samples.end()) return _samples.back().u;
  const Sample& s0 = *(after - 1);
  const Sample& s1 = *after;
  float span = s1.distance - s0.distance;
  float u = s0.u + (span > 0 ? (distance - s0.distance) / span : 0) * (s1.u - s0.u);
  // The curve's speed varies between samples: two Newton steps on the chord from s0 land on
  // the distance itself, so a follower's speed stays even.
  const glm::mat3 m(toWorld);
  const Vec3 start = m * s0.local;
  for (int i = 0; i < 2; ++i) {
    float reached = s0.distance + glm::length(m * LocalPoint(u) - start);
    float speed = glm::length(m * LocalDerivative(u));
    if (speed < 1e-6f) break;
    u = std::clamp(u - (reached - distance) / speed, s0.u, s1.u);
  }
  return u;
}

Vec3 SplinePath::LocalPoint(float u) const {
  if (_segments.empty()) return points.empty() ? Vec3(0) : points[0];
  float last = static_cast<float>(_segments.size() - 1);
  float i = std::clamp(std::floor(u), 0.0f, last);
  float s = std::clamp(u - i, 0.0f, 1.0f);
  const Segment& g = _segments[static_cast<size_t>(i)];
  return g.a + s * (g.b + s * (g.c + s * g.d));
}

Vec3 SplinePath::LocalDerivative(float u) const {
  if (_segments.empty()) return Vec3(0);
  float last = static_cast<float>(_segments.size() - 1);
  float i = std::clamp(std::floor(u), 0.0f, last);
  float s = std::clamp(u - i, 0.0f, 1.0f);
  const Segment& g = _segments[static_cast<size_t>(i)];
  return g.b + s * (2.0f * g.c + s * 3.0f * g.d);
}

Vec3 SplinePath::PositionAt(float distance) const {
  EnsureBuilt();
  if (_samples.empty()) return Object().Position();
  const Mat4 toWorld = Object().LocalToWorldMatrix();
  return Vec3(toWorld * Vec4(LocalPoint(ParameterAt(Wrap(distance), toWorld)), 1));
}

Vec3 SplinePath::TangentAt(float distance) const {
  EnsureBuilt();
  if (_segments.empty()) return Object().Forward();
  const float d = Wrap(distance);
  const Mat4 toWorld = Object().LocalToWorldMatrix();
  Vec3 t = glm::mat3(toWorld) * LocalDerivative(ParameterAt(d, toWorld));
  float len = glm::length(t);
  if (len > 1e-6f) return t / len;
  // A stationary point (coincident points): use the chord of the nearby curve instead.
  const float h = std::min(0.01f, Length() * 0.5f);
  Vec3 chord = PositionAt(d + h) - PositionAt(d - h);
  len = glm::length(chord);
  return len > 1e-6f ? chord / len : Object().Forward();
}

float SplinePath::NearestDistance(Vec3 worldPoint) const {
  EnsureBuilt();
  if (_samples.size() < 2) return 0;
  const Mat4 toWorld = Object().LocalToWorldMatrix();
  float best = 0, bestSq = 1e30f;
  Vec3 w0(toWorld * Vec4(_samples[0].local, 1));
  for (size_t i = 1; i < _samples.size(); ++i) {
    Vec3 w1(toWorld * Vec4(_samples[i].local, 1));
    Vec3 chord = w1 - w0;
    float lenSq = glm::dot(chord, chord);
    float t = lenSq > 0 ? std::clamp(glm::dot(worldPoint - w0, chord) / lenSq, 0.0f, 1.0f) : 0;
    Vec3 d = w0 + chord * t - worldPoint;
    if (float dSq = glm::dot(d, d); dSq < bestSq) {
      bestSq = dSq;
      best = _samples[i - 1].distance + t * (_samples[i].distance - _samples[i - 1].distance);
    }
    w0 = w1;
  }
  return Wrap(best);
}

}  // namespace platform
