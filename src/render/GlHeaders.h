#pragma once
// The one place the renderer includes OpenGL: the ES 3.0 API, which WebGL 2 and Android share.
#include <GLES3/gl3.h>
