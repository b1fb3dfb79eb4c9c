#pragma once
// The 2D physics layer on Box2D 2.4: include this one header for everything.
//   Physics2D        layers, the collision matrix, ignored pairs, settings and queries (physics2d.h)
//   PhysicsWorld     the per-scene world and its step (physics_world.h)
//   Rigidbody2D      bodies, forces, moves, constraint flags (rigidbody2d.h)
//   Collider2D       Box, Circle, Capsule, Polygon, Edge colliders (collider2d.h)
//   Joint2D          Hinge, Distance, Spring, Fixed joints (joint2d.h)
//   Effector2D       Point and Area effectors (effector2d.h)
// Contact callbacks are Component::OnCollisionEnter2D/Stay2D/Exit2D(const Collision2D&) and
// OnTriggerEnter2D/Stay2D/Exit2D(Collider2D& other), delivered after each step.

#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
