#pragma once
#include <btBulletCollisionCommon.h>

#include <array>

#include "../tests/physics/grid_triangles.h"

// Bullet's view of a grid's arrays, shared, not copied: its vertices as three packed floats and its
// triangles as three packed ints.
inline btIndexedMesh bullet_grid_mesh(const grid_triangles_t& grid)
{
    static_assert(sizeof(vec3_t) == 3 * sizeof(float), "vertices are three packed floats");
    static_assert(sizeof(std::array<int, 3>) == 3 * sizeof(int), "triangles are three packed ints");
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(grid.triangles.size());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(grid.triangles.data());
    part.m_triangleIndexStride = sizeof(std::array<int, 3>);
    part.m_indexType = PHY_INTEGER;
    part.m_numVertices = static_cast<int>(grid.points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(grid.points.data());
    part.m_vertexStride = sizeof(vec3_t);
    part.m_vertexType = PHY_FLOAT;
    return part;
}
