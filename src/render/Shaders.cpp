/*
 * Holds the GLSL ES 3.00 text of the renderer's programs and pairs each vertex source with its
 * fragment source in a ProgramSource. Join() builds the larger mesh texts and the water vertex
 * text from shared pieces, so an edit to a piece reaches each program that includes it; the rest
 * are plain literals. Data comes in through fixed attribute locations and named uniforms, and a
 * vertex program's `out` variables must match its partner's `in` variables in name and type.
 * SkyPass looks up its uniforms by name, so a uniform renamed here must be renamed there too.
 */
#include "render/Shaders.h"

#include <array>
#include <cstddef>

namespace soulroad::render::shaders {
namespace {

// The sources glued together at compile time, so programs can share pieces of GLSL.
template <size_t... N>
constexpr auto Join(const char (&... parts)[N]) {
  // Each N counts its literal's closing NUL, so the size drops one per part and adds one back for
  // the whole: Join("ab", "c") has N of 3 and 2, giving 5 - 2 + 1 = 4 chars. The braces zero the
  // array, which leaves the last char as the NUL that ends the text.
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  size_t at = 0;
  // `at` is captured by reference and carries on from one part to the next. The comma fold below
  // runs left to right, so the parts land in argument order, which matters because GLSL needs a
  // function or constant declared before its use.
  auto append = [&](const char* part, size_t n) {
    // Stops one short of n to leave out the part's own NUL; copied into the middle, it would end
    // the source there for a reader of C strings.
    for (size_t i = 0; i + 1 < n; ++i) out[at++] = part[i];
  };
  (append(parts, N), ...);
  return out;
}

}  // namespace

// The stylised light model both mesh programs share. Light() runs per vertex and works out
// everything that changes slowly over a surface: `base`, the colour without the key light
// (sky-to-ground ambient, every other light that reaches the layer, emission, and the distance
// fog folded in), `key`, what the key light (light 0, a directional one) adds at full strength,
// and the three dot products the toon ramp reads. Finish() turns those into the colour with one
// clamped ramp over four bands at once: the key light's terminator and its lit band, and on
// figures a rim light just inside a dark edge at the silhouette; a small hard glint follows the
// material's glossiness. The lit program calls Finish() per pixel, so the band edges stay
// crisp; the per-vertex program calls it per vertex. Dot products of interpolated unit vectors
// are the interpolated dot products, so nothing per pixel needs a normalize or a transcendental.
constexpr char kMeshLighting[] = R"(
const int kMaxLights = 8;
uniform vec3 uCameraPosition;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightVector[kMaxLights];  // xyz towards the light (w 0) or its position (w 1)
uniform vec4 uLightColor[kMaxLights];   // rgb times intensity, w range
uniform bool uKeyLight;                 // light 0 is directional: it goes through the ramp
uniform bool uHighlights;               // glint, rim and dark edge (off at low quality)
uniform vec3 uFogColor;
uniform vec3 uFog;  // x start distance, y 1 / (end - start), z density (0 no fog)
// What the key light adds in its lit band, as a share of its colour.
const float kKeyShare = 0.45;
// params: x unlit, y glossiness, z emission, w 1 on figures.
void Light(vec3 albedo, vec3 n, vec3 world, vec4 params, uint lightMask, out vec4 base,
           out vec4 key, out vec3 dots) {
  vec3 toCamera = uCameraPosition - world;
  float distance = length(toCamera);
  vec3 v = toCamera / max(distance, 1e-4);
  float fog = clamp((distance - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  for (int i = uKeyLight ? 1 : 0; i < uLightCount; ++i) {
    if (((lightMask >> uint(i)) & 1u) == 0u) continue;
    vec3 l = uLightVector[i].xyz;
    float attenuation = 1.0;
    if (uLightVector[i].w > 0.5) {
      vec3 d = l - world;
      float distance2 = dot(d, d);
      l = d * inversesqrt(max(distance2, 1e-8));
      float f = clamp(1.0 - distance2 / (uLightColor[i].w * uLightColor[i].w), 0.0, 1.0);
      attenuation = f * f;
    }
    light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * attenuation);
  }
  bool keyReaches = uKeyLight && (lightMask & 1u) != 0u;
  vec3 l = uKeyLight ? uLightVector[0].xyz : vec3(0.0, 1.0, 0.0);
  float lit = 1.0 - params.x;
  float keep = 1.0 - fog;
  base.rgb = (mix(albedo, albedo * light, lit) + albedo * params.z) * keep + uFogColor * fog;
  key.rgb = keyReaches ? albedo * uLightColor[0].rgb * (kKeyShare * lit * keep) : vec3(0.0);
  float shine = uHighlights && keyReaches ? keep * lit : 0.0;
  key.a = params.y * shine * 0.9;
  base.a = params.w * shine;  // the rim's strength
  dots = vec3(dot(n, l), dot(n, v), dot(n, normalize(l + v)));
}
)";

// The ramp: colour from Light()'s outputs.
constexpr char kMeshRamp[] = R"(
// Band edges as scale and offset of (n.l, n.l, n.v, n.v): past the terminator, into the lit
// band, into the rim band, clear of the dark edge.
const vec4 kRampScale = vec4(14.0, 14.0, -8.0, 9.0);
const vec4 kRampBias = vec4(0.35, -6.1, 3.6, -1.2);
uniform vec3 uRimColor;  // the rim light, tinted by the sky
vec3 Finish(vec4 base, vec4 key, vec3 dots, float edge) {
  vec4 s = clamp(dots.xxyy * kRampScale + kRampBias, 0.0, 1.0);
  float glint = clamp(dots.z * 40.0 - 38.8, 0.0, 1.0);
  vec3 c = base.rgb + key.rgb * (0.45 * s.x + 0.55 * s.y);
  c += vec3(0.9, 0.9, 0.85) * (glint * key.a) + uRimColor * (s.z * s.w * base.a);
  return clamp(c * (1.0 - 0.65 * edge * (1.0 - s.w)), 0.0, 1.0);
}
)";

// Per-instance inputs of the mesh vertex programs.
constexpr char kMeshInputs[] = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 9) in uint iLightMask;
uniform mat4 uViewProjection;
// The placed position and unit normal. The normal goes through the cofactor matrix: the inverse
// transpose up to scale, so squashed shapes keep true normals.
void Place(out vec4 world, out vec3 normal) {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  world = model * vec4(aPosition, 1.0);
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float mirror = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
  normal = normalize(cof * aNormal * mirror);
}
)";

// GLSL ES wants the version directive before everything else, and the raw-string pieces open with
// a newline, so this must be the first argument to Join(). Vertex programs have a default float
// precision and need no more than this.
constexpr char kVersion[] = "#version 300 es\n";
// Fragment programs have no default precision for floats, so it is set here, ahead of kMeshRamp,
// whose first constants are already float vectors.
constexpr char kFragmentPrecision[] = "#version 300 es\nprecision mediump float;\n";

// The colours and dot products vary across a face and are interpolated; the glint's and the
// rim's strengths (which change only with the fog over an object), the dark edge and the
// opacity are taken flat from one vertex, which spares the pixel program their interpolation.
constexpr auto kMeshVertexText = Join(kVersion, kMeshInputs, kMeshLighting, R"(
out vec3 vBase;
out vec3 vKey;
out vec3 vDots;
flat out vec4 vStrengths;  // glint, rim, dark edge, opacity
void main() {
  vec4 world;
  vec3 normal;
  Place(world, normal);
  vec4 base, key;
  Light(iColor.rgb, normal, world.xyz, iParams, iLightMask, base, key, vDots);
  vBase = base.rgb;
  vKey = key.rgb;
  vStrengths = vec4(key.a, base.a, uHighlights ? iParams.w : 0.0, iColor.a);
  gl_Position = uViewProjection * world;
}
)");
// Points into the constexpr array above, which lives as long as the program does, so the pointer
// never dangles.
const char* const kMeshVertex = kMeshVertexText.data();

constexpr auto kMeshFragmentText = Join(kFragmentPrecision, kMeshRamp, R"(
in vec3 vBase;
in vec3 vKey;
in vec3 vDots;
flat in vec4 vStrengths;
out vec4 fragColor;
void main() {
  vec4 base = vec4(vBase, vStrengths.y), key = vec4(vKey, vStrengths.x);
  fragColor = vec4(Finish(base, key, vDots, vStrengths.z), vStrengths.w);
}
)");
const char* const kMeshFragment = kMeshFragmentText.data();

// Runs Light() and Finish() in the same vertex, so the pieces of both must be joined in, ahead of
// main(). The finished colour is what gets interpolated: a band edge or glint that falls between
// vertices is blurred or missed. With uHighlights off, the glint, rim and edge strengths are all
// zero and Finish() leaves just the base colour and the key light's two bands.
constexpr auto kMeshVertexLitVertexText = Join(kVersion, kMeshInputs, kMeshLighting, kMeshRamp, R"(
out vec4 vLit;
void main() {
  vec4 world;
  vec3 normal;
  Place(world, normal);
  vec4 base, key;
  vec3 dots;
  Light(iColor.rgb, normal, world.xyz, iParams, iLightMask, base, key, dots);
  vLit = vec4(Finish(base, key, dots, uHighlights ? iParams.w : 0.0), iColor.a);
  gl_Position = uViewProjection * world;
}
)");
const char* const kMeshVertexLitVertex = kMeshVertexLitVertexText.data();

// The colour comes in lit, fogged and clamped by the vertex program, so there is nothing left to
// work out per pixel.
const char* const kMeshVertexLitFragment = R"(#version 300 es
precision mediump float;
in vec4 vLit;
out vec4 fragColor;
void main() { fragColor = vLit; }
)";

// Uses the mesh instance inputs without kMeshLighting, because the fragment program lights the
// water against a normal it makes for each pixel. The parameters are the same at all vertices of
// an instance, so interpolation leaves them unchanged.
constexpr auto kWaterVertexText = Join(kVersion, kMeshInputs, R"(
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vParams;
void main() {
  vec4 world;
  Place(world, vNormal);
  vWorld = world.xyz;
  vColor = iColor;
  vParams = iParams;
  gl_Position = uViewProjection * world;
}
)");
const char* const kWaterVertex = kWaterVertexText.data();

// A "_CU" of 0.3 puts the pipe at world x (0.5 - 0.3) * 10 = 2. The phase d * 6 - uTime * 5 gives
// rings about 1.05 units apart that move outwards at 5/6 of a unit per second, and exp(-0.4 * d)
// leaves about 14% of their strength five units away. With w at 0 the rings, foam and splash
// vanish and only the swell remains. The test on d avoids dividing by zero right at the pipe.
// World positions and a growing time are why this one asks for highp: mediump may be too coarse
// for the sines.
const char* const kWaterFragment = R"(#version 300 es
precision highp float;
const int kMaxLights = 8;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vParams;  // x "_CU", y "_CV", w 1 when the material has them
uniform vec3 uCameraPosition;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightVector[kMaxLights];
uniform vec4 uLightColor[kMaxLights];
uniform bool uHighlights;
uniform float uTime;  // scaled seconds since the level loaded
out vec4 fragColor;
void main() {
  // "_CU" and "_CV" hold the pipe's world x and z in a frame of ten units to one UV:
  // undo that, and the rings centre under the pipe wherever the surface lies.
  vec2 pipe = (0.5 - vParams.xy) * 10.0;
  vec2 away = vWorld.xz - pipe;
  float d = length(away);
  float strength = vParams.w * exp(-0.4 * d);
  float wave = sin(d * 6.0 - uTime * 5.0);
  vec2 slope = (d > 1e-3 ? away / d : vec2(0.0)) * wave * strength * 0.7;
  // A slow swell over the whole surface keeps still water from looking like paint.
  slope += 0.08 * vec2(sin(vWorld.z * 0.9 + uTime * 1.3), cos(vWorld.x * 0.8 + uTime * 1.1));
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 v = normalize(uCameraPosition - vWorld);
  vec3 light = mix(uAmbientGround, uAmbientSky, 0.75);
  vec3 glint = vec3(0.0);
  for (int i = 0; i < kMaxLights; ++i) {
    if (i >= uLightCount) break;
    if (uLightVector[i].w > 0.5) continue;  // the sun and the like only
    vec3 l = uLightVector[i].xyz;
    light += uLightColor[i].rgb * max(dot(n, l), 0.0) * 0.6;
    if (uHighlights) glint += uLightColor[i].rgb * pow(max(dot(n, normalize(l + v)), 0.0), 60.0);
  }
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  vec3 rgb = vColor.rgb * light + fresnel * uAmbientSky * 0.8 + glint * 0.8;
  // White foam on the crests close to the pipe and a splash right under it.
  rgb += vec3(smoothstep(0.6, 1.0, wave) * strength * 0.45);
  rgb += vec3(0.7 * vParams.w * (1.0 - smoothstep(0.15, 0.7, d)));
  fragColor = vec4(clamp(rgb, 0.0, 1.0), vColor.a);
}
)";

// The attribute locations agree with kMeshInputs for position, model matrix and colour. Fog lowers
// the alpha and leaves the colour alone: with fog from 20 to 40 units and density 0.8, a vertex 30
// units away has fog 0.5 * 0.8 = 0.4 and keeps 0.6 of its alpha. Corners go from 0..1 to -1..1 so
// that the fragment program can measure from the middle.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uFog;  // as the mesh programs': a shadow fades with the surface under it
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  float fog = clamp((length(uCameraPosition - world.xyz) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
  vCorner = aUv * 2.0 - 1.0;
  vColor = vec4(iColor.rgb, iColor.a * (1.0 - fog));
  gl_Position = uViewProjection * world;
}
)";

// Halfway out, a = 1 - 0.25 = 0.75 and the shadow keeps about 0.84 of its alpha. The clamp is
// essential: at a quad's corner the dot product is 2, and an unclamped a of -1 would give a factor
// of 5, a solid corner instead of an empty one.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // Dark under the middle, fading smoothly to nothing at the rim of the disc.
  float a = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
}
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). With z equal to w the depth is exactly 1,
// the cleared value, so the sky shows only under the GL_LEQUAL test SkyPass sets; GL_LESS would
// reject it. The ray is left unnormalised because its far-plane end point varies linearly over the
// screen, while unit vectors would not.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
  // One triangle over the screen on the far plane, so only pixels nothing covers draw sky.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - uCameraPosition;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sine of the ray's elevation times 1.9 reaches 1 at about 32 degrees, from where the overhead
// colour is as strong as it gets. A third of the way up, `up` is 0.63 and the eased blend 0.87.
// Rays below the horizon clamp to 0, the plain horizon colour, which is why SkyPass can skip the
// draw when no corner ray rises above it.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec4 uZenith;  // alpha: how far the sky reaches from the horizon colour
out vec4 fragColor;
void main() {
  // Height of the view ray above the horizon: the horizon colour up to it, the overhead colour
  // most of the way by a third of the way up.
  float up = clamp(vRay.y * inversesqrt(dot(vRay, vRay)) * 1.9, 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uZenith.rgb, up * (2.0 - up) * uZenith.a), 1.0);
}
)";

// iUvRect holds two opposite corners of the image in the atlas, and the quad's own UV picks
// between them: with (0.25, 0.5, 0.5, 0.75), a corner at UV (1, 0) reads (0.5, 0.5). Exchanging
// the two corners along an axis mirrors the image.
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUvRect;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vUv = mix(iUvRect.xy, iUvRect.zw, aUv);
  vColor = iColor;
  gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The cutoff lies just above 1/255, so texels with next to no alpha are dropped before they can
// touch the colour or depth buffer.
const char* const kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec4 c = texture(uAtlas, vUv) * vColor;
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

// Ids 0 to 3 give (-1,-1), (1,-1), (-1,1) and (1,1), the order a triangle strip needs. The w of
// iCentreSize is the full width, hence the half: a size of 2 puts the edges one unit from the
// centre. The camera's right and up vectors must have unit length for that to hold.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 iCentreSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  // Four corners of a strip from the vertex index; no corner buffer needed.
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 world = iCentreSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * (0.5 * iCentreSize.w);
  vCorner = corner;
  vColor = iColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength out to 0.55 of the radius, half at 0.775 and nothing from 1 on, so the quad's
// corners, at 1.41, are discarded and the particle looks round.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a < 0.004) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// The vertices are already in world space, so there is no model matrix and no instance data.
const char* const kRibbonVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kRibbonFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The UV runs to 2 at the far corners, but the screen's edge cuts the triangle where it reaches 1,
// so the visible part maps the image exactly once. Depth lands in the middle of the range, so a
// depth test left on could reject these pixels.
const char* const kFullscreenVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  // One triangle covering the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Writes alpha 1 whatever the source image holds, so the copy comes out opaque.
const char* const kCopyFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vUv).rgb, 1.0); }
)";

// The weights add up to 1, so white stays white and greys keep their value, while pure green drops
// to 0.7152.
const char* const kGrayscaleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
  vec3 c = texture(uImage, vUv).rgb;
  float luminance = dot(c, vec3(0.2126, 0.7152, 0.0722));
  fragColor = vec4(vec3(luminance), 1.0);
}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uTransform;  // pixels or world units to clip space
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = int(aMode + 0.5);
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// Glyphs take their colour from the vertex and only their coverage from the atlas, while sprites
// are multiplied by the vertex colour. Mode 3 turns grey after that tint, so a coloured tint
// changes only the brightness. The cutoff is below 1/255, so the faintest 8-bit alpha is still
// drawn, unlike in kSpriteFragment.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vMode;  // 0 plain, 1 sprite atlas, 2 glyph atlas (coverage in red), 3 grey sprite
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 fragColor;
void main() {
  // One texture read at most: a software rasterizer runs every branch a fragment could take.
  vec4 c = vColor;
  if (vMode == 2) {
    c.a *= texture(uGlyphs, vUv).r;
  } else if (vMode != 0) {
    c *= texture(uSprites, vUv);
    if (vMode == 3) c.rgb = vec3(dot(c.rgb, vec3(0.2126, 0.7152, 0.0722)));
  }
  if (c.a < 0.002) discard;
  fragColor = c;
}
)";

const ProgramSource kMeshProgram{"mesh", kMeshVertex, kMeshFragment};
// Reads the same instance attributes as kMeshProgram, so one buffer layout feeds both, and the
// water program as well.
const ProgramSource kMeshVertexLitProgram{"mesh lit per vertex", kMeshVertexLitVertex,
                                          kMeshVertexLitFragment};
const ProgramSource kWaterProgram{"water", kWaterVertex, kWaterFragment};
const ProgramSource kShadowProgram{"contact shadow", kShadowVertex, kShadowFragment};
const ProgramSource kSpriteProgram{"sprite", kSpriteVertex, kSpriteFragment};
const ProgramSource kSkyProgram{"sky", kSkyVertex, kSkyFragment};
const ProgramSource kParticleProgram{"particles", kParticleVertex, kParticleFragment};
const ProgramSource kRibbonProgram{"ribbons", kRibbonVertex, kRibbonFragment};
const ProgramSource kCopyProgram{"copy", kFullscreenVertex, kCopyFragment};
const ProgramSource kGrayscaleProgram{"grayscale", kFullscreenVertex, kGrayscaleFragment};
const ProgramSource kUiProgram{"ui", kUiVertex, kUiFragment};
// The size is written out, so a new program needs the count raised with it: too many entries fail
// to compile, but a count set too high leaves null pointers at the end.
const ProgramSource* const kAllPrograms[11] = {
    &kMeshProgram,   &kMeshVertexLitProgram, &kWaterProgram,    &kShadowProgram,
    &kSpriteProgram, &kSkyProgram,           &kParticleProgram, &kRibbonProgram,
    &kCopyProgram,   &kGrayscaleProgram,     &kUiProgram};

}  // namespace soulroad::render::shaders
