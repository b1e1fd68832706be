// handle.cpp -- the handle table: opening (slot, members, loading), closing, and the handle
// queries.
#include "mirb/write/handle.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "mirb/common/errors.h"
#include "mirb/members/tree_loader.h"
#include "mirb/mirb.h"
#include "mirb/write/write.h"

namespace mirb {

// Each handle number is an index into this table, which every open, close and query below shares.
// Slots are reset for reuse and never erased, so a number keeps its meaning while others open and
// close. Because the records are held by pointer, growing the vector leaves a MIRBFile pointer
// taken earlier valid.
std::vector<std::unique_ptr<MIRBFile>> da_store;

namespace {

constexpr int kGrowBy = 10;

// New records start out free. When memory runs out partway, those already appended stay in the
// table as free slots that a later open can take.
bool alloc_more_daf(int n) {
  try {
    for (int i = 0; i < n; ++i) da_store.push_back(std::make_unique<MIRBFile>());
  } catch (const std::bad_alloc &) {
    set_error(kErrMalloc);
    report("alloc_more_daf: malloc of %d failed\n", n);
    return false;
  }
  return true;
}

// The lowest free slot, growing the table when none is left; -1 when memory ran out.
int take_slot() {
  for (size_t i = 0; i < da_store.size(); ++i)
    if (da_store[i]->free) return static_cast<int>(i);
  // New slots go at the end, so the old size is the index of the first: with 10 slots all in use
  // the table grows to 20 and slot 10 is returned.
  int first_new = static_cast<int>(da_store.size());
  return alloc_more_daf(kGrowBy) ? first_new : -1;
}

}  // namespace

namespace {

// Closes the streams, frees the tree, types and members, and marks the slot free.
void release_slot(MIRBFile *file) {
  // The streams and the index must go before the assignment below, which wipes the family and mode
  // needed here. A default record has free = 1, and that is what gives the slot back.
  close_family_streams(&file->family, file->mode);
  free_index(&file->index);
  *file = MIRBFile{};
}

bool cipher_requested(const char *pass_phrase) { return pass_phrase && *pass_phrase; }

// Claims the slot through InitMIRBFile, then builds the member list, the cipher and finally the
// index or the writer. Each failure it handles goes through release_slot, so a failed open leaves
// the slot free again. The salt reaches only the writing modes.
int open_slot(int slot, const char *const *names, int count, int mode, const char *pass_phrase,
              const unsigned char *salt) {
  MIRBFile *file = da_store[static_cast<size_t>(slot)].get();
  InitMIRBFile(file);
  try {
    for (int i = 0; i < count; ++i) file->family.members.push_back(newIFile(names[i]));
  } catch (const std::bad_alloc &) {
    set_error(kErrMalloc);
    release_slot(file);
    return -1;
  }
  file->mode = mode;
  if (cipher_requested(pass_phrase)) {
    file->cipher = std::make_unique<Cipher>(pass_phrase);
    if (!file->cipher->ok()) {
      set_error(kErrOpen);
      release_slot(file);
      return -1;
    }
  }
  int result = mode == READONLY ? read_initialize(file, 1) : open_for_writing(file, mode, salt);
  if (result < 0) {
    release_slot(file);
    return -1;
  }
  return slot;
}

}  // namespace

// Clears the record: a fresh root, no types yet.
void InitMIRBFile(MIRBFile *file) {
  *file = MIRBFile{};
  // The reset has marked the record free, so clearing the flag afterwards is what claims the slot.
  // The old index is not passed to free_index here, so the record must be new or already released.
  init_index(&file->index);
  file->free = 0;
}

// A null entry suppresses only the report; the error number is set either way.
MIRBFile *handle_record(int handle, const char *entry) {
  if (handle < 0 || static_cast<size_t>(handle) >= da_store.size() ||
      da_store[static_cast<size_t>(handle)]->free) {
    set_error(kErrHandle);
    if (entry) report("%s: invalid handle %d", entry, handle);
    return nullptr;
  }
  return da_store[static_cast<size_t>(handle)].get();
}

// Skips read_initialize because there are no members to load, so the basic types are registered
// here directly.
int open_empty_handle(const char *pass_phrase) {
  const int slot = choose_slot(-1);
  if (slot < 0) return -1;
  MIRBFile *file = da_store[static_cast<size_t>(slot)].get();
  InitMIRBFile(file);
  file->mode = READONLY;
  if (pass_phrase && *pass_phrase) {
    file->cipher = std::make_unique<Cipher>(pass_phrase);
    if (!file->cipher->ok()) {
      mirb_close(slot);
      return -1;
    }
  }
  mirb_createbasictypes(&file->index);
  return slot;
}


int read_initialize(MIRBFile *file, int keep) {
  return load_index(&file->index, &file->family, file->cipher.get(), file, keep);
}

// Picks a slot without claiming it: it stays free until InitMIRBFile runs. This lets
// mirb_fopen_aes choose a slot first and pass it to mirb_open2, which checks it here a second
// time.
int choose_slot(int slot) {
  if (slot < 0) return take_slot();
  if (slot >= MIRB_SLOT_LIMIT) {
    set_error(kErrHandle);
    report("mirb_open: handle %d is not below the limit of %d\n", slot, MIRB_SLOT_LIMIT);
    return -1;
  }
  // With 10 slots and handle 25 wanted, 25 + 10 - 10 = 25 slots are added, making 35. The limit
  // check above bounds this growth.
  const size_t wanted = static_cast<size_t>(slot);
  // The table then holds slot + 10 slots.
  if (wanted >= da_store.size() &&
      !alloc_more_daf(static_cast<int>(wanted + kGrowBy - da_store.size())))
    return -1;
  if (!da_store[wanted]->free) {
    set_error(kErrOpen);
    report("mirb_open: handle %d is in use\n", slot);
    return -1;
  }
  return slot;
}

int mirb_open2(const char *name, int mode, int slot, const char *pass_phrase,
               const unsigned char *salt) {
  // Cleared first so that the test for kErrMalloc below sees only an error from this call.
  set_error(kNoError);
  if (mode < READONLY || mode > APPEND || !name) {
    set_error(kErrOpen);  // callers that pass on the error number take 0 for success
    return -1;
  }
  slot = choose_slot(slot);
  if (slot < 0) {
    if (g_errno == kErrMalloc) report("mirb_open: memory allocation error");
    return -1;
  }
  return open_slot(slot, &name, 1, mode, pass_phrase, salt);
}

}  // namespace mirb

using namespace mirb;

extern "C" int mirb_open_many_aes(char **names, int count, const char *pass_phrase) {
  set_error(kNoError);
  // A missing name is the caller's mistake, not a file that cannot be read: nothing is opened.
  if (!names || count < 1 || std::find(names, names + count, nullptr) != names + count) {
    set_error(kErrOpen);
    report("mirb_open_many: %s\n", names && count >= 1 ? "a file name is NULL" : "no file names");
    return -1;
  }
  // The caller cannot ask for a particular slot here, so the lowest free one is taken without
  // choose_slot.
  int slot = take_slot();
  if (slot < 0) return -1;
  return open_slot(slot, names, count, READONLY, pass_phrase, nullptr);
}

extern "C" int mirb_open_many(char **names, int count) {
  return mirb_open_many_aes(names, count, nullptr);
}

extern "C" int mirb_open(const char *name, int mode) {
  return mirb_open2(name, mode, -1, nullptr, nullptr);
}

extern "C" int mirb_open_aes(const char *name, int mode, const char *pass_phrase) {
  return mirb_open2(name, mode, -1, pass_phrase, nullptr);
}

extern "C" int mirb_open_salt(const char *name, int mode, const char *pass_phrase,
                              const unsigned char *salt) {
  return mirb_open2(name, mode, -1, pass_phrase, salt);
}

extern "C" int mirb_close(int handle) {
  MIRBFile *file = handle_record(handle, nullptr);
  if (!file) {
    // Replaces the kErrHandle that handle_record has just set, so a bad handle is reported as a
    // close error.
    set_error(kErrClose);
    return -1;
  }
  if (finish_writing(file) < 0) {
    MIRBMember *named =
        file->family.read_member ? file->family.read_member : file->family.write_member;
    report("mirb_close: error closing file %s\n", named ? fullfilename(*named).c_str() : "");
    set_error(kErrClose);
    // The handle stays open with everything it has not yet put into the file, so that a close
    // after room was made finishes the file; a caller who gives up releases it with mirb_abandon.
    return -1;
  }
  release_slot(file);
  return 1;
}

// Unlike mirb_close, this skips finish_writing: an open variable and a pending symbol table are
// dropped, while the streams and memory are still released.
extern "C" int mirb_abandon(int handle) {
  MIRBFile *file = handle_record(handle, nullptr);
  if (!file) {
    set_error(kErrClose);
    return -1;
  }
  release_slot(file);
  return 1;
}

// The search starts after the given handle, so -1 begins at slot 0 and passing back each result
// walks all open handles. The given handle itself may already be closed, since only its number is
// used.
extern "C" int mirb_nextopen(int handle) {
  for (size_t i = handle < 0 ? 0 : static_cast<size_t>(handle) + 1; i < da_store.size(); ++i)
    if (!da_store[i]->free) return static_cast<int>(i);
  return -1;
}

extern "C" int mirb_getmode(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_getmode");
  return file ? file->mode : -1;
}

// The lowest matching slot wins. When nothing matches the result is -1 with the error number still
// kNoError.
extern "C" int mirb_gethandle(const char *name) {
  set_error(kNoError);
  if (!name) return -1;
  size_t length = std::strlen(name);
  for (size_t i = 0; i < da_store.size(); ++i) {
    MIRBFile *file = da_store[i].get();
    if (file->free) continue;
    const MIRBMember *named = naming_member(&file->family);
    if (!named) continue;
    const std::string &file_name = named->file_name;
    // A name also matches up to a '%' that directly follows it: "run" finds a file named "run%7",
    // and so does the full "run%7", but "ru" does not.
    std::string cut = file_name.size() > length && file_name[length] == '%'
                          ? file_name.substr(0, length)
                          : file_name;
    if (cut == name) return static_cast<int>(i);
  }
  return -1;
}
