#pragma once
// Everything of the UI module in one include.

#include "engine/ui/builders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toast.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
