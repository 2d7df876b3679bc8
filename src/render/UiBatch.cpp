/*
 * Turns rectangles and partial fills into a flat list of triangles, three vertices each with no
 * index buffer. AddImage clips the rectangle to its fill, splits it into one or nine cells and
 * emits two triangles per visible cell, or passes a partial radial fill to AddPie. AddQuad is the
 * short path for glyphs and other unclipped quads. Each route ends in AddTriangle, which applies
 * the matrix on the CPU, so shapes with different transforms can share one stream; the order of
 * the calls is the order of drawing.
 */
#include "render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec2;
using platform::Vec4;
using FillMethod = platform::Image::FillMethod;

constexpr float kPi = 3.14159265358979f;

// Point on the edge of the square [-1, 1]^2 in direction `angle` (radians).
Vec2 SquareEdge(float angle) {
  Vec2 d{std::cos(angle), std::sin(angle)};
  // Dividing by the larger component pushes the point from the circle out to the square: 45
  // degrees gives (1, 1), 0 degrees stays (1, 0).
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void ColorBytes(const Vec4& c, uint8_t out[4]) {
  // Rounding goes to the nearest step, so 0.5 becomes 127.5 and then 128.
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
}

void UiBatch::AddTriangle(const Mat4& toScreen, const Corner& a, const Corner& b, const Corner& c,
                          UiMode mode, const uint8_t rgba[4]) {
  for (const Corner* k : {&a, &b, &c}) {
    // The w of the result is dropped, so the matrix must be affine; perspective belongs in the
    // transform given at draw time.
    platform::Vec4 p = toScreen * platform::Vec4(k->local, 0, 1);
    _vertices.push_back({p.x, p.y, p.z, k->uv.x, k->uv.y, rgba[0], rgba[1], rgba[2], rgba[3],
                         static_cast<uint8_t>(mode), 0, 0, 0});
  }
}

void UiBatch::AddQuad(const Mat4& toScreen, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, UiMode mode,
                      const Vec4& color) {
  uint8_t rgba[4];
  ColorBytes(color, rgba);
  // Tested after rounding, so an alpha below about 0.002 adds no vertices.
  if (rgba[3] == 0) return;
  // Corners run counter-clockwise from the bottom left, and the two triangles share the diagonal
  // from a to c.
  Corner a{min, uvMin}, b{{max.x, min.y}, {uvMax.x, uvMin.y}}, c{max, uvMax},
      d{{min.x, max.y}, {uvMin.x, uvMax.y}};
  AddTriangle(toScreen, a, b, c, mode, rgba);
  AddTriangle(toScreen, a, c, d, mode, rgba);
}

void UiBatch::AddImage(const Mat4& toScreen, const Vec2& rectMin, const Vec2& rectSize,
                       const SpriteRegion& region, UiMode mode, const Vec4& color,
                       const UiFill& fill, float cornerUnits) {
  float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0 || rectSize.x <= 0 || rectSize.y <= 0 || color.w <= 0) return;
  uint8_t rgba[4];
  ColorBytes(color, rgba);
  if (rgba[3] == 0) return;
  // A full radial fill carries on as an ordinary rectangle and so keeps its nine-slicing; a
  // partial one stretches the whole sprite and ignores the border.
  if (fill.method == FillMethod::Radial360 && amount < 1) {
    AddPie(toScreen, rectMin, rectSize, region, mode, rgba, fill);
    return;
  }
  // The visible part of the rect along the fill, in local units.
  Vec2 clipMin = rectMin, clipMax = rectMin + rectSize;
  // Origin 1 fills from the far edge. With x from 0 to 200 and an amount of 0.25 it keeps 150 to
  // 200, while other origins keep 0 to 50.
  if (fill.method == FillMethod::Horizontal) {
    if (fill.origin == 1)
      clipMin.x = clipMax.x - rectSize.x * amount;
    else
      clipMax.x = clipMin.x + rectSize.x * amount;
  } else if (fill.method == FillMethod::Vertical) {
    if (fill.origin == 1)
      clipMin.y = clipMax.y - rectSize.y * amount;
    else
      clipMax.y = clipMin.y + rectSize.y * amount;
  }
  // Cell edges in local units and atlas UV: one cell, or three by three when nine-sliced.
  float xs[4], ys[4], us[4], vs[4];
  int cells = 1;
  xs[0] = rectMin.x;
  ys[0] = rectMin.y;
  us[0] = region.uvMin.x;
  vs[0] = region.uvMin.y;
  if (region.border > 0 && cornerUnits > 0) {
    // Corners may not overlap: a 24-unit corner on a rectangle 30 high shrinks to 15, which leaves
    // the middle row empty.
    float corner = std::min({cornerUnits, rectSize.x * 0.5f, rectSize.y * 0.5f});
    float du = (region.uvMax.x - region.uvMin.x) * region.border;
    float dv = (region.uvMax.y - region.uvMin.y) * region.border;
    xs[1] = rectMin.x + corner, xs[2] = rectMin.x + rectSize.x - corner;
    ys[1] = rectMin.y + corner, ys[2] = rectMin.y + rectSize.y - corner;
    us[1] = region.uvMin.x + du, us[2] = region.uvMax.x - du;
    vs[1] = region.uvMin.y + dv, vs[2] = region.uvMax.y - dv;
    cells = 3;
  }
  xs[cells] = rectMin.x + rectSize.x;
  ys[cells] = rectMin.y + rectSize.y;
  us[cells] = region.uvMax.x;
  vs[cells] = region.uvMax.y;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      float x0 = std::max(xs[i], clipMin.x), x1 = std::min(xs[i + 1], clipMax.x);
      float y0 = std::max(ys[j], clipMin.y), y1 = std::min(ys[j + 1], clipMax.y);
      // Skips cells outside the fill and middle cells squeezed to nothing.
      if (x1 <= x0 || y1 <= y0) continue;
      // UVs follow the clipped edges linearly within the cell.
      auto u = [&](float x) {
        float w = xs[i + 1] - xs[i];
        return w > 0 ? us[i] + (us[i + 1] - us[i]) * (x - xs[i]) / w : us[i];
      };
      auto v = [&](float y) {
        float h = ys[j + 1] - ys[j];
        return h > 0 ? vs[j] + (vs[j + 1] - vs[j]) * (y - ys[j]) / h : vs[j];
      };
      Corner a{{x0, y0}, {u(x0), v(y0)}}, b{{x1, y0}, {u(x1), v(y0)}}, c{{x1, y1}, {u(x1), v(y1)}},
          d{{x0, y1}, {u(x0), v(y1)}};
      AddTriangle(toScreen, a, b, c, mode, rgba);
      AddTriangle(toScreen, a, c, d, mode, rgba);
    }
}

// Builds the pie as a fan of triangles from the centre to the rectangle's edge, with UVs that
// follow the same square.
void UiBatch::AddPie(const Mat4& toScreen, Vec2 min, Vec2 size, const SpriteRegion& region,
                     UiMode mode, const uint8_t rgba[4], const UiFill& fill) {
  // Origins 0..3 are bottom, right, top, left; clockwise turns towards decreasing angles.
  static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
  float start = kStart[std::clamp(fill.origin, 0, 3)];
  float sweep = 2 * kPi * std::clamp(fill.amount, 0.0f, 1.0f) * (fill.clockwise ? -1.0f : 1.0f);
  auto corner = [&](Vec2 unit) {  // unit square point in [-1, 1]^2
    Vec2 t = unit * 0.5f + Vec2(0.5f);
    return Corner{min + t * size, region.uvMin + t * (region.uvMax - region.uvMin)};
  };
  Corner centre = corner(Vec2(0));
  // Split at every 45 degrees: between two splits the square's edge is one straight line.
  const float step = kPi / 4;
  float done = 0, total = std::abs(sweep), dir = sweep < 0 ? -1.0f : 1.0f;
  float angle = start;
  // The tolerance keeps rounding error in the running sum from adding a last sliver.
  while (done < total - 1e-6f) {
    // Distance to the next multiple of 45 degrees in the sweep's direction.
    float k = angle / step;
    // The small nudge makes an angle that lies on a split, give or take rounding, move on to the
    // next one instead of yielding a part of almost no size. A clockwise quarter from the bottom
    // starts at k = -2, goes to -135 and then -180 degrees, and makes two triangles.
    float next = dir > 0 ? (std::floor(k + 1e-4f) + 1) * step : (std::ceil(k - 1e-4f) - 1) * step;
    float part = std::min(std::abs(next - angle), total - done);
    float to = angle + dir * part;
    // A clockwise sweep winds these opposite to the quads, so the batch has to be drawn without
    // face culling.
    AddTriangle(toScreen, centre, corner(SquareEdge(angle)), corner(SquareEdge(to)), mode, rgba);
    angle = to;
    done += part;
  }
}

}  // namespace soulroad::render
