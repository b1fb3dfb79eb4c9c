#pragma once
// Everything of the render module in one include (but the SDL backend, which only the windowed
// runner needs).

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/stick_figure.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
