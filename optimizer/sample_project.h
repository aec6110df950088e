#pragma once
// The sample project a first start shows: six shaped parts (an outline with a hole, an arch,
// an outline with an arc corner, an irregular hexagon, a disc, an L) and three shaped stock
// sheets (a quadrilateral with an arched hole, a quadrilateral with a round hole, a disc), all
// of material "metal", 155 pieces in all.
//
// The rows are built as the grids would hand them over: each row's length and width are its
// main shape's bounding box, and the arc records are stored as given (not recomputed from
// the vertices). Holes are added after the boxes are computed, so their own boxes stay empty.
#include "optimizer/optimization_manager.h"

// Replaces the manager's parts and stock lists by the sample project; both lists are left
// marked as changed (unchanged = 0). The technical parameters and the results are not
// touched.
void build_sample_project(t_optimization_manager& manager);
// The same on g_optimization_manager, which must exist.
void build_sample_project();
