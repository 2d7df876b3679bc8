#include "render/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace soulroad::render {
namespace {

using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

// Names by cell index; cell 0 is the white fallback.
constexpr std::string_view kNames[] = {
    "",         "circle",      "coin",        "rounded",       "heart",      "hand",
    "arrow",    "coin_shine1", "coin_shine2", "coin_shine3",   "ring",       "glow",
    "vignette", "plus",        "minus",       "icon_follower", "icon_power", "icon_merge",
    "shine",    "star"};
constexpr int kSamples = 4;  // per axis, for smooth edges

float Box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
  // Signed distance of a rounded box; negative inside.
  Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Disc(Vec2 p, Vec2 centre, float r) { return glm::length(p - centre) - r; }

// Signed distance to a triangle (a, b, c in any order); negative inside.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto edge = [&](Vec2 e0, Vec2 e1) {
    Vec2 e = e1 - e0, w = p - e0;
    Vec2 d = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    return d;
  };
  Vec2 d0 = edge(a, b), d1 = edge(b, c), d2 = edge(c, a);
  float dist = std::sqrt(std::min({glm::dot(d0, d0), glm::dot(d1, d1), glm::dot(d2, d2)}));
  auto side = [&](Vec2 e0, Vec2 e1) {
    return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
  };
  float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -dist : dist;
}

// A gold coin; `glint` > 0 lays a bright band across it, centred that far along the diagonal
// from the lower left (the frames of a passing shine), 0 for none.
Vec4 Coin(Vec2 p, float glint) {
  float d = Disc(p, Vec2(0), 0.94f);
  if (d >= 0) return Vec4(0);
  Vec4 c{1.0f, 0.80f, 0.20f, 1};
  if (d > -0.14f)
    c = {0.80f, 0.50f, 0.08f, 1};  // rim
  else if (Disc(p, Vec2(-0.22f, 0.26f), 0.22f) < 0)
    c = {1, 0.95f, 0.62f, 1};  // shine
  else if (std::abs(Disc(p, Vec2(0), 0.56f)) < 0.06f)
    c = {0.90f, 0.62f, 0.12f, 1};
  if (glint > 0) {
    float along = (p.x + p.y) * 0.70711f - (glint - 1.0f);
    float band = std::clamp(1.0f - std::abs(along) / 0.2f, 0.0f, 1.0f);
    c = glm::mix(c, Vec4(1, 1, 0.92f, 1), 0.85f * band);
  }
  return c;
}

// A plus sign of two rounded bars, `grow` thicker on every side (for an outline).
float PlusSign(Vec2 p, Vec2 centre, float size, float grow = 0) {
  const float bar = size * 0.3f;
  return std::min(Box(p, centre, Vec2(size + grow, bar + grow), bar + grow),
                  Box(p, centre, Vec2(bar + grow, size + grow), bar + grow));
}

// A five-pointed star round the middle of the cell.
bool InStar(Vec2 p) {
  constexpr float kTurn = 6.2831853f;
  Vec2 points[10];
  for (int i = 0; i < 10; ++i) {
    float a = kTurn * static_cast<float>(i) / 10.0f + kTurn / 4;
    float r = i % 2 == 0 ? 0.95f : 0.42f;
    points[i] = Vec2(std::cos(a), std::sin(a)) * r + Vec2(0, -0.06f);
  }
  for (int i = 0; i < 10; ++i)
    if (Triangle(p, Vec2(0, -0.06f), points[i], points[(i + 1) % 10]) < 0) return true;
  return false;
}

// The colour of a sprite at a point of its cell, p in [-1, 1]^2 (y up); alpha 0 outside.
Vec4 Shade(int cell, Vec2 p) {
  const Vec4 clear{0};
  switch (cell) {
    case 0: return Vec4(1);
    case 1: return Disc(p, Vec2(0), 0.94f) < 0 ? Vec4(1) : clear;
    case 2: return Coin(p, 0);
    case 3: return Box(p, Vec2(0), Vec2(0.97f), 0.5f) < 0 ? Vec4(1) : clear;
    case 4: {
      // Two lobes and a point.
      Vec2 q{std::abs(p.x), p.y};
      bool in = Disc(q, {0.42f, 0.32f}, 0.45f) < 0 ||
                Triangle(q, {0, -0.86f}, {0.83f, 0.16f}, {0, 0.3f}) < 0;
      return in ? Vec4(1) : clear;
    }
    case 5: {
      // A hand with the index finger pointing up, white with a dark outline.
      auto hand = [&](float grow) {
        float finger = Box(p, {-0.12f, 0.40f}, {0.14f + grow, 0.46f + grow}, 0.14f + grow);
        float palm = Box(p, {0.10f, -0.38f}, {0.42f + grow, 0.40f + grow}, 0.22f + grow);
        float thumb = Box(p, {-0.42f, -0.22f}, {0.12f + grow, 0.24f + grow}, 0.12f + grow);
        return std::min({finger, palm, thumb});
      };
      if (hand(0) < 0) return Vec4(1);
      if (hand(0.09f) < 0) return {0.15f, 0.15f, 0.2f, 1};
      return clear;
    }
    case 6: {
      bool in = Triangle(p, {-0.85f, 0.05f}, {0.85f, 0.05f}, {0, 0.92f}) < 0 ||
                Box(p, {0, -0.42f}, {0.3f, 0.5f}, 0.05f) < 0;
      return in ? Vec4(1) : clear;
    }
    case 7:
    case 8:
    case 9: return Coin(p, 0.5f * static_cast<float>(cell - 6));  // the shine's three frames
    case 10: {
      // A ring that fades out towards its tail, so that a spinning copy shows its turning: the
      // head just below its left end leads a clockwise turn (the loader's spinner).
      float r = glm::length(p);
      if (r < 0.62f || r > 0.94f) return clear;
      float turn = 0.5f - std::atan2(p.y, p.x) / 6.2831853f;  // 0..1 clockwise from the left
      return {1, 1, 1, 0.15f + 0.85f * turn};
    }
    case 11: {
      // A soft light: full in the middle, still bright halfway out, nothing at the rim.
      float fade = std::max(1.0f - glm::length(p), 0.0f);
      return {1, 1, 1, fade * (2 - fade)};
    }
    case 12: {
      // Clear in the middle, darkening towards the edges and corners of the screen.
      float t = std::clamp((glm::length(p) - 0.35f) / 0.65f, 0.0f, 1.0f);
      return {1, 1, 1, t * t * (3 - 2 * t)};
    }
    case 13: return PlusSign(p, Vec2(0), 0.78f) < 0 ? Vec4(1) : clear;
    case 14: return Box(p, Vec2(0), Vec2(0.78f, 0.24f), 0.24f) < 0 ? Vec4(1) : clear;
    case 15: {
      // A figure (head and shoulders) with a plus at its side: one more follower.
      float head = Disc(p, {-0.2f, 0.36f}, 0.3f);
      float body = std::max(Box(p, {-0.2f, -0.52f}, {0.56f, 0.42f}, 0.38f), -0.84f - p.y);
      float plus = PlusSign(p, {0.58f, 0.5f}, 0.32f);
      if (std::min({head, body}) < 0 && PlusSign(p, {0.58f, 0.5f}, 0.32f, 0.12f) >= 0)
        return Vec4(1);
      return plus < 0 ? Vec4(1) : clear;
    }
    case 16: {
      // A lightning bolt: more power.
      bool in = Triangle(p, {0.34f, 0.96f}, {-0.56f, -0.08f}, {0.12f, -0.08f}) < 0 ||
                Triangle(p, {-0.12f, 0.12f}, {0.56f, 0.12f}, {-0.34f, -0.96f}) < 0;
      return in ? Vec4(1) : clear;
    }
    case 17: {
      // Three small figures' heads below one big one, with a chevron between: three make one.
      float big = Disc(p, {0, 0.5f}, 0.4f);
      float small = std::min({Disc(p, {-0.62f, -0.62f}, 0.22f), Disc(p, {0, -0.62f}, 0.22f),
                              Disc(p, {0.62f, -0.62f}, 0.22f)});
      bool chevron = Triangle(p, {-0.34f, -0.12f}, {0.34f, -0.12f}, {0, 0.1f}) < 0 &&
                     Triangle(p, {-0.34f, -0.3f}, {0.34f, -0.3f}, {0, -0.08f}) >= 0;
      return big < 0 || small < 0 || chevron ? Vec4(1) : clear;
    }
    case 18: {
      // A soft upright band of light, for a shine that sweeps across a banner.
      float across = std::max(1.0f - std::abs(p.x), 0.0f);
      float along = std::clamp((1.0f - std::abs(p.y)) * 4, 0.0f, 1.0f);
      return {1, 1, 1, across * across * along};
    }
    case 19: return InStar(p) ? Vec4(1) : clear;
    default: return clear;
  }
}

}  // namespace

SpriteAtlasImage::SpriteAtlasImage() : SpriteAtlasImage(Deferred{}) {
  while (!PaintRows()) {
  }
}

SpriteAtlasImage::SpriteAtlasImage(Deferred) {
  static_assert(std::size(kNames) <= kColumns * kRows, "every named sprite needs a cell");
  _pixels.assign(static_cast<size_t>(_width * _height * 4), 0);
  for (int cell = 0; cell < static_cast<int>(std::size(kNames)); ++cell) {
    int cx = (cell % kColumns) * kCell, cy = (cell / kColumns) * kCell;
    SpriteRegion& r = _regions[cell];
    Vec2 texel{1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height)};
    r.uvMin = Vec2(cx, cy) * texel + texel * 0.5f;
    r.uvMax = Vec2(cx + kCell, cy + kCell) * texel - texel * 0.5f;
    r.cellPixels = kCell;
    r.border = cell == 3 ? 0.25f : 0;
  }
}

bool SpriteAtlasImage::PaintRows() {
  constexpr int kBands = kCell / kBandRows;
  const int bands = static_cast<int>(std::size(kNames)) * kBands;
  if (_painted >= bands) return true;
  const int cell = _painted / kBands, firstRow = _painted % kBands * kBandRows;
  ++_painted;
  int cx = (cell % kColumns) * kCell, cy = (cell / kColumns) * kCell;
  for (int y = firstRow; y < firstRow + kBandRows; ++y)
    for (int x = 0; x < kCell; ++x) {
      // Average the samples in premultiplied form so edges do not darken.
      Vec4 sum{0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          Vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kCell,
                 (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kCell};
          Vec4 c = Shade(cell, p * 2.0f - Vec2(1));
          sum += Vec4(Vec3(c) * c.w, c.w);
        }
      sum /= static_cast<float>(kSamples * kSamples);
      Vec4 c = sum.w > 0 ? Vec4(Vec3(sum) / sum.w, sum.w) : Vec4(1, 1, 1, 0);
      size_t i = static_cast<size_t>(((cy + y) * _width + cx + x) * 4);
      for (int k = 0; k < 4; ++k)
        _pixels[i + static_cast<size_t>(k)] =
            static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
    }
  return _painted >= bands;
}

const SpriteRegion& SpriteAtlasImage::Find(const platform::InternedName& name) const {
  // Interned once, so the search each image makes each frame compares ids.
  static const std::vector<platform::InternedName> names(std::begin(kNames), std::end(kNames));
  for (size_t i = 1; i < names.size(); ++i)
    if (names[i] == name) return _regions[i];
  return _regions[0];
}

SpriteAtlas::~SpriteAtlas() {
  if (_texture) glDeleteTextures(1, &_texture);
}

void SpriteAtlas::Init() {
  while (!_image.PaintRows()) {
  }
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _image.Width(), _image.Height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, _image.Pixels().data());
  // Only a few levels: deeper ones would blend neighbouring cells together. They are averaged
  // here rather than by glGenerateMipmap, which on some drivers first builds a GPU program and
  // so costs the start-up far more than these few thousand pixels.
  constexpr int kLevels = 3;
  std::vector<uint8_t> level = _image.Pixels(), smaller;
  int w = _image.Width(), h = _image.Height();
  for (int l = 1; l <= kLevels && w > 1 && h > 1; ++l) {
    const int sw = w / 2, sh = h / 2;
    smaller.assign(static_cast<size_t>(sw * sh * 4), 0);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int px, int py) {
            return static_cast<int>(level[static_cast<size_t>((py * w + px) * 4 + k)]);
          };
          int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                    at(2 * x + 1, 2 * y + 1);
          smaller[static_cast<size_t>((y * sw + x) * 4 + k)] = static_cast<uint8_t>((sum + 2) / 4);
        }
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, smaller.data());
    level.swap(smaller);
    w = sw;
    h = sh;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kLevels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace soulroad::render
