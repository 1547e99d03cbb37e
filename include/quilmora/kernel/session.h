/* session.h: starting the kernel, the frustrum through which it reaches files, and rollback. */
#pragma once

#include <quilmora/kernel/types.h>

/* The frustrum: callbacks that report through their last argument, 0 for success. */

enum { PK_FRU_guise_transmit = 4 };
enum { PK_FRU_format_binary = 1, PK_FRU_format_text = 2 };
enum { PK_FRU_skip_header = 1 };
enum { PK_FRU_close_keep = 1, PK_FRU_close_abort = 2 };
enum { PK_FRU_status_ok = 0, PK_FRU_status_end_of_file = 4 };

typedef void (*PK_FRU_status_f_t)(int* status);
typedef void (*PK_FRU_memory_f_t)(const int* n_bytes, char** memory, int* status);
typedef void (*PK_FRU_segment_f_t)(const int* type, const int* n_tags, const int* tags,
                                   const int* n_reals, const double* reals, const int* n_ints,
                                   const int* ints, int* status);
typedef void (*PK_FRU_pixel_f_t)(const int* n_reals, const double* reals, const int* n_ints,
                                 const int* ints, int* status);

/* The kernel calls start, stop, open_for_read, open_for_write, close_file, read and write; the
 * other members may be null. Names and part-2 text are counted, not terminated. */
typedef struct PK_SESSION_frustrum_t {
  PK_FRU_status_f_t start, abort, stop;
  PK_FRU_memory_f_t allocate, release;
  PK_FRU_segment_f_t open_segment, segment, close_segment;
  PK_FRU_pixel_f_t open_pixels, pixels, close_pixels;
  void (*open_for_read)(const int* guise, const int* format, const char* name,
                        const int* name_length, const int* skip_header, int* stream, int* status);
  void (*open_for_write)(const int* guise, const int* format, const char* name,
                         const int* name_length, const char* part2, const int* part2_length,
                         int* stream, int* status);
  void (*close_file)(const int* guise, const int* stream, const int* action, int* status);
  void (*read)(const int* guise, const int* stream, const int* max_count, char* buffer, int* count,
               int* status);
  void (*write)(const int* guise, const int* stream, const int* count, const char* buffer,
                int* status);
  void (*open_rollback)(const int* guise, const int* min_size, const int* max_size, int* size,
                        int* stream, int* status);
  void (*seek)(const int* guise, const int* stream, const int* position, int* status);
  void (*tell)(const int* guise, const int* stream, int* position, int* status);
} PK_SESSION_frustrum_t;

/* Storage for rollback data. Accepted but never called: the kernel's journal is in memory. */
typedef unsigned PK_DELTA_t;
typedef struct PK_DELTA_frustrum_t {
  PK_ERROR_code_t (*open_for_write)(PK_PMARK_t mark, PK_DELTA_t* key);
  PK_ERROR_code_t (*open_for_read)(PK_DELTA_t key);
  PK_ERROR_code_t (*close)(PK_DELTA_t key);
  PK_ERROR_code_t (*write)(PK_DELTA_t key, unsigned n_bytes, const char* bytes);
  PK_ERROR_code_t (*read)(PK_DELTA_t key, unsigned n_bytes, char* bytes);
  PK_ERROR_code_t (*remove)(PK_DELTA_t key);
} PK_DELTA_frustrum_t;

/* Both come before PK_SESSION_start. The frustrum is forgotten when the session stops. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_register_frustrum(const PK_SESSION_frustrum_t* frustrum);
QUILMORA_EXPORT PK_ERROR_code_t PK_DELTA_register_callbacks(const PK_DELTA_frustrum_t* callbacks);

/* Sessions. Every call not marked otherwise answers PK_ERROR_not_started outside one. Without a
 * frustrum a session works, but cannot open files. */

QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_start(void);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_stop(void);
/* Whether stopping a session frees all that it holds; true at first. A program that exits after
 * its last session may say false: a stopped session is then freed when the next one starts, and
 * the last one by the exit. Allowed outside a session. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_set_free_on_stop(bool free);
/* Whether stopping a session leaves the mesher's idle child processes for the next session, whose
 * bodies they mesh to the same triangles without the cost of a start; false at first. Saying false
 * again ends those that were left, and waits for them. Allowed outside a session. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_set_keep_meshing_children(bool keep);

/* Sessions of a thread's own, in which parts are built side by side with the running session's,
 * and then moved into it. A thread that starts none uses the running session. */
typedef struct PK_SESSION_own_s* PK_SESSION_own_t;

/* Starts a session for the calling thread alone, with the running session's precision and checks;
 * the thread's calls go to it until PK_SESSION_stop_own. It has no frustrum. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_start_own(void);
/* Ends the calling thread's own session, and hands it over with all its entities, for any thread to
 * pass to PK_SESSION_absorb or PK_SESSION_discard; what it found ahead for calls to come is let go
 * here, on the calling thread. Allowed outside the running session. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_stop_own(PK_SESSION_own_t* own);
/* Moves every part, geometry and attribute of `own` into the partition `into` of the running
 * session, in their order and after its entities, under new tags; the attribute definitions join
 * the running session's of the same name, which must be defined alike. moved[i] is the new tag of
 * entities[i], or null. No rollback takes them out again. `own` is freed, whatever the outcome. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_absorb(PK_SESSION_own_t own, PK_PARTITION_t into,
                                                  int n_entities, const PK_ENTITY_t entities[],
                                                  PK_ENTITY_t moved[]);
/* Frees a session that was stopped by PK_SESSION_stop_own. Allowed outside a session. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_discard(PK_SESSION_own_t own);

/* Has nothing to mend, since a call that fails undoes itself. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_tidy(void);

/* The distance below which two positions are one; 1e-8 at the start. */
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_ask_precision(double* precision);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_set_precision(double precision);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_ask_check_continuity(bool* check);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_set_check_continuity(bool check);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_ask_check_self_int(bool* check);
QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_set_check_self_int(bool check);

/* The bulletin board records nothing here, so it is always off and cannot be switched on. */
enum { PK_BB_status_off = 14501 };
QUILMORA_EXPORT PK_ERROR_code_t PK_BB_ask_status(int board, int* status);
QUILMORA_EXPORT PK_ERROR_code_t PK_BB_set_status(int board, int status);

/* Partitions: sets of entities that roll back together. New parts, geometry and transforms go into
 * the current one. A new partition owns an initial mark, at which it is empty. */

/* Both types behave alike. */
enum { PK_PARTITION_type_standard = 23510, PK_PARTITION_type_light = 23511 };

QUILMORA_EXPORT PK_ERROR_code_t PK_SESSION_ask_curr_partition(PK_PARTITION_t* partition);
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_create_empty(PK_PARTITION_t* partition);
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_set_current(PK_PARTITION_t partition);
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_set_type(PK_PARTITION_t partition, int type);
/* The current partition cannot be deleted. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_delete(PK_PARTITION_t partition,
                                                    bool delete_non_empty);
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_ask_bodies(PK_PARTITION_t partition, int* n_bodies,
                                                        PK_BODY_t** bodies);
/* The geometry that callers made, as against geometry they only asked topology for. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_ask_geoms(PK_PARTITION_t partition, int* n_geoms,
                                                       PK_GEOM_t** geoms);

/* Oldest first. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_ask_pmarks(PK_PARTITION_t partition, int* n_marks,
                                                        PK_PMARK_t** marks);
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_make_pmark(PK_PARTITION_t partition, PK_PMARK_t* mark);
/* Moves the newest mark to now; it keeps its tag. The initial mark stays, and a mark is made. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PARTITION_advance_pmark(PK_PARTITION_t partition,
                                                           PK_PMARK_t* mark);
/* Undoes all since the mark; deleted entities return under their tags. There is no way forward. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PMARK_goto(PK_PMARK_t mark);
QUILMORA_EXPORT PK_ERROR_code_t PK_PMARK_delete(PK_PMARK_t mark);
