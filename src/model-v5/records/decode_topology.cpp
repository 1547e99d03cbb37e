// decode_topology.cpp: bodies, wires, shells, loops, axis systems and point clouds.
#include "model-v5/records/decoders.h"

namespace quilmora::v5 {
namespace {

constexpr std::size_t kShortSize = sizeof(std::int16_t);

// Senses stored one to a bit, from the low end of each byte: set is +1.
class SenseBits {
 public:
  // The starting bits let a caller hand over the rest of a byte that it has already read. The
  // cursor is held by reference and must outlive this object.
  explicit SenseBits(RecordCursor& in, unsigned bits = 0, int count = 0)
      : in_(in), bits_(bits), count_(count) {}

  int Next() {
    // A byte is read only when a sense is needed, so the cursor never runs ahead. A byte of 0x05
    // gives +1, -1, +1 and then five times -1.
    if (count_ == 0) {
      bits_ = in_.U8();
      count_ = 8;
    }
    const int sense = HasBit(bits_, 0) ? 1 : -1;
    bits_ >>= 1;
    --count_;
    return sense;
  }

 private:
  RecordCursor& in_;
  unsigned bits_;
  int count_;
};

template <std::size_t N>
std::array<double, N> ReadArray(RecordCursor& in) {
  std::array<double, N> values;
  for (double& value : values) value = in.F64();
  return values;
}

template <class Value>
void ReadFlaggedValues(RecordCursor& in, Value& cloud) {
  // Two bytes is the least that a pair can take: one for the integer and one for its flag.
  const std::size_t count = in.IntCount(2);
  for (std::size_t i = 0; i < count; ++i) {
    cloud.values.push_back(in.Int());
    cloud.flags.push_back(in.U8());
  }
}

}  // namespace

BodyRecord C5GeomDecodeBody(RecordCursor& in) {
  BodyRecord body{.value = in.Int()};
  // The count is a signed byte, and a negative one means no boxes.
  body.boxes.resize(in.CheckCount(std::max<int>(in.I8(), 0), sizeof(body.boxes[0])));
  for (auto& box : body.boxes)
    for (float& value : box) value = in.F32();
  return body;
}

WireRecord C5GeomDecodeWire(RecordCursor& in) {
  WireRecord wire;
  wire.senses.resize(in.CheckCount(C5FileDecodeTag(in), 2 * kShortSize));
  for (int& sense : wire.senses) {
    sense = in.I16();
    const int second = in.I16();
    if (!wire.word) wire.word = second;
    // The two shorts combine as a product, so -1 and -1 give a sense of +1.
    sense *= second;
  }
  return wire;
}

ShellRecord C5GeomDecodeShell(RecordCursor& in, const RecordSource& source) {
  ShellRecord shell;
  if (in.Traits().hasFlagBytes) {
    // The first four senses share a byte with the shell's kind.
    SenseBits bits(in, in.U8() >> 4, 4);
    // The number of senses is not stored but equals the number of links. With six links, four
    // senses come from the upper half of the first byte and two from the low bits of the next.
    shell.senses.resize(source.Links().size());
    for (int& sense : shell.senses) sense = bits.Next();
    return shell;
  }
  shell.senses.resize(in.CheckCount(C5FileDecodeTag(in), kShortSize));
  // One short stands between the count and the senses.
  in.SkipShorts(1);
  for (int& sense : shell.senses) sense = in.I16();
  return shell;
}

LoopRecord C5GeomDecodeLoop(RecordCursor& in) {
  constexpr int kReversedBit = 7;
  LoopRecord loop;
  // Both layouts begin with this count, so it is read before they part.
  const std::uint32_t count = C5FileDecodeTag(in);
  // Each use has three senses; the middle one is not needed.
  if (in.Traits().hasFlagBytes) {
    loop.sense = HasBit(in.U8(), kReversedBit) ? -1 : 1;
    // Called for its check alone, before the uses are allocated. Three bits for each use are
    // rounded down to whole bytes, so 5 uses need at least 1; the 64-bit product cannot overflow.
    in.CheckCount(std::int64_t{count} * 3 / 8);
    loop.uses.resize(count);
    SenseBits bits(in);
    for (LoopRecord::Use& use : loop.uses) {
      use.flag = bits.Next();
      // The unused middle sense still has to be taken, or every later sense would shift by one
      // bit. Uses run on across byte boundaries.
      bits.Next();
      use.sign = bits.Next();
    }
    return loop;
  }
  loop.sense = in.Short();
  in.SkipShorts(2);
  loop.uses.resize(in.CheckCount(count, 3 * kShortSize));
  for (LoopRecord::Use& use : loop.uses) {
    use.flag = in.I16();
    in.Skip(kShortSize);
    use.sign = in.I16();
  }
  return loop;
}

AxisSystemRecord C5GeomDecodeCoordSystem(RecordCursor& in) {
  // This skips four bytes as they stand rather than a possibly packed integer.
  if (!in.Traits().omitsDefaults) in.Skip(sizeof(std::int32_t));
  return {in.Frame()};
}

CloudBodyRecord C5GeomDecodeCloudBody(RecordCursor& in) { return {ReadArray<7>(in)}; }

C5Cloud401Value C5GeomDecodeCloud401(RecordCursor& in) {
  C5Cloud401Value cloud{.lead = in.U8()};
  ReadFlaggedValues(in, cloud);
  cloud.bounds = ReadArray<6>(in);
  return cloud;
}

C5CloudMeshValue C5GeomDecodeCloudMesh(RecordCursor& in) {
  C5CloudMeshValue mesh;
  for (std::uint8_t& byte : mesh.header) byte = in.U8();
  ReadFlaggedValues(in, mesh);
  // Each entry has six integers of at least one byte: a triple for the first list, then one for
  // the second. Both lists therefore have the same length.
  const std::size_t count = in.IntCount(6);
  for (std::size_t i = 0; i < count; ++i) {
    mesh.firstTriples.push_back({in.Int(), in.Int(), in.Int()});
    mesh.secondTriples.push_back({in.Int(), in.Int(), in.Int()});
  }
  return mesh;
}

C5CloudPointsValue C5GeomDecodeCloudPoints(RecordCursor& in, const RecordSource& source) {
  const bool isDouble = source.record.type == record_type::kCloudDoublePoints;
  C5CloudPointsValue cloud;
  // The size of a float point is a lower bound for either type of record, since points of doubles
  // take more.
  cloud.values.resize(in.IntCount(3 * sizeof(float)));
  for (int& value : cloud.values) value = in.Int();
  cloud.extra = in.Int();
  // One point belongs to each value, but the points begin only after all the values and the extra
  // integer.
  cloud.points.resize(cloud.values.size());
  for (Vec3& point : cloud.points)
    point = isDouble ? in.Vector() : Vec3{in.F32(), in.F32(), in.F32()};
  cloud.bounds = ReadArray<6>(in);
  return cloud;
}

}  // namespace quilmora::v5
