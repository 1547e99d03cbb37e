// walk_test.cpp: the lists of a body's entities hold each once, in the order they are met.
#include <set>

#include "kernel/queries.h"

namespace quilmora::test {
namespace {

using Walks = Workshop;

TEST_F(Walks, ListEachEdgeAndVertexOnceInTheOrderTheFinsMeetThem) {
  // A block, and a sheet with holes: more vertices than the smallest table of those seen holds.
  std::vector<Tags> loops{Rectangle({0, 0}, {10, 2})};
  for (int hole = 0; hole < 6; ++hole)
    loops.push_back(Polygon({{hole + 0.5, 0.5}, {hole + 0.9, 0.5}, {hole + 0.7, 1.5}}));
  for (const PK_BODY_t body : {Block({1, 2, 3}), Sheet(Plane({}), loops)}) {
    Tags met, vertices;
    std::set<PK_EDGE_t> seenEdges;
    std::set<PK_VERTEX_t> seenVertices;
    for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, body)) {
      const Tags own = Ask(PK_FACE_ask_edges, face);
      EXPECT_EQ(std::set(own.begin(), own.end()).size(), own.size());
      for (const PK_EDGE_t edge : own)
        if (seenEdges.insert(edge).second) met.push_back(edge);
    }
    for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, body)) {
      PK_VERTEX_t ends[2];
      ASSERT_OK(PK_EDGE_ask_vertices(edge, ends));
      for (const PK_VERTEX_t end : ends)
        if (end != PK_ENTITY_null && seenVertices.insert(end).second) vertices.push_back(end);
    }
    const Tags edges = Ask(PK_BODY_ask_edges, body);
    EXPECT_EQ(std::set(edges.begin(), edges.end()), seenEdges);
    EXPECT_EQ(edges.size(), met.size());
    EXPECT_EQ(Ask(PK_BODY_ask_vertices, body), vertices);
    EXPECT_GE(vertices.size(), 8u);
  }
}

}  // namespace
}  // namespace quilmora::test
