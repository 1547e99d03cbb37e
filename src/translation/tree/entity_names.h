// entity_names.h: how a loss names a kernel entity to a person, who cannot look up its tag.
#pragma once
#include <quilmora/kernel/types.h>

#include <span>
#include <string>
#include <unordered_map>

namespace quilmora::translation {

// "face 3 of 12" or "edge 5 of 30" of its body, with the face's name if it has one; empty for
// what is none of these, since the loss's subject names the body.
std::string DescribeKernelEntity(PK_ENTITY_t entity);

// The subject of a body's losses: `body "Name"`, or for a body without a name `body 3` by its
// place, from 1, as `info` lists it; empty for neither.
std::string BodySubject(const std::string& name, int place = 0);

// The place, from 1, of each body of received parts as `info` lists them: in the parts' order, an
// assembly's in the order of its instances, each body once. How a body without a name is named.
std::unordered_map<PK_BODY_t, int> ListBodyPlaces(std::span<const PK_PART_t> parts);

}  // namespace quilmora::translation
