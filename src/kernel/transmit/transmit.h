// transmit.h: parts to and from the bytes of transmit files.
#pragma once
#include "kernel/store/attributes.h"
#include "kernel/transmit/encoding.h"

namespace quilmora::kernel::transmit {

// How closely a file's geometry is held to its topology. Real files from elsewhere may hold a
// vertex somewhat off a face, which the rest of the kernel bears but other readers refuse; a file
// of our own, read back before it is kept, is held to what they ask.
enum class Scrutiny { kReceived, kOurOwn };

// The root parts of the file. Damage throws, and leaves it to a transaction to clear up. What is
// left out of a sound file, such as a colour that is no colour, is told in `notes`.
std::vector<const Entity*> ReadParts(ByteView file, Store& store, AttributeDefinitions& definitions,
                                     std::vector<std::string>& notes,
                                     Scrutiny scrutiny = Scrutiny::kReceived);

// The nodes of the parts, which Encode writes. Several parts go under one assembly.
void WriteParts(std::span<const Entity* const> parts, const AttributeDefinitions& definitions,
                NodeTable& nodes);

}  // namespace quilmora::kernel::transmit
