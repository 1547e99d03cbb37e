// transmit_calls.cpp: the entry points for transmit files, and their traffic with the frustrum.
#include <quilmora/kernel/parts.h>

#include <cstring>
#include <future>
#include <limits>
#include <optional>
#include <utility>

#include "common/parallel.h"
#include "kernel/api/guard.h"
#include "kernel/transmit/transmit.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

constexpr int kGuise = PK_FRU_guise_transmit;
constexpr int kBlockSize = 1 << 16;

// An open file of the frustrum, which is abandoned unless it is closed.
class Stream {
 public:
  Stream(const Session& session, const char* key, PK_transmit_format_t format, bool forWriting) {
    Require(session.frustrum.has_value(), PK_ERROR_no_frustrum, "no frustrum is registered");
    Require(format == PK_transmit_format_text || format == PK_transmit_format_binary,
            PK_ERROR_bad_value, "there is no such transmit format");
    frustrum_ = *session.frustrum;
    text_ = format == PK_transmit_format_text;
    const int fileFormat = text_ ? PK_FRU_format_text : PK_FRU_format_binary;
    const int keyLength = static_cast<int>(std::strlen(&Arg(key)));
    int status = PK_FRU_status_ok;
    if (forWriting) {
      const int length = static_cast<int>(transmit::kHeaderPart2.size());
      frustrum_.open_for_write(&kGuise, &fileFormat, key, &keyLength, transmit::kHeaderPart2.data(),
                               &length, &id_, &status);
      Require(status == PK_FRU_status_ok, PK_ERROR_cant_create_file, "the file cannot be created");
    } else {
      const int skip = PK_FRU_skip_header;
      frustrum_.open_for_read(&kGuise, &fileFormat, key, &keyLength, &skip, &id_, &status);
      Require(status == PK_FRU_status_ok, PK_ERROR_cant_open_file, "the file cannot be opened");
    }
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    if (open_) Close(PK_FRU_close_abort);
  }

  // False if the frustrum reports a failure.
  bool Close(int action) {
    int status = PK_FRU_status_ok;
    open_ = false;
    frustrum_.close_file(&kGuise, &id_, &action, &status);
    return status == PK_FRU_status_ok;
  }

  std::string ReadAll() {
    std::string data, block(kBlockSize, '\0');
    for (;;) {
      int count = 0, status = PK_FRU_status_ok;
      frustrum_.read(&kGuise, &id_, &kBlockSize, block.data(), &count, &status);
      if (status == PK_FRU_status_end_of_file) return data;
      Require(status == PK_FRU_status_ok && count > 0 && count <= kBlockSize,
              PK_ERROR_cant_open_file, "the file cannot be read");
      // Text holds no NUL byte: a file of them, however large, ends at its first block.
      Require(!text_ || std::string_view(block.data(), count).find('\0') == std::string_view::npos,
              PK_ERROR_corrupt_file, "a text transmit file holds a NUL byte");
      data.append(block, 0, count);
    }
  }

  // As few calls as the count allows: a file written in many small pieces took longer to sync.
  bool Write(std::string_view data) {
    constexpr std::size_t kMostPerCall = std::numeric_limits<int>::max();
    int status = PK_FRU_status_ok;
    while (!data.empty() && status == PK_FRU_status_ok) {
      const int count = static_cast<int>(std::min(data.size(), kMostPerCall));
      frustrum_.write(&kGuise, &id_, &count, data.data(), &status);
      data.remove_prefix(count);
    }
    return status == PK_FRU_status_ok;
  }

 private:
  PK_SESSION_frustrum_t frustrum_;
  bool text_ = true;
  int id_ = 0;
  bool open_ = true;
};

// get(session) gives the bytes of the file.
template <class Get>
PK_ERROR_code_t Receive(int* count, Tag** parts, Get&& get) {
  return Guarded([&](Session& session) {
    Out(count);
    Out(parts);
    session.receiveNotes.clear();
    GiveTags(transmit::ReadParts(AsBytes(get(session)), session.store, session.definitions,
                                 session.receiveNotes),
             count, parts);
  });
}

void WriteNodes(Session& session, int count, const PK_PART_t parts[], transmit::NodeTable& nodes) {
  std::vector<const Entity*> roots;
  for (const Tag tag : ArrayArg(count, parts)) roots.push_back(session.GetPart(tag));
  Require(!roots.empty(), PK_ERROR_bad_value, "there is nothing to transmit");
  transmit::WriteParts(roots, session.definitions, nodes);
}

// Either format holds the same values, and binary is the quicker to make and to read.
std::string BinaryBytes(transmit::NodeTable& nodes) {
  // No value takes more than 8 bytes, nor a node's own more than 10, and the types' layouts are
  // short: room for all at once spares the copies, and the fresh pages, of growing by halves.
  constexpr std::size_t kLayoutRoom = 1 << 16;
  std::string data;
  data.reserve(8 * nodes.NumberCount() + 10 * nodes.Size() + kLayoutRoom);
  transmit::Encode(nodes, transmit::Format::kBinary,
                   [&](std::string_view bytes) { data += bytes; });
  return data;
}

// Reads the bytes as a new session reads a file, into a store of its own that goes with all that
// it holds; throws what the receive would.
void ReadBack(std::string_view data) {
  Store store;
  AttributeDefinitions definitions(store);
  std::vector<std::string> notes;
  transmit::ReadParts(AsBytes(data), store, definitions, notes, transmit::Scrutiny::kOurOwn);
}

}  // namespace

PK_ERROR_code_t PK_PART_transmit(int n_parts, const PK_PART_t parts[], const char* key,
                                 const PK_PART_transmit_o_t* options) {
  return InSession([&](Session& session) {
    std::optional<transmit::NodeTable> nodes(std::in_place);
    WriteNodes(session, n_parts, parts, *nodes);
    const bool text = Arg(options).format == PK_transmit_format_text;
    // The check reads the bytes while the file is written, which it may then abort; a binary file
    // is the bytes that it reads. With threads to spare it encodes and reads on one of its own,
    // which only reads the nodes. Without, it reads once the nodes are freed, into their pages; so
    // do small parts, whose check costs less than a thread's start, stack and heap (below some
    // 30 KB of binary data at this count of numbers).
    constexpr std::size_t kCheckedAfter = 8192;
    const bool alongside =
        options->check && ParallelWidth() > 1 && nodes->NumberCount() >= kCheckedAfter;
    std::string checked;
    std::future<void> reading;
    if (options->check && !text) checked = BinaryBytes(*nodes);
    if (alongside) {
      reading = std::async(std::launch::async, [&] {
        if (text) checked = BinaryBytes(*nodes);
        ReadBack(checked);
      });
    } else if (options->check && text) {
      checked = BinaryBytes(*nodes);
    }
    // The data go to the file as they are encoded, never held whole; it appears once closed.
    Stream file(session, key, options->format, true);
    bool written = true;
    const auto write = [&](std::string_view data) { written = written && file.Write(data); };
    if (options->check && !text)
      write(checked);
    else
      transmit::Encode(*nodes, text ? transmit::Format::kText : transmit::Format::kBinary, write);
    if (reading.valid()) reading.get();
    if (options->check && !alongside) {
      nodes.reset();
      ReadBack(checked);
    }
    Require(written && file.Close(PK_FRU_close_keep), PK_ERROR_cant_write_file,
            "the file cannot be written");
  });
}

PK_ERROR_code_t PK_PART_check_transmit(int n_parts, const PK_PART_t parts[]) {
  return InSession([&](Session& session) {
    transmit::NodeTable nodes;
    WriteNodes(session, n_parts, parts, nodes);
    ReadBack(BinaryBytes(nodes));
  });
}

PK_ERROR_code_t PK_PART_receive(const char* key, PK_transmit_format_t format, int* n_parts,
                                PK_PART_t** parts) {
  return Receive(n_parts, parts, [&](Session& session) {
    Stream file(session, key, format, false);
    std::string data = file.ReadAll();
    file.Close(PK_FRU_close_keep);
    return data;
  });
}

PK_ERROR_code_t PK_PART_ask_receive_notes(int* n_notes) {
  return InSession([&](Session& session) {
    Out(n_notes);
    *n_notes = static_cast<int>(session.receiveNotes.size());
  });
}

PK_ERROR_code_t PK_PART_ask_receive_note(int index, const char** note) {
  return InSession([&](Session& session) {
    Out(note);
    Require(index >= 0 && index < std::ssize(session.receiveNotes), PK_ERROR_bad_value,
            "there is no such note");
    *note = session.receiveNotes[index].c_str();
  });
}

PK_ERROR_code_t PK_PART_receive_bytes(const void* bytes, size_t n_bytes, int* n_parts,
                                      PK_PART_t** parts) {
  return Receive(n_parts, parts, [&](Session&) {
    Require(bytes != nullptr || n_bytes == 0, PK_ERROR_null_arg, "the bytes are null");
    return std::string_view(static_cast<const char*>(bytes), n_bytes);
  });
}
