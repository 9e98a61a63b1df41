// Where the 2D physics sources get the library's bodies and shapes: from blocks carved out of
// large chunks, one size per kind, so that bodies (and shapes) made one after the other, with
// engine objects made between them, still lie side by side in memory. The library's solver and
// collision passes walk them every step; scattered among nodes and sprites they would miss the
// processor's caches. Engine thread only (bodies and shapes are made and freed there).
#pragma once

#include "rook/physics/2d/ChipmunkSupport.h"

namespace rook {

// What a body's velocity update needs of its engine body, kept beside the library body (the
// update runs for every body in every step).
struct LibraryBodyMotion {
    cpFloat velocityLimit;
    cpFloat angularVelocityLimit;
    bool gravityEnabled;
};

// A library body with its motion record (zeroed: the engine body sets it).
cpBody* newLibraryBody(cpFloat mass, cpFloat moment);
void freeLibraryBody(cpBody* body);
LibraryBodyMotion* libraryBodyMotion(cpBody* body);

// On the given library body.
cpShape* newLibraryCircle(cpBody* body, cpFloat radius, cpVect offset);
cpShape* newLibrarySegment(cpBody* body, cpVect a, cpVect b, cpFloat radius);
cpShape* newLibraryPolygon(cpBody* body, int count, const cpVect* verts, cpTransform transform,
                           cpFloat radius);
void freeLibraryShape(cpShape* shape);

} // namespace rook
